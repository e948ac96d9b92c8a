#pragma once

#include <QString>

#include <functional>
#include <memory>

class TBXSession;
class TBXSettings;
class TBXStorage;

// What the application object holds for the lower layers: the current
// session, the stored state and the server settings, one of each per
// process. The application object (shell) owns the presentation; records and
// commands reach the three through here.
class TBXAppContext
{
public:
    static TBXAppContext &shared();

    std::shared_ptr<TBXSession> session() const { return m_session; }
    void setSession(std::shared_ptr<TBXSession> session) { m_session = std::move(session); }
    std::shared_ptr<TBXStorage> storage() const { return m_storage; }
    void setStorage(std::shared_ptr<TBXStorage> storage) { m_storage = std::move(storage); }
    std::shared_ptr<TBXSettings> settings() const { return m_settings; }
    void setSettings(std::shared_ptr<TBXSettings> settings) { m_settings = std::move(settings); }

    // Fetches the server settings; whatever the outcome, replaces the held
    // settings (none after a failure) and then posts "SettingsChanged".
    void loadSettings();

    // Shows a one-button ("OK") alert. The shell installs the presenter; the
    // default only logs the title.
    using AlertPresenter = std::function<void(const QString &title, const QString &message)>;
    void setAlertPresenter(AlertPresenter presenter) { m_alertPresenter = std::move(presenter); }
    void showAlert(const QString &title, const QString &message) const;

    // Drops session, storage and settings (tests start each case fresh).
    void reset();

private:
    TBXAppContext() = default;

    std::shared_ptr<TBXSession> m_session;
    std::shared_ptr<TBXStorage> m_storage;
    std::shared_ptr<TBXSettings> m_settings;
    AlertPresenter m_alertPresenter;
};
