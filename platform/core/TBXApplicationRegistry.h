#pragma once

#include <QList>
#include <QString>

#include <memory>

// The desktop's register of applications that can open a file: which ones
// there are for a file's type, which one is the default, and starting one
// with the file. The shared register asks the desktop (GIO's application
// information, so the entries, the MIME database and the member's chosen
// defaults are read the way every desktop program reads them); tests point
// it at their own entries through XDG_DATA_HOME/XDG_DATA_DIRS.
class TBXApplicationRegistry
{
public:
    struct Application
    {
        QString id;   // the desktop entry's id ("org.example.Reader.desktop")
        QString name; // its display name
        friend bool operator==(const Application &, const Application &) = default;
    };

    virtual ~TBXApplicationRegistry();

    // The content type of a file, from its name and its first bytes.
    virtual QString contentTypeForFile(const QString &path) const = 0;
    // Every application registered for the file's type, the default first;
    // empty when none can open it.
    virtual QList<Application> applicationsForFile(const QString &path) const = 0;
    // The application the desktop opens the file with, or an empty id.
    virtual Application defaultApplicationForFile(const QString &path) const = 0;
    // Starts the application with the file; false (and a description that
    // names no path) when it could not be started.
    virtual bool launch(const QString &applicationId,
                        const QString &path,
                        QString *errorDescription = nullptr) const = 0;

    // The desktop's register, or the one a test installed.
    static TBXApplicationRegistry &shared();
    // Replaces the shared register (nullptr: the desktop's again).
    static void setShared(std::shared_ptr<TBXApplicationRegistry> registry);
    // A register that asks the desktop (GIO).
    static std::shared_ptr<TBXApplicationRegistry> desktopRegistry();
};
