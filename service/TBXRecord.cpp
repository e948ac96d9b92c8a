/*
 * Turns a command and its parameters into a request URL, and gives the request templates of
 * TBXRecord their access to the session, the reply cache and the notification center. A member
 * request takes its credentials and presence when it is sent; the presence is compared again when
 * the reply arrives. A mapped reply is then stored and announced, while a transport error leads to
 * cachedReply instead.
 */
#include "TBXRecord.h"

#include "TBXNotificationCenter.h"
#include "TBXSession.h"
#include "TBXURLEncoding.h"
#include "TBXUser.h"

#include <QJsonDocument>

namespace {

// The plain description of a parameter value: a text unchanged, a number as
// its shortest decimal text (326, 320.0 -> 320, 142.5).
QString valueText(const QVariant &value)
{
    // Booleans need their own case because QVariant would write them as "true" and "false".
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return TBXJSONMapper::decimalText(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return value.toString();
    }
}

} // namespace

QUrl TBXRecord::getUrlWithHost(const QString &host,
                               const QString &command,
                               const Parameters &parameters)
{
    QString reference = QStringLiteral("/%1.ashx").arg(command);
    QStringList pairs;
    pairs.reserve(parameters.size());
    // QVariantMap iterates in key order, so "id" and "auth" go out as "auth=...&id=...". Only
    // values are encoded; keys must already be fit for a URL.
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
        pairs.append(QStringLiteral("%1=%2").arg(
            it.key(), TBXTransform::stringByEncodingURLString(valueText(it.value()))));
    }
    if (!pairs.isEmpty())
        reference += u'?' + pairs.join(u'&');
    // The reference starts with "/", so only scheme, user info, host and port
    // of the host URL remain.
    return QUrl(host).resolved(QUrl(reference));
}

QUrl TBXRecord::getUrlWithCommand(const QString &command, const Parameters &parameters)
{
    return getUrlWithHost(sessionURL(), command, parameters);
}

bool TBXRecord::addCredentials(Parameters &parameters)
{
    const auto user = TBXSession::currentSession()->user();
    if (!user)
        return false;
    // insert replaces an "id" or "auth" the caller had set; without a user the parameters stay
    // untouched.
    parameters.insert(QStringLiteral("id"), user->userid());
    parameters.insert(QStringLiteral("auth"), user->auth());
    return true;
}

quint64 TBXRecord::memberPresence()
{
    return TBXSession::presence();
}

bool TBXRecord::isMemberPresent(quint64 presence)
{
    return TBXSession::isPresent(presence);
}

TBXError TBXRecord::notSignedInError()
{
    return {TBXError::Code::NotSignedIn, QStringLiteral("No member is signed in.")};
}

QString TBXRecord::sessionURL()
{
    return TBXSession::currentSession()->url();
}

void TBXRecord::deliverLater(std::function<void()> f)
{
    // The queued call waits for the event loop even when made on the client's own thread, so a
    // completion cannot run inside its caller.
    QMetaObject::invokeMethod(&TBXHTTPClient::shared(), std::move(f), Qt::QueuedConnection);
}

void TBXRecord::storeReply(const QString &member, const QString &command, const QJsonObject &reply)
{
    // The result of store is ignored: a locked cache costs the offline copy, not the delivery of
    // the reply.
    TBXReplyCache::store(member, command, QJsonDocument(reply).toJson(QJsonDocument::Compact));
}

bool TBXRecord::isKept(const QString &key)
{
    const QString member = TBXReplyCache::currentMember();
    // Looks only for the row, without parsing its body; a cache left alone after a busy answer
    // also gives false.
    return !member.isEmpty() && TBXReplyCache::load(member, key).has_value();
}

QString TBXRecord::serverAnsweredNotice()
{
    return QStringLiteral("MemberServerAnswered");
}

void TBXRecord::serverAnswered()
{
    TBXNotificationCenter::defaultCenter().post(serverAnsweredNotice());
}

QJsonObject TBXRecord::cachedReply(const QString &member, const QString &command, QDateTime &when)
{
    const auto entry = TBXReplyCache::load(member, command);
    if (!entry)
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(entry->body);
    if (!document.isObject())
        return {};
    // Set only on success, so `when` keeps the caller's value whenever an empty object is returned
    // for a missing or unreadable copy.
    when = entry->updated;
    return document.object();
}
