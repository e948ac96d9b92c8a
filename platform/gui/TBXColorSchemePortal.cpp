/*
 * Turns the portal's colour-scheme setting into a Preference without blocking the caller. start()
 * subscribes to changes and then sends a read; the reply lands in readFinished(), later changes in
 * settingChanged(), and both pass through preferenceFromValue() to setPreference().
 * finishFirstRead() reports once that the first read is over, whichever way it ended. Connect to
 * the signals before start(), because without a bus answered() is emitted inside that call.
 */
#include "TBXColorSchemePortal.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {
const QString kColorSchemePortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kColorSchemePortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kColorSchemePortalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kColorSchemeKey = QStringLiteral("color-scheme");
} // namespace

TBXColorSchemePortal::TBXColorSchemePortal(QObject *parent)
    : TBXColorSchemePortal(QDBusConnection::sessionBus(), parent)
{}

TBXColorSchemePortal::TBXColorSchemePortal(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{}

TBXColorSchemePortal::Preference TBXColorSchemePortal::preferenceFromValue(const QVariant &value)
{
    QVariant v = value;
    // Read wraps the value in one variant more than ReadOne; a signal's
    // argument arrives as a variant too.
    for (int depth = 0; depth < 4; ++depth) {
        // A uint in two variants takes two passes to reach. After four passes a value that is
        // still wrapped fails the type check below and counts as None.
        if (v.canConvert<QDBusVariant>() && v.typeId() == qMetaTypeId<QDBusVariant>())
            v = v.value<QDBusVariant>().variant();
        else if (v.typeId() == qMetaTypeId<QDBusArgument>()) {
            const auto argument = v.value<QDBusArgument>();
            // Checked before the cast, so that an argument holding an array or a structure gives
            // None instead of being read as a variant.
            if (argument.currentType() != QDBusArgument::VariantType)
                return Preference::None;
            v = qdbus_cast<QDBusVariant>(argument).variant();
        } else
            break;
    }
    // Only integers count: the string "1" would convert with toUInt(), but gives None here.
    const QMetaType type = v.metaType();
    if (type.id() != QMetaType::UInt && type.id() != QMetaType::Int)
        return Preference::None;
    switch (v.toUInt()) {
    case 1:
        return Preference::Dark;
    case 2:
        return Preference::Light;
    default:
        return Preference::None;
    }
}

void TBXColorSchemePortal::start()
{
    if (m_started)
        return;
    // Set before the bus is checked, so a second start() does nothing even when the first found no
    // bus.
    m_started = true;
    if (!m_bus.isConnected()) {
        finishFirstRead();
        return;
    }
    // Subscribed before the read is sent, so a change that happens while the read is under way is
    // still heard.
    m_bus.connect(kColorSchemePortalService,
                  kColorSchemePortalPath,
                  kColorSchemePortalInterface,
                  QStringLiteral("SettingChanged"),
                  this,
                  SLOT(settingChanged(QDBusMessage)));
    read(true);
}

void TBXColorSchemePortal::read(bool readOne)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kColorSchemePortalService,
                                                       kColorSchemePortalPath,
                                                       kColorSchemePortalInterface,
                                                       readOne ? QStringLiteral("ReadOne")
                                                               : QStringLiteral("Read"));
    call << kAppearanceNamespace << kColorSchemeKey;
    // A portal that hangs must not keep the answer from coming at all.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 3000), this);
    // The lambda carries readOne along so that readFinished() knows which method failed. A call
    // that gets no reply within 3000 ms finishes with an error and takes the same path.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, readOne](auto *w) {
        readFinished(w, readOne);
    });
}

void TBXColorSchemePortal::readFinished(QDBusPendingCallWatcher *watcher, bool readOne)
{
    watcher->deleteLater();
    const QDBusMessage reply = watcher->reply();
    if (reply.type() == QDBusMessage::ErrorMessage) {
        // Portals before version 2 of the interface know Read only.
        if (readOne
            && reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")) {
            // The retry passes false, so it cannot lead to a third call; answered() waits for its
            // outcome.
            read(false);
            return;
        }
        finishFirstRead();
        return;
    }
    if (!reply.arguments().isEmpty() && !m_heardChange)
        setPreference(preferenceFromValue(reply.arguments().constFirst()));
    // Comes after setPreference(), so a slot on answered() already reads the final preference().
    finishFirstRead();
}

void TBXColorSchemePortal::settingChanged(const QDBusMessage &message)
{
    // The signal covers other settings too; its arguments are namespace, key and value, and only
    // our pair goes on.
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 3 || arguments.at(0).toString() != kAppearanceNamespace
        || arguments.at(1).toString() != kColorSchemeKey)
        return;
    m_heardChange = true;
    setPreference(preferenceFromValue(arguments.at(2)));
}

void TBXColorSchemePortal::setPreference(Preference preference)
{
    // A portal that first answers 0 matches the initial None, so only answered() is emitted, not
    // preferenceChanged().
    if (m_preference == preference)
        return;
    m_preference = preference;
    emit preferenceChanged(preference);
}

void TBXColorSchemePortal::finishFirstRead()
{
    if (m_answered)
        return;
    m_answered = true;
    emit answered();
}
