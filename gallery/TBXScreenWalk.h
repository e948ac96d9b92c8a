#pragma once

#include <QDir>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

class TBXAppDelegate;
class TBXItemViewController;
class TBXScreen;

// Walks the application's screens on the phone and the tablet layout against
// a stand-in server of its own and saves a picture of each into a folder:
// the sign-in screens, the five tabs and the screens reached from them.
// Used as `tbx-gallery --screenshot DIR`; the pictures are for looking at.
class TBXScreenWalk
{
public:
    explicit TBXScreenWalk(const QString &directory);
    ~TBXScreenWalk();

    // Runs the whole walk; false (with the reason on stderr) when a step
    // could not be reached. The pictures taken so far stay.
    bool run(TBXAppDelegate *app);

    QStringList savedFiles() const { return m_saved; }
    // What the audit of the grabbed screens found (empty: nothing): contrast
    // of labels, size, name and role of controls, Tab traps.
    QStringList problems() const { return m_problems; }

private:
    bool startServer();
    bool walkLayout(TBXAppDelegate *app, bool pad);
    bool signIn(TBXAppDelegate *app, bool pad);
    bool walkTabs(TBXAppDelegate *app, bool pad);
    bool walkDeepStack(TBXAppDelegate *app);
    // A second account added, the User tab with its switcher and the sheet
    // of the other accounts.
    bool walkAccounts(TBXAppDelegate *app, bool pad);
    bool walkOffline(TBXAppDelegate *app);
    bool walkDetail(TBXAppDelegate *app, TBXItemViewController *detail);

    // Keeps the event loop turning until `done` holds (false after the
    // time-out).
    static bool waitFor(const std::function<bool()> &done, int timeoutMs = 10000);
    // Lets the shown screen finish: background drawing done and two
    // pictures in a row alike.
    static void settle(TBXAppDelegate *app);
    bool save(TBXAppDelegate *app, const QString &name);
    bool fail(const QString &why);

    QDir m_directory;
    QString m_kind;
    QTemporaryDir m_data;
    QProcess m_server;
    int m_port = 0;
    QStringList m_saved;
    QStringList m_problems;
};
