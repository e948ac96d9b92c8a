/*
 * Stores a message from a school to one of its members and, when asked, pushes it to the member's
 * devices. handleRequest turns a JSON request into a call of sendMessage and turns the Result into
 * a status and a JSON reply. sendMessage checks the school, the member and the lengths before it
 * writes, so a refused message leaves no row, and it pushes only once the row is stored, because
 * the push carries the new msgid.
 */
#include "TBXDemoMessenger.h"

#include "TBXDemoStore.h"
#include "TBXPushService.h"

#include <QDateTime>
#include <QTimeZone>

namespace {
// Both limits are compared with QString::size(), which counts UTF-16 units, so an emoji outside
// the basic plane counts as two.
constexpr qsizetype kMaximumSubject = 200;
constexpr qsizetype kMaximumText = 4000;
} // namespace

TBXDemoMessenger::TBXDemoMessenger(TBXDemoStore *store, TBXPushService *push)
    : m_store(store)
    , m_push(push)
{}

QString TBXDemoMessenger::resolveSchool(const QString &school) const
{
    // A number from 1 to 999 is tried as a position first: "2" gives the second school by ord,
    // even if some schoolid is also "2". A position past the end of the list falls through to the
    // lookup by schoolid. The result is empty when neither matches.
    bool isNumber = false;
    const int position = school.toInt(&isNumber);
    if (isNumber && position >= 1 && position < 1000) {
        const auto rows
            = m_store->select(QStringLiteral("SELECT schoolid FROM schools ORDER BY ord"));
        if (position <= rows.size())
            return rows.at(position - 1).value(QStringLiteral("schoolid")).toString();
    }
    const QVariantMap row = m_store->selectOne(
        QStringLiteral("SELECT schoolid FROM schools WHERE schoolid = ?"), {school});
    return row.value(QStringLiteral("schoolid")).toString();
}

TBXDemoMessenger::Result TBXDemoMessenger::sendMessage(const QString &school,
                                                       const QString &userid,
                                                       const QString &subject,
                                                       const QString &text,
                                                       bool pushmsg)
{
    Result result;
    const QString schoolid = resolveSchool(school);
    if (schoolid.isEmpty()) {
        result.error = QStringLiteral("no such school: %1").arg(school.left(40));
        return result;
    }
    const QVariantMap member = m_store->selectOne(
        QStringLiteral("SELECT userid FROM members WHERE schoolid = ? AND userid = ?"),
        {schoolid, userid});
    if (member.isEmpty()) {
        result.error = QStringLiteral("no member %1 at school %2").arg(userid.left(40), schoolid);
        return result;
    }
    // The subject is trimmed only for this test and stored as it came. An empty text is accepted.
    if (subject.trimmed().isEmpty() || subject.size() > kMaximumSubject
        || text.size() > kMaximumText) {
        result.error
            = QStringLiteral("a subject (up to %1 characters) and a text (up to %2) are needed")
                  .arg(kMaximumSubject)
                  .arg(kMaximumText);
        return result;
    }
    // The school's wall clock: its messages carry Central European times.
    const QDateTime now = QDateTime::currentDateTime().toTimeZone(QTimeZone("Europe/Amsterdam"));
    QVariant lastId;
    if (!m_store->exec(
            QStringLiteral(
                "INSERT INTO messages(schoolid, userid, subject, message, msgday, msgtime,"
                " pushmsg) VALUES(?, ?, ?, ?, ?, ?, ?)"),
            {schoolid,
             userid,
             subject,
             text,
             m_store->storedToday(),
             now.toString(QStringLiteral("HH:mm")),
             pushmsg ? 1 : 0},
            nullptr,
            &lastId)) {
        result.error = QStringLiteral("the message could not be stored");
        return result;
    }
    result.msgid = lastId.toLongLong();
    // Without a push service the message is still stored, and devices stays 0.
    if (pushmsg && m_push) {
        // Counted after the insert, so the badge includes this message: with two earlier push
        // messages it becomes 3.
        const QVariantMap count
            = m_store->selectOne(QStringLiteral("SELECT COUNT(*) AS n FROM messages WHERE schoolid "
                                                "= ? AND userid = ? AND pushmsg = 1"),
                                 {schoolid, userid});
        const QJsonObject aps{{QStringLiteral("alert"), subject},
                              {QStringLiteral("badge"), count.value(QStringLiteral("n")).toInt()},
                              {QStringLiteral("sound"), QStringLiteral("default")}};
        const QJsonObject extra{{QStringLiteral("msgid"), result.msgid},
                                {QStringLiteral("schoolid"), schoolid}};
        result.devices = m_push->pushToMember(schoolid, userid, aps, extra);
    }
    return result;
}

QJsonObject TBXDemoMessenger::handleRequest(const QJsonObject &request, int &status)
{
    // The school goes through a QVariant so that the JSON number 1 works as well as the string
    // "1"; QJsonValue::toString() would give an empty string for a number.
    const Result result
        = sendMessage(request.value(QStringLiteral("school")).toVariant().toString(),
                      request.value(QStringLiteral("user")).toString(),
                      request.value(QStringLiteral("subject")).toString(),
                      request.value(QStringLiteral("text")).toString(),
                      request.value(QStringLiteral("push")).toBool(true));
    if (!result.error.isEmpty()) {
        status = 400;
        return {{QStringLiteral("error"), result.error}};
    }
    status = 200;
    return {{QStringLiteral("msgid"), result.msgid}, {QStringLiteral("devices"), result.devices}};
}
