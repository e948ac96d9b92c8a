/*
 * Chooses the directory server's address and requests the list of schools from it. The address is
 * worked out anew for each request, so one set at run time counts from the next request on. That
 * one is held once for the whole process and goes before the environment, the settings files and
 * the build's own address. The schema ties the reply's array to the list of schools.
 */
#include "TBXSchoolList.h"

#include "TBXBuildConfig.h"

#include <QHostAddress>
#include <QSettings>
#include <QUrl>

const TBXJSONSchema &TBXSchoolList::staticSchema()
{
    static const TBXJSONSchema schema = TBXJSONSchema()
                                            .keyMap({{"items", "schools"}})
                                            .field("schools", &TBXSchoolList::m_schools);
    return schema;
}

namespace {

// Empty means that no address was set, so setting an empty one brings the other sources back.
QString &directoryURLOverride()
{
    static QString url;
    return url;
}

} // namespace

void TBXSchoolList::setDirectoryURL(const QString &url)
{
    directoryURLOverride() = url;
}

QString TBXSchoolList::directoryURLError(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    // A bare "example.org" parses as a relative path without a host, so it is refused here, before
    // the scheme is looked at.
    if (url.isEmpty() || !parsed.isValid() || parsed.isRelative() || parsed.host().isEmpty())
        return QStringLiteral("%1 is not an address of a server").arg(url);
    const QString scheme = parsed.scheme().toLower();
    if (scheme == u"https")
        return {};
    const QString host = parsed.host().toLower();
    const QHostAddress address(host);
    const bool loopback = host == u"localhost" || (!address.isNull() && address.isLoopback());
    if (scheme == u"http" && loopback)
        return {};
    if (scheme == u"http")
        return QStringLiteral("%1 is refused: the directory server is reached over https "
                              "(plain http only on this device)")
            .arg(url);
    return QStringLiteral("%1 is refused: the directory server is reached over https").arg(url);
}

QString TBXSchoolList::directoryURL()
{
    if (!directoryURLOverride().isEmpty())
        return directoryURLOverride();
    const QString fromEnvironment = qEnvironmentVariable("TBX_DIRECTORY_URL");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // The member's settings, then the device's (/etc/xdg), each on its own
    // so that a refused address in one passes on to the other.
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
        QSettings settings(QSettings::NativeFormat,
                           scope,
                           QString::fromLatin1(TBXBuildConfig::applicationId),
                           QStringLiteral("settings"));
        // With fallbacks on, the user scope would also return the system's value, and the warning
        // below would name the wrong file.
        settings.setFallbacksEnabled(false);
        const QString configured = settings.value(QStringLiteral("directory")).toString();
        if (configured.isEmpty())
            continue;
        const QString error = directoryURLError(configured);
        if (error.isEmpty())
            return configured;
        qWarning("%s (%s)", qPrintable(error), qPrintable(settings.fileName()));
    }
    return QString::fromUtf8(TBXBuildConfig::directoryURL);
}

void TBXSchoolList::getWithCompletion(Completion completion)
{
    getModelFromURLWithHost<TBXSchoolList>(
        directoryURL(), QStringLiteral("getSchools"), {}, std::move(completion));
}
