/*
 * Finds one usable backlight device at construction, then reads, sets and watches its level.
 * Setting goes through an asynchronous bus call when the bus is connected, with a direct file
 * write as the fallback, and both routes end in setFinished. m_lastRaw is the level that polling
 * compares against; setBrightness updates it up front and m_pendingSets pauses polling until
 * replies arrive, so the object's own changes are not reported as foreign ones.
 */
#include "TBXBacklightBackend.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPollIntervalMs = 500;

// Gives 0 with ok false when the file cannot be opened or does not hold a number; ok must not be
// null.
int readBacklightNumber(const QString &path, bool *ok)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *ok = false;
        return 0;
    }
    return file.read(32).trimmed().toInt(ok);
}

// A lower rank is preferred. A missing or unreadable type file ranks last, together with any other
// type.
int typeRank(const QString &devicePath)
{
    QFile file(devicePath + QStringLiteral("/type"));
    QByteArray type;
    if (file.open(QIODevice::ReadOnly))
        type = file.read(32).trimmed();
    if (type == "firmware")
        return 0;
    if (type == "platform")
        return 1;
    return 2;
}

} // namespace

TBXBacklightBackend::TBXBacklightBackend(const QString &classDirectory,
                                         const QString &busAddress,
                                         QObject *parent)
    : QObject(parent)
    , m_directory(classDirectory)
{
    const QDir dir(classDirectory);
    QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    // The stable sort keeps name order within a rank: a (raw), b (firmware), c (raw) becomes b, a,
    // c.
    std::stable_sort(names.begin(), names.end(), [&](const QString &a, const QString &b) {
        return typeRank(dir.filePath(a)) < typeRank(dir.filePath(b));
    });
    for (const QString &name : std::as_const(names)) {
        bool ok = false;
        const int maximum
            = readBacklightNumber(dir.filePath(name) + QStringLiteral("/max_brightness"), &ok);
        bool levelOk = false;
        readBacklightNumber(dir.filePath(name) + QStringLiteral("/brightness"), &levelOk);
        // A positive maximum is required because brightness() divides by it.
        if (ok && levelOk && maximum > 0) {
            m_device = name;
            m_maximum = maximum;
            break;
        }
    }
    m_pollTimer = new QTimer(this);
    m_pollTimer->setInterval(kPollIntervalMs);
    connect(m_pollTimer, &QTimer::timeout, this, &TBXBacklightBackend::poll);
    // Needs the device and maximum chosen above; without a device it yields -1.
    m_lastRaw = readLevel();
    // Every branch sets m_bus, so setBrightness can test the connection without a null check. The
    // object's address in the name keeps two backends from sharing a private connection.
    if (m_device.isEmpty() || busAddress == noBus())
        m_bus = std::make_unique<QDBusConnection>(QString());
    else if (busAddress.isEmpty())
        m_bus = std::make_unique<QDBusConnection>(QDBusConnection::systemBus());
    else
        m_bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
            busAddress, QStringLiteral("tbx-backlight-%1").arg(quintptr(this))));
}

TBXBacklightBackend::~TBXBacklightBackend()
{
    // Only a connection opened under the private prefix is closed; the system bus connection is
    // shared by the process.
    if (m_bus && m_bus->isConnected() && m_bus->name().startsWith(QLatin1String("tbx-backlight-")))
        QDBusConnection::disconnectFromBus(m_bus->name());
}

QString TBXBacklightBackend::defaultClassDirectory()
{
    return QStringLiteral("/sys/class/backlight");
}

int TBXBacklightBackend::pollInterval() const
{
    return m_pollTimer->interval();
}

// -1 means no reading. Clamping keeps brightness() within 0 to 1.
int TBXBacklightBackend::readLevel() const
{
    if (m_device.isEmpty())
        return -1;
    bool ok = false;
    const int raw = readBacklightNumber(
        m_directory + QLatin1Char('/') + m_device + QStringLiteral("/brightness"), &ok);
    return ok ? std::clamp(raw, 0, m_maximum) : -1;
}

double TBXBacklightBackend::brightness() const
{
    const int raw = readLevel();
    // An unreadable level counts as full brightness.
    if (raw < 0)
        return 1.0;
    return double(raw) / m_maximum;
}

bool TBXBacklightBackend::writeLevel(int raw) const
{
    QFile file(m_directory + QLatin1Char('/') + m_device + QStringLiteral("/brightness"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(QByteArray::number(raw)) > 0;
}

void TBXBacklightBackend::setBrightness(double level)
{
    // NaN would pass through the clamp and has no defined rounding, so it is refused here.
    if (m_device.isEmpty() || !std::isfinite(level))
        return;
    // With a maximum of 255, level 0.5 gives 127.5, which rounds to 128.
    const int raw = int(std::lround(std::clamp(level, 0.0, 1.0) * m_maximum));
    // Our own change is not a change "by other means".
    m_lastRaw = raw;
    if (!m_bus->isConnected()) {
        setFinished(raw, writeLevel(raw));
        return;
    }
    QDBusMessage call
        = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                         QStringLiteral("/org/freedesktop/login1/session/auto"),
                                         QStringLiteral("org.freedesktop.login1.Session"),
                                         QStringLiteral("SetBrightness"));
    call << QStringLiteral("backlight") << m_device << uint(raw);
    // A count, not a flag, because a second set may start before the first is answered.
    ++m_pendingSets;
    // Being a child of this object, the watcher goes with it, so no reply reaches a deleted
    // backend.
    auto *watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(call), this);
    connect(
        watcher, &QDBusPendingCallWatcher::finished, this, [this, raw](QDBusPendingCallWatcher *w) {
            w->deleteLater();
            --m_pendingSets;
            const bool ok = !w->isError() || writeLevel(raw);
            setFinished(raw, ok);
        });
}

// The comparison protects a newer request: if 100 fails after 200 was asked for, m_lastRaw stays
// 200.
void TBXBacklightBackend::setFinished(int raw, bool ok)
{
    // When nothing could set the level, the level read is the truth again,
    // and a later read of it must not count as a change by other means.
    if (!ok && m_lastRaw == raw)
        m_lastRaw = readLevel();
}

void TBXBacklightBackend::setWatching(bool watching)
{
    if (m_device.isEmpty())
        return;
    // Starting takes a fresh baseline, so changes made while not watching go unreported. Repeating
    // true while active changes nothing.
    if (watching && !m_pollTimer->isActive()) {
        if (m_pendingSets == 0)
            m_lastRaw = readLevel();
        m_pollTimer->start();
    } else if (!watching) {
        m_pollTimer->stop();
    }
}

void TBXBacklightBackend::poll()
{
    // A level read while our own change is under way would look like a
    // change by other means.
    if (m_pendingSets > 0)
        return;
    const int raw = readLevel();
    if (raw < 0 || raw == m_lastRaw)
        return;
    // Stored before notifying, so a listener that sets a new level does not have its value
    // overwritten.
    m_lastRaw = raw;
    notifyChanged();
}
