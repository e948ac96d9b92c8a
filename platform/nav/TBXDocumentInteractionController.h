#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include "TBXAlertController.h"

// Hands a local file to other applications: an "Open with" sheet listing the
// applications that the desktop has registered for the file's type, with
// "Open" (the desktop's default application) first. The applications come
// from TBXApplicationRegistry::shared().
class TBXDocumentInteractionController : public QObject
{
    Q_OBJECT
public:
    explicit TBXDocumentInteractionController(const QString &path, QObject *parent = nullptr);
    ~TBXDocumentInteractionController() override;

    QString path() const { return m_path; }

    // Shows the sheet in the window of `view`. When no application can open
    // the file nothing is shown and the answer is false. The rectangle (in
    // the view's coordinates) is where the sheet would point on a tablet.
    bool presentOpenInMenuFromRect(const QRect &rect, QWidget *view, bool animated);
    // The sheet while it shows.
    TBXAlertController *menu() const { return m_menu; }

signals:
    // An application was started with the file (its desktop id).
    void didSendToApplication(const QString &applicationId);
    // Starting it failed; the description names no path.
    void failedToSendToApplication(const QString &applicationId, const QString &description);
    void didDismissOpenInMenu();

private:
    void send(const QString &applicationId);

    QString m_path;
    QPointer<TBXAlertController> m_menu;
};
