#pragma once

#include <QDBusConnection>
#include <QObject>

class QDBusMessage;
class QDBusPendingCallWatcher;

// The desktop's preferred colour scheme, as the XDG desktop portal's
// settings say it ("org.freedesktop.appearance" "color-scheme": 1 prefers
// dark, 2 prefers light, 0 says nothing) over D-Bus. start() asks once
// without waiting for the answer (the first frame is not held up) and then
// follows the portal's SettingChanged signal. Where no portal answers, or no
// bus is there, there is no preference.
class TBXColorSchemePortal : public QObject
{
    Q_OBJECT
public:
    enum class Preference { None = 0, Dark = 1, Light = 2 };
    Q_ENUM(Preference)

    // On the session bus.
    explicit TBXColorSchemePortal(QObject *parent = nullptr);
    TBXColorSchemePortal(const QDBusConnection &bus, QObject *parent = nullptr);

    void start();
    Preference preference() const { return m_preference; }
    // Whether the first read has ended (answered, refused or unanswerable).
    bool hasAnswered() const { return m_answered; }

    // The preference in a value of the setting (a number, possibly inside
    // D-Bus variants); None for anything else.
    static Preference preferenceFromValue(const QVariant &value);

signals:
    void preferenceChanged(TBXColorSchemePortal::Preference preference);
    // The first read has ended, whatever its outcome.
    void answered();

private slots:
    void settingChanged(const QDBusMessage &message);

private:
    void read(bool readOne);
    void readFinished(QDBusPendingCallWatcher *watcher, bool readOne);
    void setPreference(Preference preference);
    void finishFirstRead();

    QDBusConnection m_bus;
    Preference m_preference = Preference::None;
    bool m_started = false;
    bool m_answered = false;
    // A change heard before the first answer is newer than that answer.
    bool m_heardChange = false;
};
