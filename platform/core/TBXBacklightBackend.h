#pragma once

#include "TBXBrightnessBackend.h"

#include <QObject>
#include <QString>

#include <memory>

class QDBusConnection;
class QTimer;

// The display's backlight as the kernel shows it under /sys/class/backlight:
// the level is read from the device's "brightness" and "max_brightness"
// files and set through the login manager's SetBrightness call on the
// member's session (which needs no special rights), or, where that call is
// refused, by writing the file when it is writable. Changes made by other
// means are noticed by reading the level at a low rate while watching (the
// kernel gives no file notice for them).
class TBXBacklightBackend : public QObject, public TBXBrightnessBackend
{
    Q_OBJECT
public:
    // The class directory and the address of the bus on which the login
    // manager answers are parameters so that tests can put their own. An
    // empty address is the system bus; noBus() sets the level by writing the
    // file only.
    explicit TBXBacklightBackend(const QString &classDirectory = defaultClassDirectory(),
                                 const QString &busAddress = QString(),
                                 QObject *parent = nullptr);
    ~TBXBacklightBackend() override;

    static QString defaultClassDirectory();
    static QString noBus() { return QStringLiteral("none"); }

    bool isSupported() const override { return !m_device.isEmpty(); }
    double brightness() const override;
    void setBrightness(double level) override;
    void setWatching(bool watching) override;

    // The chosen device (firmware interfaces before platform drivers before
    // raw registers, then by name), empty when there is none.
    QString deviceName() const { return m_device; }
    int maximum() const { return m_maximum; }
    int pollInterval() const;

private:
    int readLevel() const;
    bool writeLevel(int raw) const;
    void setFinished(int raw, bool ok);
    void poll();

    QString m_directory;
    QString m_device;
    int m_maximum = 0;
    std::unique_ptr<QDBusConnection> m_bus;
    int m_lastRaw = -1;
    int m_pendingSets = 0;
    QTimer *m_pollTimer = nullptr;
};
