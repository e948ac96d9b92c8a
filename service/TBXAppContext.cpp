/*
 * Holds the process-wide state that lower layers share, and replaces or drops it as a whole.
 */
#include "TBXAppContext.h"

#include "TBXNotificationCenter.h"
#include "TBXSession.h"
#include "TBXSettings.h"
#include "TBXStorage.h"

#include <QDebug>

TBXAppContext &TBXAppContext::shared()
{
    static TBXAppContext context;
    return context;
}

void TBXAppContext::loadSettings()
{
    TBXSettings::getWithCompletion([this](std::shared_ptr<TBXSettings> settings, const TBXError &) {
        // Stored before the post, so that observers of the notification find the new settings.
        m_settings = std::move(settings);
        TBXNotificationCenter::defaultCenter().post(QStringLiteral("SettingsChanged"));
    });
}

void TBXAppContext::showAlert(const QString &title, const QString &message) const
{
    if (m_alertPresenter)
        m_alertPresenter(title, message);
    else
        qWarning().noquote() << title;
    Q_UNUSED(message)
}

void TBXAppContext::reset()
{
    // The alert presenter is not part of the reset and stays installed.
    m_session.reset();
    m_storage.reset();
    m_settings.reset();
}
