/*
 * Builds an action sheet from the applications registered for a file and starts the one chosen.
 * Each button's handler carries an application id to send(), which launches it and reports the
 * outcome by one of two signals. The sheet's finished() signal is passed on as
 * didDismissOpenInMenu().
 */
#include "TBXDocumentInteractionController.h"

#include "TBXAlertController.h"
#include "TBXApplicationRegistry.h"

#include <QCoreApplication>

TBXDocumentInteractionController::TBXDocumentInteractionController(const QString &path,
                                                                   QObject *parent)
    : QObject(parent)
    , m_path(path)
{}

TBXDocumentInteractionController::~TBXDocumentInteractionController()
{
    if (m_menu)
        m_menu->dismiss();
}

bool TBXDocumentInteractionController::presentOpenInMenuFromRect(const QRect &rect,
                                                                 QWidget *view,
                                                                 bool animated)
{
    Q_UNUSED(rect)
    Q_UNUSED(animated)
    const auto &registry = TBXApplicationRegistry::shared();
    const QList<TBXApplicationRegistry::Application> apps = registry.applicationsForFile(m_path);
    // This comes before the dismissal below, so a call that fails leaves a sheet already showing
    // in place.
    if (apps.isEmpty() || !view)
        return false;
    if (m_menu)
        m_menu->dismiss();

    auto *sheet = new TBXAlertController(
        QCoreApplication::translate("TBXDocumentInteractionController", "Open with"),
        QString(),
        TBXAlertController::ActionSheet);
    const TBXApplicationRegistry::Application preferred
        = registry.defaultApplicationForFile(m_path);
    // The pointer turns null when this object is deleted, so a handler that runs after that does
    // nothing.
    QPointer<TBXDocumentInteractionController> self(this);
    // The list is not empty here, so first() is valid. With applications A and B and B preferred,
    // the buttons are Open, A, B and Cancel, and both Open and B send to B.
    const QString defaultId = preferred.id.isEmpty() ? apps.first().id : preferred.id;
    sheet->addAction(QCoreApplication::translate("TBXDocumentInteractionController", "Open"),
                     TBXAlertAction::Default,
                     [self, defaultId] {
                         if (self)
                             self->send(defaultId);
                     });
    for (const auto &app : apps) {
        sheet->addAction(app.name, TBXAlertAction::Default, [self, id = app.id] {
            if (self)
                self->send(id);
        });
    }
    sheet->addAction(QCoreApplication::translate("TBXDocumentInteractionController", "Cancel"),
                     TBXAlertAction::Cancel);
    // Connected, like m_menu set, before the sheet is shown, so that even a sheet answered
    // straight away is reported. m_menu only watches the sheet and does not own it.
    connect(sheet, &TBXAlertController::finished, this, [this] { emit didDismissOpenInMenu(); });
    m_menu = sheet;
    sheet->showIn(view);
    return true;
}

void TBXDocumentInteractionController::send(const QString &applicationId)
{
    QString description;
    if (TBXApplicationRegistry::shared().launch(applicationId, m_path, &description))
        emit didSendToApplication(applicationId);
    else
        emit failedToSendToApplication(applicationId, description);
}
