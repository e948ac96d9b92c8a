/*
 * Answers the app's requests for one school from the demo store over a loopback HTTP listener. A
 * request is parsed, then dispatched: a known command name runs through the route table, with a
 * token check where the route asks for one, and any other path is matched against covers, e-books
 * and public-library pages. Handlers return a Reply that is either complete or carries a render
 * function. Rendered bodies are drawn on a thread pool, cached per school and shared by requests
 * that wait for the same key. Store queries, the cache and the waiting list are used outside the
 * pool's jobs.
 */
#include "TBXDemoSchool.h"

#include "TBXDemoImages.h"
#include "TBXDemoSeeder.h"
#include "TBXDemoStore.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrentRun>

#include <algorithm>

namespace {

// The start of every statement whose row goes to elementJson() or needs rating totals. Its two
// placeholders are both the school and stand before those of the appended WHERE, so callers bind
// {school, school, key}. COALESCE turns the NULL that SUM gives for a title without reviews into
// 0. The reviews are counted per school, while the books themselves are not filtered by school.
const QString kBookSelect = QStringLiteral("SELECT b.*,"
                                           " (SELECT COUNT(*) FROM reviews r WHERE r.schoolid = ? "
                                           "AND r.bookid = b.bookid) AS review_count,"
                                           " (SELECT COALESCE(SUM(r.stars), 0) FROM reviews r "
                                           "WHERE r.schoolid = ? AND r.bookid = b.bookid)"
                                           " AS review_stars FROM books b");

// Compared with >= against the count stored before the renewal, so loans with 0 or 1 renewals pass
// and a loan at 2 is refused.
constexpr int kMaxRenewals = 2;
// Days added by one renewal, counted from the later of the due day and today; see extend().
constexpr int kLoanDays = 21;
// Open reservations one member may hold at this school. The tenth is accepted and the eleventh is
// refused.
constexpr int kMaxReservations = 10;
// Measured with QString::size(), so in UTF-16 units: a character outside the basic plane, such as
// most emoji, counts as two.
constexpr int kMaxReviewLength = 4000;

// The other two overloads end here, so the content type and the compact form of all JSON answers
// are set in one place.
TBXHttpListener::Response jsonResponse(const QJsonDocument &doc, int status = 200)
{
    TBXHttpListener::Response response;
    response.status = status;
    response.contentType = "application/json; charset=utf-8";
    response.body = doc.toJson(QJsonDocument::Compact);
    return response;
}

TBXHttpListener::Response jsonResponse(const QJsonObject &object, int status = 200)
{
    return jsonResponse(QJsonDocument(object), status);
}

// Takes no status because plain lists go out as 200, an empty result included: a search without
// hits is [] and not a 404.
TBXHttpListener::Response jsonResponse(const QJsonArray &array)
{
    return jsonResponse(QJsonDocument(array));
}

// The answer to a member's action. A refusal is also sent with status 200; the client has to read
// "success" and show "msg" or "msg_en".
TBXHttpListener::Response
action(bool success, const QString &nl, const QString &en, const QJsonObject &extra = {})
{
    // The extra fields go in first, so that a "success", "msg" or "msg_en" among them is
    // overwritten and cannot contradict the arguments.
    QJsonObject o = extra;
    o.insert(QStringLiteral("success"), success);
    o.insert(QStringLiteral("msg"), nl);
    o.insert(QStringLiteral("msg_en"), en);
    return jsonResponse(o);
}

// A bare 404: no body, and the content type is cleared because there is nothing to describe.
TBXHttpListener::Response notFound()
{
    TBXHttpListener::Response response;
    response.status = 404;
    response.contentType.clear();
    return response;
}

// Sent for Access::Member routes only. These return data rather than an action result, so the lost
// login has to show in the HTTP status; dispatch() gives Access::MemberAction routes the same text
// through action().
TBXHttpListener::Response unauthorized()
{
    QJsonObject o;
    o.insert(QStringLiteral("msg"),
             QStringLiteral("Je bent niet (meer) ingelogd. Log opnieuw in."));
    o.insert(QStringLiteral("msg_en"),
             QStringLiteral("You are not (or no longer) logged in. Please log in again."));
    return jsonResponse(o, 401);
}

TBXHttpListener::Response binary(const QByteArray &body, const QByteArray &type)
{
    TBXHttpListener::Response response;
    response.body = body;
    response.contentType = type;
    return response;
}

// A body drawn later, off the event loop, and cached under `key`.
TBXDemoSchool::Reply
drawn(const QByteArray &key, const QByteArray &type, std::function<QByteArray()> render)
{
    // The response leaves here with its type set but its body still empty; answer() fills it in.
    // Because `render` may run on a pool thread after the handler has returned, it must capture
    // values and never `this`, the request or the store. The key must name everything that changes
    // the picture within this school, or one request gets another's drawing.
    TBXDemoSchool::Reply reply;
    reply.response.contentType = type;
    reply.cacheKey = key;
    reply.render = std::move(render);
    return reply;
}

// One pool for all schools in the process, made on first use. It is separate from Qt's global
// pool, so drawing does not take threads from other concurrent work.
QThreadPool *renderPool()
{
    static QThreadPool *pool = [] {
        // Owned by the application object, which therefore has to exist at the first call. The
        // pool's destructor waits for drawings still running.
        auto *p = new QThreadPool(QCoreApplication::instance());
        // At least two threads, so that one slow drawing does not hold up the others on a
        // single-core machine.
        p->setMaxThreadCount(qMax(2, QThread::idealThreadCount()));
        return p;
    }();
    return pool;
}

// Builds a "contains" pattern in which the reader's own % and _ are ordinary characters. It only
// works in a statement that says ESCAPE '\'. For example 50% becomes %50\%% and a_b becomes
// %a\_b%.
QString likePattern(const QString &folded)
{
    QString escaped = folded;
    // The backslash has to be doubled first. Done after the others, it would also double the
    // backslashes they add, and % and _ would be wildcards again.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// Reads a number from the query and never fails: text that is no number gives the fallback, and a
// number outside the range gives the nearest limit. With a range of 16 to 2400, "5000" gives 2400,
// "-3" gives 16 and "300.7" gives 300.
int intParam(const QString &text, int fallback, int low, int high)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !qIsFinite(value))
        return fallback;
    // Clamped before the conversion, since converting a double outside int's range is undefined.
    return int(qBound<double>(low, value, high));
}

QString htmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

// The store is borrowed and must outlive the school. The listener is a child, so its handler,
// which captures `this`, goes with the school. The image cache counts in kilobytes, and answer()
// gives each entry its cost in the same unit.
TBXDemoSchool::TBXDemoSchool(TBXDemoStore *store, const QString &schoolid, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_schoolid(schoolid)
    , m_listener(new TBXHttpListener(this))
    , m_images(kImageCacheBytes / 1024)
{
    m_listener->setHandler([this](const TBXHttpListener::Request &raw,
                                  TBXHttpListener::Respond respond) {
        // HEAD takes the same way as GET, drawing included. For other methods HTTP wants a 405 to
        // list the permitted ones in an Allow header.
        if (raw.method != "GET" && raw.method != "HEAD") {
            Response response;
            response.status = 405;
            response.contentType.clear();
            response.extraHeaders.append(qMakePair(QByteArray("Allow"), QByteArray("GET, HEAD")));
            respond(response);
            return;
        }
        answer(TBXFixtureServer::parseTarget(raw.target), std::move(respond));
    });
}

// Built once and shared by all schools, which is possible because the handlers are member pointers
// applied to `this` in dispatch(). To add a command, add a row here; the access value decides
// whether the handler can count on a filled `member` map.
const QList<TBXDemoSchool::Route> &TBXDemoSchool::routes()
{
    using S = TBXDemoSchool;
    // Open: the handler runs without a login and gets an empty member map. Member: no valid token
    // gives a 401. MemberAction: no valid token gives status 200 with "success" false.
    static const QList<Route> table = {
        {"getSettings", Access::Open, &S::getSettings},
        {"amLogin", Access::Open, &S::amLogin},
        {"amRegister", Access::Open, &S::amRegister},
        {"getPW", Access::Open, &S::getPW},
        {"getBook", Access::Open, &S::getBook},
        {"getItem", Access::Open, &S::getItem},
        {"search", Access::Open, &S::search},
        {"searchOB", Access::Open, &S::searchOB},
        {"getNewBarcode", Access::Open, &S::getNewBarcode},
        {"getBorrowed", Access::Member, &S::getBorrowed},
        {"getReservations", Access::Member, &S::getReservations},
        {"getHistory", Access::Member, &S::getHistory},
        {"getFeatured", Access::Member, &S::getFeatured},
        {"getReviews", Access::Member, &S::getReviews},
        {"getUserReviews", Access::Member, &S::getUserReviews},
        {"getMessages", Access::Member, &S::getMessages},
        {"getFee", Access::Member, &S::getFee},
        {"getPhoto", Access::Member, &S::getPhoto},
        {"extend", Access::MemberAction, &S::extend},
        {"addReservation", Access::MemberAction, &S::addReservation},
        {"cancelReservation", Access::MemberAction, &S::cancelReservation},
        {"addReview", Access::MemberAction, &S::addReview},
        {"deleteReview", Access::MemberAction, &S::deleteReview},
        {"deleteMessage", Access::MemberAction, &S::deleteMessage},
    };
    return table;
}

// Binds to the loopback address only, so the school can be reached from this machine alone.
// `error` may be null and is left untouched on success.
bool TBXDemoSchool::listen(quint16 port, QString *error)
{
    if (!m_listener->listen(QHostAddress::LocalHost, port)) {
        if (error)
            *error = m_listener->errorString();
        return false;
    }
    return true;
}

void TBXDemoSchool::close()
{
    m_listener->close();
}

quint16 TBXDemoSchool::port() const
{
    return m_listener->port();
}

// Uses the port the listener reports now. The cover, PDF and page addresses in the answers are
// built from it, so they are only usable after listen() has succeeded.
QString TBXDemoSchool::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

// Tells commands from static paths with the same test on slashes as dispatch(): /getBook.ashx is
// logged as its command, /covers/12.ashx as its path.
void TBXDemoSchool::log(const Request &request, int status, qint64 elapsedMs) const
{
    if (!m_log)
        return;
    // The command or path only: the query holds tokens and passwords.
    const QString what = request.path.endsWith(QLatin1String(".ashx"))
                                 && !request.path.mid(1).contains(QLatin1Char('/'))
                             ? request.command
                             : request.path;
    // The path comes from the client, so its length is capped and line breaks or control
    // characters become question marks, which keeps each request on one log line.
    QString printable = what.left(120);
    for (QChar &c : printable) {
        if (!c.isPrint())
            c = QLatin1Char('?');
    }
    m_log(QStringLiteral("school %1 %2 %3 %4ms")
              .arg(m_schoolid, printable)
              .arg(status)
              .arg(elapsedMs));
}

// The direct form: it draws on the calling thread, blocks until the body is ready, and neither
// reads nor fills the image cache.
TBXDemoSchool::Response TBXDemoSchool::answer(const Request &request)
{
    QElapsedTimer timer;
    timer.start();
    Reply reply = dispatch(request);
    if (reply.render)
        reply.response.body = reply.render();
    log(request, reply.response.status, timer.elapsed());
    return reply.response;
}

// The form the listener uses. `respond` is called at once for a finished or cached body and later,
// from the event loop, for one that has to be drawn. The cache and the waiting list have no lock:
// they are touched here and in the watcher's slot, while the pool thread only runs the render
// function.
void TBXDemoSchool::answer(const Request &request, TBXHttpListener::Respond respond)
{
    QElapsedTimer timer;
    timer.start();
    Reply reply = dispatch(request);
    if (!reply.render) {
        log(request, reply.response.status, timer.elapsed());
        respond(reply.response);
        return;
    }
    // Holds what one request needs to be answered later. Each waiter keeps its own response and
    // timer, so requests sharing a drawing are logged separately, each with the time it waited
    // itself.
    auto finish
        = [this, request, timer, response = reply.response, respond](const QByteArray &body) {
              Response complete = response;
              complete.body = body;
              log(request, complete.status, timer.elapsed());
              respond(complete);
          };
    if (const QByteArray *cached = m_images.object(reply.cacheKey)) {
        finish(*cached);
        return;
    }
    // One drawing per picture however many ask for it at once.
    auto waiting = m_drawing.find(reply.cacheKey);
    // The entry exists exactly while its picture is being drawn. Joining it costs no pool thread;
    // if three requests ask for one cover, it is drawn once and answered three times.
    if (waiting != m_drawing.end()) {
        waiting->append(std::move(finish));
        return;
    }
    m_drawing.insert(reply.cacheKey, {std::move(finish)});
    QPointer<TBXDemoSchool> self(this);
    const QByteArray key = reply.cacheKey;
    // A watcher owned by the school: gone with it, where a continuation
    // on the school would fire at nobody.
    auto *watcher = new QFutureWatcher<QByteArray>(this);
    // Connected before setFuture(), so that a drawing that finishes very quickly is not missed.
    // The slot runs on the school's thread because the school is the connection's context.
    connect(watcher, &QFutureWatcherBase::finished, this, [self, key, watcher] {
        watcher->deleteLater();
        const QByteArray body = watcher->result();
        // Taken out of the table before the waiters run, and the picture cached as well: a waiter
        // that leads to a new request for this key then finds the cached body and not a finished
        // drawing that will never call it.
        const auto waiters = self->m_drawing.take(key);
        // The cache owns its copy and may drop it at once when it costs more than the whole cache,
        // so the waiters are given the local `body`. The cost is in whole kilobytes with a minimum
        // of 1: 307200 bytes cost 300, and 500 bytes would otherwise cost nothing and never count
        // towards the limit.
        self->m_images.insert(key, new QByteArray(body), qMax<qsizetype>(1, body.size() / 1024));
        for (const auto &waiter : waiters)
            waiter(body);
    });
    // The render function is copied into the job. As it holds only values, the job can still run
    // to its end if the school is destroyed meanwhile; its result is then dropped with the
    // watcher.
    watcher->setFuture(QtConcurrent::run(renderPool(), reply.render));
}

// Chooses the handler and checks access, and does no drawing itself. Both forms of answer() go
// through here, so a rule added here holds for both.
TBXDemoSchool::Reply TBXDemoSchool::dispatch(const Request &request)
{
    const QString path = request.path;
    // A command is a single path segment ending in .ashx. /search.ashx is one, /covers/12.ashx is
    // not because of its second slash, and the placeholder image is excluded by name since it
    // could also be asked for at the top level.
    if (!path.endsWith(QLatin1String(".ashx")) || path.mid(1).contains(QLatin1Char('/'))
        || path.endsWith(QLatin1String("nietgevonden.gif.ashx")))
        return staticPath(request);

    // An exact, case-sensitive match on the command name; the first row that fits is used.
    const auto &table = routes();
    const auto route = std::find_if(table.begin(), table.end(), [&](const Route &r) {
        return request.command == QLatin1String(r.command);
    });
    if (route == table.end())
        return notFound();
    QVariantMap member;
    // An empty map stands for "not logged in". The routes differ only in how that is told, so that
    // a client waiting for an action result gets one it can show.
    if (route->access != Access::Open) {
        member = authenticatedMember(request);
        if (member.isEmpty() && route->access == Access::Member)
            return unauthorized();
        if (member.isEmpty())
            return action(
                false,
                QStringLiteral("Je bent niet (meer) ingelogd. Log opnieuw in."),
                QStringLiteral("You are not (or no longer) logged in. Please log in again."));
    }
    return (this->*(route->handler))(request, member);
}

// Lets other code check a token without an HTTP request. It dresses the pair up as a query, so
// that there is one token check and not two that could drift apart.
bool TBXDemoSchool::isMemberToken(const QString &userid, const QString &token) const
{
    Request request;
    request.query = {{QStringLiteral("id"), userid}, {QStringLiteral("auth"), token}};
    return !authenticatedMember(request).isEmpty();
}

// Returns the member's whole row when "id" and "auth" belong together at this school, otherwise an
// empty map. An unknown id and a wrong token look the same to the caller. The handlers take the
// userid from this row and not from the query.
QVariantMap TBXDemoSchool::authenticatedMember(const Request &request) const
{
    const QString id = request.value(QStringLiteral("id"));
    const QString auth = request.value(QStringLiteral("auth"));
    // Refused before the lookup, so that an empty token can never equal an empty one in the store.
    if (id.isEmpty() || auth.isEmpty())
        return {};
    const QVariantMap member = m_store->selectOne(
        QStringLiteral("SELECT * FROM members WHERE schoolid = ? AND userid = ?"),
        {m_schoolid, id});
    if (member.isEmpty())
        return {};
    // Compare digests so that the comparison takes the same time for every token.
    const QByteArray expected = QCryptographicHash::hash(
        member.value(QStringLiteral("auth")).toString().toUtf8(), QCryptographicHash::Sha256);
    const QByteArray given = QCryptographicHash::hash(auth.toUtf8(), QCryptographicHash::Sha256);
    // Both digests are 32 bytes, whatever the length of the token, so one index serves both. The
    // differences are collected over the full length without leaving early; a single differing bit
    // makes `diff` non-zero.
    unsigned char diff = 0;
    for (int i = 0; i < expected.size(); ++i)
        diff |= static_cast<unsigned char>(expected.at(i) ^ given.at(i));
    return diff == 0 ? member : QVariantMap();
}

// ---- account and settings -------------------------------------------------

TBXDemoSchool::Reply TBXDemoSchool::getSettings(const Request &, const QVariantMap &)
{
    // The flags are stored as integers and sent as booleans. Without a row for the school the map
    // is empty, and the answer has all flags false and an empty library name.
    const QVariantMap s = m_store->selectOne(
        QStringLiteral("SELECT * FROM schools WHERE schoolid = ?"), {m_schoolid});
    QJsonObject o;
    for (const char *flag : {"allow_writereviews",
                             "allow_showreviewer",
                             "allow_extend",
                             "allow_extendifoverdue",
                             "allow_reservation",
                             "reserve_onlyborroweditems",
                             "allow_publiclibrary"}) {
        o.insert(QLatin1String(flag), s.value(QLatin1String(flag)).toInt() != 0);
    }
    o.insert(QStringLiteral("libraryname"), s.value(QStringLiteral("libraryname")).toString());
    return jsonResponse(o);
}

// Exchanges user name and password for the member's token. The name is trimmed, but the password
// is compared as typed, spaces included. Both outcomes have status 200; the client tells them
// apart by "accountid".
TBXDemoSchool::Reply TBXDemoSchool::amLogin(const Request &request, const QVariantMap &)
{
    const QString id = request.value(QStringLiteral("id")).trimmed();
    const QString password = request.value(QStringLiteral("password"));
    // Only members marked demo = 1 can log in here; amRegister() sets that mark on the accounts it
    // creates.
    const QVariantMap member = m_store->selectOne(
        QStringLiteral("SELECT * FROM members WHERE schoolid = ? AND userid = ? AND demo = 1"),
        {m_schoolid, id});
    QJsonObject o;
    // One answer for an unknown name, an empty password and a wrong one, so it does not tell which
    // of them was the matter.
    if (member.isEmpty() || password.isEmpty()
        || member.value(QStringLiteral("password")).toString() != password) {
        o.insert(QStringLiteral("accountid"), QStringLiteral("00000000"));
        o.insert(QStringLiteral("name"), QString());
        o.insert(QStringLiteral("email"), QString());
        o.insert(QStringLiteral("msg"),
                 QStringLiteral("Onbekende gebruikersnaam of onjuist wachtwoord."));
        o.insert(QStringLiteral("msg_en"), QStringLiteral("Unknown user name or wrong password."));
        return jsonResponse(o);
    }
    const QString name = member.value(QStringLiteral("name")).toString();
    // This is the token the client sends back as "auth", which authenticatedMember() compares with
    // the same column.
    o.insert(QStringLiteral("accountid"), member.value(QStringLiteral("auth")).toString());
    const QString prefix = member.value(QStringLiteral("prefix")).toString();
    // The key is left out when there is no prefix, so a client has to treat it as optional.
    if (!prefix.isEmpty())
        o.insert(QStringLiteral("prefix"), prefix);
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("email"), member.value(QStringLiteral("email")).toString());
    o.insert(QStringLiteral("msg"), QStringLiteral("Welkom, %1!").arg(name));
    o.insert(QStringLiteral("msg_en"), QStringLiteral("Welcome, %1!").arg(name));
    return jsonResponse(o);
}

// Checks the fields in order and answers with the first problem; nothing is written until all
// checks have passed. A refusal has the same "accountid" of zeros as a failed login.
TBXDemoSchool::Reply TBXDemoSchool::amRegister(const Request &request, const QVariantMap &)
{
    const QString id = request.value(QStringLiteral("id")).trimmed();
    const QString password = request.value(QStringLiteral("password"));
    const QString prefix = request.value(QStringLiteral("prefix")).trimmed();
    const QString name = request.value(QStringLiteral("name")).trimmed();
    const QString email = request.value(QStringLiteral("email")).trimmed();
    auto refuse = [](const QString &nl, const QString &en) {
        QJsonObject o;
        o.insert(QStringLiteral("accountid"), QStringLiteral("00000000"));
        o.insert(QStringLiteral("msg"), nl);
        o.insert(QStringLiteral("msg_en"), en);
        return jsonResponse(o);
    };
    // Anchored at both ends, so the whole name must consist of these characters. It is compiled
    // once, on the first registration.
    static const QRegularExpression idPattern(QStringLiteral("^[A-Za-z0-9._@-]{2,40}$"));
    if (!idPattern.match(id).hasMatch())
        return refuse(
            QStringLiteral("Kies een gebruikersnaam van 2 tot 40 letters, cijfers of . _ - @."),
            QStringLiteral("Choose a user name of 2 to 40 letters, digits or . _ - @."));
    if (password.size() < 4 || password.size() > 100)
        return refuse(QStringLiteral("Kies een wachtwoord van minstens 4 tekens."),
                      QStringLiteral("Choose a password of at least 4 characters."));
    if (name.isEmpty() || name.size() > 100 || prefix.size() > 20)
        return refuse(QStringLiteral("Vul je naam in."), QStringLiteral("Please enter your name."));
    if (!email.contains(QLatin1Char('@')) || email.size() > 200)
        return refuse(QStringLiteral("Vul een geldig e-mailadres in."),
                      QStringLiteral("Please enter a valid e-mail address."));
    // User names are unique within a school, not across schools, so the lookup needs both columns.
    // It comes before the insert in order to give a clear message.
    if (!m_store
             ->selectOne(
                 QStringLiteral("SELECT userid FROM members WHERE schoolid = ? AND userid = ?"),
                 {m_schoolid, id})
             .isEmpty())
        return refuse(QStringLiteral("Deze gebruikersnaam is al in gebruik."),
                      QStringLiteral("This user name is already taken."));

    // The login token: the first 32 hexadecimal digits, or 128 bits, of a SHA-256 over a random
    // 64-bit number and the user name. The randomness comes from the system generator, so the
    // token cannot be worked out from the name.
    const QString token = QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::number(QRandomGenerator::system()->generate64())
                                     + id.toUtf8(),
                                 QCryptographicHash::Sha256)
            .toHex()
            .left(32));
    // The upper bound is exclusive, so the random part runs from 10000000 to 99999998. It always
    // has eight digits, and the card number nine, beginning with 9.
    const QString card
        = QStringLiteral("9%1").arg(QRandomGenerator::system()->bounded(10000000, 99999999));
    m_store->exec(
        QStringLiteral(
            "INSERT INTO members(schoolid, userid, password, prefix, name, email, auth, cardnr,"
            " demo, hue) VALUES(?, ?, ?, ?, ?, ?, ?, ?, 1, ?)"),
        {m_schoolid,
         id,
         password,
         prefix,
         name,
         email,
         token,
         card,
         int(QRandomGenerator::system()->bounded(360))});
    // The new member starts with no fees. REPLACE lets this succeed and reset the amounts if a row
    // with the same key is already there.
    m_store->exec(
        QStringLiteral("INSERT OR REPLACE INTO fees(schoolid, userid, overdue, remaining, charge)"
                       " VALUES(?, ?, 0, 0, 0)"),
        {m_schoolid, id});
    QJsonObject o;
    o.insert(QStringLiteral("accountid"), token);
    o.insert(QStringLiteral("msg"),
             QStringLiteral("Je account is aangemaakt. Je kunt nu inloggen."));
    o.insert(QStringLiteral("msg_en"),
             QStringLiteral("Your account has been created. You can log in now."));
    return jsonResponse(o);
}

// Only looks at whether an address was filled in. The store is not consulted, so neither the text
// nor the time taken can depend on the address.
TBXDemoSchool::Reply TBXDemoSchool::getPW(const Request &request, const QVariantMap &)
{
    QJsonObject o;
    if (request.value(QStringLiteral("email")).trimmed().isEmpty()) {
        o.insert(QStringLiteral("msg"), QStringLiteral("Vul je e-mailadres in."));
        o.insert(QStringLiteral("msg_en"), QStringLiteral("Please enter your e-mail address."));
        return jsonResponse(o);
    }
    // The same answer whether or not the address is known, so that nobody can
    // find out who is a member.
    o.insert(
        QStringLiteral("msg"),
        QStringLiteral("Als dit e-mailadres bij ons bekend is, sturen we je wachtwoord daarheen."));
    o.insert(
        QStringLiteral("msg_en"),
        QStringLiteral("If this e-mail address is known to us, we will send your password there."));
    return jsonResponse(o);
}

// ---- catalogue -------------------------------------------------------------

QVariantMap TBXDemoSchool::bookRow(const QString &bookid) const
{
    // The school is bound twice for the two review subqueries. An unknown bookid gives an empty
    // map, which callers test for. The title need not have a copy at this school.
    return m_store->selectOne(kBookSelect + QStringLiteral(" WHERE b.bookid = ?"),
                              {m_schoolid, m_schoolid, bookid});
}

QString TBXDemoSchool::coverUrl(const QVariantMap &book) const
{
    // Titles without a cover point to the placeholder image, so the client always gets an address.
    // staticPath() serves both this .ashx form and the .png form of coverPlainUrl(), for covers as
    // well as the placeholder.
    if (book.value(QStringLiteral("has_cover")).toInt() == 0)
        return baseUrl() + QStringLiteral("/img/nietgevonden.gif.ashx");
    return baseUrl()
           + QStringLiteral("/covers/%1.ashx").arg(book.value(QStringLiteral("bookid")).toString());
}

QString TBXDemoSchool::coverPlainUrl(const QVariantMap &book) const
{
    if (book.value(QStringLiteral("has_cover")).toInt() == 0)
        return baseUrl() + QStringLiteral("/img/nietgevonden.gif");
    return baseUrl()
           + QStringLiteral("/covers/%1.png").arg(book.value(QStringLiteral("bookid")).toString());
}

// The fields shared by lists of titles. It needs only columns of the books table, so a joined row
// that selects b.* will do; ratings are left to the callers that have them.
QJsonObject TBXDemoSchool::listBookJson(const QVariantMap &book) const
{
    QJsonObject o;
    o.insert(QStringLiteral("title"), book.value(QStringLiteral("title")).toString());
    o.insert(QStringLiteral("author"), book.value(QStringLiteral("author")).toString());
    o.insert(QStringLiteral("cover"), coverPlainUrl(book));
    o.insert(QStringLiteral("cover_url"), coverUrl(book));
    o.insert(QStringLiteral("bookid"), book.value(QStringLiteral("bookid")).toString());
    return o;
}

// The full description behind getBook() and getItem(). Its row has to come from kBookSelect: in a
// plain books row review_stars and review_count are absent, read as 0, and the members' reviews
// would vanish from the totals without an error.
QJsonObject TBXDemoSchool::elementJson(const QVariantMap &book) const
{
    QJsonObject o;
    for (const char *key : {"title",
                            "author",
                            "category",
                            "sisocode",
                            "material",
                            "level",
                            "genre",
                            "firstyear",
                            "summary"})
        o.insert(QLatin1String(key), book.value(QLatin1String(key)).toString());
    o.insert(QStringLiteral("cover"), coverPlainUrl(book));
    o.insert(QStringLiteral("cover_url"), coverUrl(book));
    // A total and not an average; the client divides it by "num_ratings". With 40 stars from 10
    // ratings in the catalogue and member reviews of 5 and 3, this is 48 over 12, an average of 4.
    o.insert(QStringLiteral("stars"),
             book.value(QStringLiteral("base_stars")).toInt()
                 + book.value(QStringLiteral("review_stars")).toInt());
    o.insert(QStringLiteral("num_ratings"),
             book.value(QStringLiteral("base_ratings")).toInt()
                 + book.value(QStringLiteral("review_count")).toInt());
    return o;
}

// The day as readers see it in a message, taken from the wire form: 2024-03-05 becomes 05-03-2024.
// Going through wireDate() keeps it the same day as the "duedate" field. Text that does not parse
// gives an empty string.
QString TBXDemoSchool::shortDate(qint64 storedDay) const
{
    return QDate::fromString(m_store->wireDate(storedDay), QStringLiteral("yyyy-MM-dd"))
        .toString(QStringLiteral("dd-MM-yyyy"));
}

// Describes a title with all its copies at this school. A title without copies here is still found
// and has an empty "availability" list; only an unknown bookid is a 404.
TBXDemoSchool::Reply TBXDemoSchool::getBook(const Request &request, const QVariantMap &)
{
    const QString bookid = request.value(QStringLiteral("bookid"));
    const QVariantMap book = bookRow(bookid);
    if (book.isEmpty())
        return notFound();
    QJsonObject o = elementJson(book);
    o.insert(QStringLiteral("bookid"), bookid);
    o.insert(QStringLiteral("country"), book.value(QStringLiteral("country")).toString());
    QJsonArray availability;
    // LEFT JOIN keeps the copies that are not on loan; an inner join would list only those that
    // are lent out.
    const auto items = m_store->select(
        QStringLiteral(
            "SELECT i.itemid, i.residence, i.location, i.copynr, i.ebook, l.dueday FROM items i"
            " LEFT JOIN loans l ON l.itemid = i.itemid WHERE i.schoolid = ? AND i.bookid = ?"
            " ORDER BY i.residence, i.copynr"),
        {m_schoolid, bookid});
    for (const QVariantMap &item : items) {
        QJsonObject a;
        // A copy without a loan has NULL in dueday, and that alone makes it available. "duedate"
        // is sent only for a copy on loan.
        const bool lent = !item.value(QStringLiteral("dueday")).isNull();
        a.insert(QStringLiteral("itemid"), item.value(QStringLiteral("itemid")).toString());
        a.insert(QStringLiteral("residence"), item.value(QStringLiteral("residence")).toString());
        a.insert(QStringLiteral("location"), item.value(QStringLiteral("location")).toString());
        a.insert(QStringLiteral("available"), !lent);
        if (lent)
            a.insert(QStringLiteral("duedate"),
                     m_store->wireDate(item.value(QStringLiteral("dueday")).toLongLong()));
        a.insert(QStringLiteral("copynr"), item.value(QStringLiteral("copynr")).toInt());
        availability.append(a);
    }
    o.insert(QStringLiteral("availability"), availability);
    return jsonResponse(o);
}

// Describes one copy: the title's fields, its publication details and where the copy stands. The
// copy must belong to this school, and a copy whose title is gone counts as not found.
TBXDemoSchool::Reply TBXDemoSchool::getItem(const Request &request, const QVariantMap &)
{
    const QString itemid = request.value(QStringLiteral("itemid"));
    const QVariantMap item = m_store->selectOne(
        QStringLiteral("SELECT * FROM items WHERE schoolid = ? AND itemid = ?"),
        {m_schoolid, itemid});
    if (item.isEmpty())
        return notFound();
    const QVariantMap book = bookRow(item.value(QStringLiteral("bookid")).toString());
    if (book.isEmpty())
        return notFound();
    QJsonObject o = elementJson(book);
    o.insert(QStringLiteral("itemid"), itemid);
    o.insert(QStringLiteral("bookid"), book.value(QStringLiteral("bookid")).toString());
    for (const char *key :
         {"publisher", "place", "series", "part", "edition", "collation", "yearofissue", "isbn"})
        o.insert(QLatin1String(key), book.value(QLatin1String(key)).toString());
    const bool ebook = item.value(QStringLiteral("ebook")).toInt() != 0;
    QString pdf;
    if (ebook) {
        // A readable file name for the PDF. Each run of other characters becomes one hyphen, so a
        // folded title "de kleine johannes" gives de-kleine-johannes.
        QString slug = TBXDemoSeeder::fold(book.value(QStringLiteral("title")).toString());
        slug.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
        // Cutting at 40 characters can leave a hyphen at the end, so trimming comes after it.
        slug = slug.left(40);
        while (slug.endsWith(QLatin1Char('-')))
            slug.chop(1);
        // The name may end up empty, for a title without Latin letters or digits, and staticPath()
        // wants at least one character there; "boek" fills in. The copy is looked up by itemid
        // alone, so the slug does not have to match the title. For a paper copy "pdf" is sent
        // empty.
        pdf = baseUrl()
              + QStringLiteral("/ebooks/%1/%2.pdf")
                    .arg(itemid, slug.isEmpty() ? QStringLiteral("boek") : slug);
    }
    o.insert(QStringLiteral("pdf"), pdf);
    o.insert(QStringLiteral("location"), item.value(QStringLiteral("location")).toString());
    o.insert(QStringLiteral("residence"), item.value(QStringLiteral("residence")).toString());
    return jsonResponse(o);
}

TBXDemoSchool::Reply TBXDemoSchool::search(const Request &request, const QVariantMap &)
{
    // One fixed statement per search key; the request only supplies the
    // bound value.
    static const QString tail = QStringLiteral(" LIKE ? ESCAPE '\\' ORDER BY b.title LIMIT 200");
    // The order decides when a request carries several keys: the first with a value that is not
    // null is used and the others are ignored, so title comes before author. The column names are
    // fixed here, since a placeholder cannot stand for a column.
    static const QList<QPair<QString, QString>> statements = {
        {QStringLiteral("title"), kBookSelect + QStringLiteral(" WHERE b.fold_title") + tail},
        {QStringLiteral("author"), kBookSelect + QStringLiteral(" WHERE b.fold_author") + tail},
        {QStringLiteral("abstract"), kBookSelect + QStringLiteral(" WHERE b.fold_abstract") + tail},
        {QStringLiteral("keyword"), kBookSelect + QStringLiteral(" WHERE b.fold_keywords") + tail},
    };
    QString sql;
    QString text;
    for (const auto &statement : statements) {
        const QString value = request.value(statement.first);
        if (!value.isNull()) {
            sql = statement.second;
            text = value;
            break;
        }
    }
    QJsonArray results;
    // The columns searched hold folded text, so the request's text has to go through the same
    // fold. simplified() first removes outer spaces and reduces inner runs to one.
    const QString folded = TBXDemoSeeder::fold(text.simplified());
    // Without this, empty text would give the pattern %%, which matches each title that has a
    // value in the column.
    if (sql.isEmpty() || folded.isEmpty())
        return jsonResponse(results);
    const auto rows = m_store->select(sql, {m_schoolid, m_schoolid, likePattern(folded)});
    for (const QVariantMap &book : rows) {
        QJsonObject o = listBookJson(book);
        o.insert(QStringLiteral("category"), book.value(QStringLiteral("category")).toString());
        o.insert(QStringLiteral("material"), book.value(QStringLiteral("material")).toString());
        o.insert(QStringLiteral("stars"),
                 book.value(QStringLiteral("base_stars")).toInt()
                     + book.value(QStringLiteral("review_stars")).toInt());
        o.insert(QStringLiteral("num_ratings"),
                 book.value(QStringLiteral("base_ratings")).toInt()
                     + book.value(QStringLiteral("review_count")).toInt());
        results.append(o);
    }
    return jsonResponse(results);
}

// Searches the public library's titles a page at a time. The table has no school in its
// conditions, so all schools find the same titles.
TBXDemoSchool::Reply TBXDemoSchool::searchOB(const Request &request, const QVariantMap &)
{
    const QString folded
        = TBXDemoSeeder::fold(request.value(QStringLiteral("searchterm")).simplified());
    // A page has 20 titles unless asked otherwise and never more than 100; the offset counts
    // titles, not pages.
    const int maxrecords = intParam(request.value(QStringLiteral("maxrecords")), 20, 1, 100);
    const int offset = intParam(request.value(QStringLiteral("offset")), 0, 0, 1000000);
    QJsonArray results;
    if (folded.isEmpty())
        return jsonResponse(results);
    const QString pattern = likePattern(folded);
    // Counts the matches without the page limit and is repeated in each row, because the answer is
    // a bare array with no place of its own for it. With 45 matches, offset 40 and maxrecords 20,
    // five rows come back, each with a count of 45. An offset past the end gives [] and so no
    // count. Both queries must keep the same condition.
    const int count
        = m_store
              ->selectOne(
                  QStringLiteral(
                      "SELECT COUNT(*) AS n FROM obbooks WHERE fold_all LIKE ? ESCAPE '\\'"),
                  {pattern})
              .value(QStringLiteral("n"))
              .toInt();
    const auto rows = m_store->select(QStringLiteral("SELECT * FROM obbooks WHERE fold_all LIKE ? "
                                                     "ESCAPE '\\' ORDER BY ord LIMIT ? OFFSET ?"),
                                      {pattern, maxrecords, offset});
    for (const QVariantMap &book : rows) {
        const QString obid = book.value(QStringLiteral("obid")).toString();
        const bool cover = book.value(QStringLiteral("has_cover")).toInt() != 0;
        QJsonObject o;
        o.insert(QStringLiteral("title"), book.value(QStringLiteral("title")).toString());
        o.insert(QStringLiteral("author"), book.value(QStringLiteral("author")).toString());
        o.insert(QStringLiteral("cover"),
                 cover ? baseUrl() + QStringLiteral("/obcovers/%1.png").arg(obid)
                       : baseUrl() + QStringLiteral("/img/nietgevonden.gif"));
        // Here the two cover fields differ only for the placeholder, since staticPath() knows the
        // public library's covers in .png form only.
        o.insert(QStringLiteral("cover_url"),
                 cover ? baseUrl() + QStringLiteral("/obcovers/%1.png").arg(obid)
                       : baseUrl() + QStringLiteral("/img/nietgevonden.gif.ashx"));
        o.insert(QStringLiteral("bookid"), obid);
        for (const char *key : {"category", "material", "genre", "isbn", "collation", "summary"})
            o.insert(QLatin1String(key), book.value(QLatin1String(key)).toString());
        o.insert(QStringLiteral("ob_url"), baseUrl() + QStringLiteral("/ob/%1.html").arg(obid));
        o.insert(QStringLiteral("count"), count);
        results.append(o);
    }
    return jsonResponse(results);
}

// ---- circulation -----------------------------------------------------------

TBXDemoSchool::Reply TBXDemoSchool::getBorrowed(const Request &, const QVariantMap &member)
{
    // A loan points to a copy, so the title is reached through items. The loan due first comes
    // first.
    const auto rows = m_store->select(
        QStringLiteral(
            "SELECT l.itemid, l.dueday, b.* FROM loans l JOIN items i ON i.itemid = l.itemid"
            " JOIN books b ON b.bookid = i.bookid WHERE l.schoolid = ? AND l.userid = ?"
            " ORDER BY l.dueday, b.title"),
        {m_schoolid, member.value(QStringLiteral("userid"))});
    QJsonArray list;
    for (const QVariantMap &row : rows) {
        QJsonObject o = listBookJson(row);
        o.remove(QStringLiteral("bookid")); // a loan names a copy
        o.insert(QStringLiteral("itemid"), row.value(QStringLiteral("itemid")).toString());
        o.insert(QStringLiteral("duedate"),
                 m_store->wireDate(row.value(QStringLiteral("dueday")).toLongLong()));
        list.append(o);
    }
    return jsonResponse(list);
}

TBXDemoSchool::Reply TBXDemoSchool::getReservations(const Request &, const QVariantMap &member)
{
    // Oldest reservation first, with resid settling the order of those made on one day.
    const auto rows = m_store->select(
        QStringLiteral("SELECT r.resid, r.resday, r.available, b.* FROM reservations r JOIN books b"
                       " ON b.bookid = r.bookid WHERE r.schoolid = ? AND r.userid = ? ORDER BY "
                       "r.resday, r.resid"),
        {m_schoolid, member.value(QStringLiteral("userid"))});
    QJsonArray list;
    for (const QVariantMap &row : rows) {
        QJsonObject o = listBookJson(row);
        const bool available = row.value(QStringLiteral("available")).toInt() != 0;
        o.insert(QStringLiteral("resdate"),
                 m_store->wireDate(row.value(QStringLiteral("resday")).toLongLong()));
        o.insert(QStringLiteral("available"), available);
        // Derived from the same flag as "available", so the two cannot disagree. A new reservation
        // starts in the queue, because addReservation() stores 0.
        o.insert(QStringLiteral("status"),
                 available ? QStringLiteral("Ligt klaar") : QStringLiteral("In de wachtrij"));
        // Sent as text, which is the form cancelReservation() compares.
        o.insert(QStringLiteral("resid"), row.value(QStringLiteral("resid")).toString());
        list.append(o);
    }
    return jsonResponse(list);
}

TBXDemoSchool::Reply TBXDemoSchool::getHistory(const Request &, const QVariantMap &member)
{
    const auto rows = m_store->select(
        QStringLiteral("SELECT h.lendday, b.* FROM history h JOIN books b ON b.bookid = h.bookid"
                       " WHERE h.schoolid = ? AND h.userid = ? ORDER BY h.lendday DESC"),
        {m_schoolid, member.value(QStringLiteral("userid"))});
    QJsonArray list;
    for (const QVariantMap &row : rows) {
        QJsonObject o = listBookJson(row);
        o.insert(QStringLiteral("lenddate"),
                 m_store->wireDate(row.value(QStringLiteral("lendday")).toLongLong()));
        list.append(o);
    }
    return jsonResponse(list);
}

// Renews a loan. The checks run from ownership to other readers to the renewal limit, and the
// first that fails decides the message. Nothing is written before the last has passed.
TBXDemoSchool::Reply TBXDemoSchool::extend(const Request &request, const QVariantMap &member)
{
    const QString userid = member.value(QStringLiteral("userid")).toString();
    const QString itemid = request.value(QStringLiteral("itemid"));
    const QVariantMap loan = m_store->selectOne(
        QStringLiteral("SELECT l.*, i.bookid FROM loans l JOIN items i ON i.itemid = l.itemid"
                       " WHERE l.schoolid = ? AND l.userid = ? AND l.itemid = ?"),
        {m_schoolid, userid, itemid});
    if (loan.isEmpty())
        return action(false,
                      QStringLiteral("Dit exemplaar staat niet op jouw naam."),
                      QStringLiteral("This copy is not on loan to you."));
    // Any reservation by someone else blocks the renewal, whichever copy is on loan; the member's
    // own does not, thanks to the last condition.
    const QVariantMap waiting = m_store->selectOne(
        QStringLiteral(
            "SELECT resid FROM reservations WHERE schoolid = ? AND bookid = ? AND userid <> ?"),
        {m_schoolid, loan.value(QStringLiteral("bookid")), userid});
    if (!waiting.isEmpty())
        return action(
            false,
            QStringLiteral(
                "Dit boek is gereserveerd door een andere lezer en kan niet worden verlengd."),
            QStringLiteral("Another reader has reserved this book, so it cannot be renewed."));
    const int renewals = loan.value(QStringLiteral("renewals")).toInt();
    if (renewals >= kMaxRenewals)
        return action(
            false,
            QStringLiteral(
                "Je hebt dit boek al %1 keer verlengd; vaker kan niet. Lever het in bij de balie.")
                .arg(renewals),
            QStringLiteral("You have already renewed this book %1 times, which is the limit. "
                           "Please return it.")
                .arg(renewals));
    const qint64 due = loan.value(QStringLiteral("dueday")).toLongLong();
    // Counts from the due day when it is still ahead, so renewing early loses no days, and from
    // today when the loan is overdue, so the new date is never in the past. On day 100 a loan due
    // on day 110 moves to 131, and one due on day 90 moves to 121.
    const qint64 newDue = qMax(due, m_store->storedToday()) + kLoanDays;
    m_store->exec(QStringLiteral("UPDATE loans SET dueday = ?, renewals = ? WHERE loanid = ?"),
                  {newDue, renewals + 1, loan.value(QStringLiteral("loanid"))});
    QJsonObject extra;
    extra.insert(QStringLiteral("duedate"), m_store->wireDate(newDue));
    return action(true,
                  QStringLiteral("Verlengd tot %1.").arg(shortDate(newDue)),
                  QStringLiteral("Renewed until %1.").arg(shortDate(newDue)),
                  extra);
}

TBXDemoSchool::Reply TBXDemoSchool::addReservation(const Request &request,
                                                   const QVariantMap &member)
{
    // The title must exist, must not be reserved or on loan to this member already, and there must
    // be room under the limit. The insert comes only after all four checks.
    const QString userid = member.value(QStringLiteral("userid")).toString();
    const QString bookid = request.value(QStringLiteral("bookid"));
    if (bookRow(bookid).isEmpty())
        return action(false,
                      QStringLiteral("Deze titel is niet gevonden."),
                      QStringLiteral("This title was not found."));
    if (!m_store
             ->selectOne(QStringLiteral("SELECT resid FROM reservations WHERE schoolid = ? AND "
                                        "userid = ? AND bookid = ?"),
                         {m_schoolid, userid, bookid})
             .isEmpty())
        return action(false,
                      QStringLiteral("Je hebt deze titel al gereserveerd."),
                      QStringLiteral("You have already reserved this title."));
    // Loans hold copies and reservations hold titles, so the join through items is what finds any
    // copy of this title the member has.
    if (!m_store
             ->selectOne(
                 QStringLiteral("SELECT l.loanid FROM loans l JOIN items i ON i.itemid = l.itemid"
                                " WHERE l.schoolid = ? AND l.userid = ? AND i.bookid = ?"),
                 {m_schoolid, userid, bookid})
             .isEmpty())
        return action(false,
                      QStringLiteral("Je hebt deze titel al geleend."),
                      QStringLiteral("You already have this title on loan."));
    const int count
        = m_store
              ->selectOne(
                  QStringLiteral(
                      "SELECT COUNT(*) AS n FROM reservations WHERE schoolid = ? AND userid = ?"),
                  {m_schoolid, userid})
              .value(QStringLiteral("n"))
              .toInt();
    if (count >= kMaxReservations)
        return action(false,
                      QStringLiteral("Je kunt niet meer dan %1 titels tegelijk reserveren.")
                          .arg(kMaxReservations),
                      QStringLiteral("You cannot reserve more than %1 titles at a time.")
                          .arg(kMaxReservations));
    const qint64 today = m_store->storedToday();
    m_store->exec(QStringLiteral("INSERT INTO reservations(schoolid, userid, bookid, resday, "
                                 "available) VALUES(?, ?, ?, ?, 0)"),
                  {m_schoolid, userid, bookid, today});
    QJsonObject extra;
    extra.insert(QStringLiteral("resdate"), m_store->wireDate(today));
    return action(
        true,
        QStringLiteral(
            "Je reservering is geplaatst. Je krijgt een bericht als het boek klaarligt."),
        QStringLiteral(
            "Your reservation has been placed. You will get a message when the book is ready."),
        extra);
}

TBXDemoSchool::Reply TBXDemoSchool::cancelReservation(const Request &request,
                                                      const QVariantMap &member)
{
    // Stays 0 when nothing matched. The member is part of the condition, so someone else's
    // reservation is reported as not existing and is left alone.
    int removed = 0;
    // Compared as text, so that the value from the query can be bound as it came; one that is no
    // number simply matches no row.
    m_store->exec(QStringLiteral("DELETE FROM reservations WHERE schoolid = ? AND userid = ? AND "
                                 "CAST(resid AS TEXT) = ?"),
                  {m_schoolid,
                   member.value(QStringLiteral("userid")),
                   request.value(QStringLiteral("resid"))},
                  &removed);
    if (removed == 0)
        return action(false,
                      QStringLiteral("Deze reservering bestaat niet (meer)."),
                      QStringLiteral("This reservation does not exist (any more)."));
    QJsonObject extra;
    extra.insert(QStringLiteral("canceldate"), m_store->wireDate(m_store->storedToday()));
    return action(true,
                  QStringLiteral("Je reservering is geannuleerd."),
                  QStringLiteral("Your reservation has been cancelled."),
                  extra);
}

// ---- discovery -------------------------------------------------------------

TBXDemoSchool::Reply TBXDemoSchool::getFeatured(const Request &, const QVariantMap &)
{
    // One query for the lists and one more for each list's titles. A list without titles is still
    // sent, with empty "items". The member is not used: everyone at the school sees the same
    // lists.
    QJsonArray lists;
    const auto featured = m_store->select(
        QStringLiteral("SELECT listno, title FROM featured WHERE schoolid = ? ORDER BY listno"),
        {m_schoolid});
    for (const QVariantMap &list : featured) {
        QJsonArray items;
        const auto rows = m_store->select(
            QStringLiteral("SELECT b.* FROM featured_items f JOIN books b ON b.bookid = f.bookid"
                           " WHERE f.schoolid = ? AND f.listno = ? ORDER BY f.pos"),
            {m_schoolid, list.value(QStringLiteral("listno"))});
        for (const QVariantMap &book : rows)
            items.append(listBookJson(book));
        QJsonObject o;
        o.insert(QStringLiteral("title"), list.value(QStringLiteral("title")).toString());
        o.insert(QStringLiteral("items"), items);
        lists.append(o);
    }
    QJsonObject o;
    o.insert(QStringLiteral("lists"), lists);
    return jsonResponse(o);
}

TBXDemoSchool::Reply TBXDemoSchool::getReviews(const Request &request, const QVariantMap &member)
{
    const QString bookid = request.value(QStringLiteral("bookid"));
    // The join supplies the reviewer's name, and leaves out a review whose member no longer
    // exists. An unknown bookid is not an error here; it gives an empty list.
    const auto rows = m_store->select(
        QStringLiteral(
            "SELECT r.userid, r.stars, r.review, r.reviewday, m.name FROM reviews r JOIN members m"
            " ON m.schoolid = r.schoolid AND m.userid = r.userid WHERE r.schoolid = ? AND r.bookid "
            "= ?"
            " ORDER BY r.reviewday DESC, r.userid"),
        {m_schoolid, bookid});
    QJsonArray reviews;
    const QString userid = member.value(QStringLiteral("userid")).toString();
    for (const QVariantMap &row : rows) {
        QJsonObject o;
        // Lets the client recognise the reader's own review. The reviewer's name is sent, but not
        // the user id.
        o.insert(QStringLiteral("isreviewer"),
                 row.value(QStringLiteral("userid")).toString() == userid);
        o.insert(QStringLiteral("name"), row.value(QStringLiteral("name")).toString());
        o.insert(QStringLiteral("reviewdate"),
                 m_store->wireDate(row.value(QStringLiteral("reviewday")).toLongLong()));
        o.insert(QStringLiteral("stars"), row.value(QStringLiteral("stars")).toInt());
        o.insert(QStringLiteral("review"), row.value(QStringLiteral("review")).toString());
        reviews.append(o);
    }
    QJsonObject o;
    o.insert(QStringLiteral("bookid"), bookid);
    o.insert(QStringLiteral("reviews"), reviews);
    return jsonResponse(o);
}

TBXDemoSchool::Reply TBXDemoSchool::getUserReviews(const Request &, const QVariantMap &member)
{
    const QString userid = member.value(QStringLiteral("userid")).toString();
    // The member's own reviews, newest first and by title within a day.
    const auto rows = m_store->select(
        QStringLiteral("SELECT r.stars, r.review, r.reviewday, b.* FROM reviews r JOIN books b ON "
                       "b.bookid = r.bookid"
                       " WHERE r.schoolid = ? AND r.userid = ? ORDER BY r.reviewday DESC, b.title"),
        {m_schoolid, userid});
    QJsonArray reviews;
    for (const QVariantMap &row : rows) {
        QJsonObject o;
        o.insert(QStringLiteral("reviewdate"),
                 m_store->wireDate(row.value(QStringLiteral("reviewday")).toLongLong()));
        o.insert(QStringLiteral("stars"), row.value(QStringLiteral("stars")).toInt());
        o.insert(QStringLiteral("review"), row.value(QStringLiteral("review")).toString());
        // The same value other answers call "bookid"; it is what deleteReview() expects.
        o.insert(QStringLiteral("documentnr"), row.value(QStringLiteral("bookid")).toString());
        o.insert(QStringLiteral("author"), row.value(QStringLiteral("author")).toString());
        o.insert(QStringLiteral("title"), row.value(QStringLiteral("title")).toString());
        o.insert(QStringLiteral("cover_url"), coverUrl(row));
        reviews.append(o);
    }
    QJsonObject o;
    o.insert(QStringLiteral("reviews"), reviews);
    o.insert(QStringLiteral("id"), userid);
    return jsonResponse(o);
}

// Stores a member's review of a title. The checks need no more than the request until the title is
// looked up, and nothing is stored unless all of them pass.
TBXDemoSchool::Reply TBXDemoSchool::addReview(const Request &request, const QVariantMap &member)
{
    const QString bookid = request.value(QStringLiteral("bookid"));
    bool ok = false;
    // toInt() accepts whole numbers only, so "4.5" and missing text are refused just like 0 or 6.
    const int stars = request.value(QStringLiteral("stars")).trimmed().toInt(&ok);
    if (!ok || stars < 1 || stars > 5)
        return action(false,
                      QStringLiteral("Geef het boek 1 tot 5 sterren."),
                      QStringLiteral("Please give the book 1 to 5 stars."));
    const QString review = request.value(QStringLiteral("review"));
    if (review.size() > kMaxReviewLength)
        return action(
            false,
            QStringLiteral("Je recensie is te lang (hooguit %1 tekens).").arg(kMaxReviewLength),
            QStringLiteral("Your review is too long (at most %1 characters).")
                .arg(kMaxReviewLength));
    if (bookRow(bookid).isEmpty())
        return action(false,
                      QStringLiteral("Deze titel is niet gevonden."),
                      QStringLiteral("This title was not found."));
    // REPLACE makes a new review take the place of a row with the same unique key. Qt binds a null
    // QString as SQL NULL, so a request without review text has it swapped for a string that is
    // not null. The rating totals need no update, as kBookSelect computes them on each read.
    m_store->exec(
        QStringLiteral(
            "INSERT OR REPLACE INTO reviews(schoolid, userid, bookid, stars, review, reviewday)"
            " VALUES(?, ?, ?, ?, ?, ?)"),
        {m_schoolid,
         member.value(QStringLiteral("userid")),
         bookid,
         stars,
         review.isNull() ? QString(QLatin1String("")) : review,
         m_store->storedToday()});
    return action(true,
                  QStringLiteral("Bedankt! Je recensie is opgeslagen."),
                  QStringLiteral("Thank you! Your review has been saved."));
}

// A review has no id of its own: school, member and title identify it. That also means a member
// can only reach their own reviews.
TBXDemoSchool::Reply TBXDemoSchool::deleteReview(const Request &request, const QVariantMap &member)
{
    int removed = 0;
    m_store->exec(
        QStringLiteral("DELETE FROM reviews WHERE schoolid = ? AND userid = ? AND bookid = ?"),
        {m_schoolid,
         member.value(QStringLiteral("userid")),
         request.value(QStringLiteral("bookid"))},
        &removed);
    if (removed == 0)
        return action(false,
                      QStringLiteral("Je hebt over deze titel geen recensie geschreven."),
                      QStringLiteral("You have not written a review of this title."));
    return action(true,
                  QStringLiteral("Je recensie is verwijderd."),
                  QStringLiteral("Your review has been deleted."));
}

// ---- inbox and account -----------------------------------------------------

TBXDemoSchool::Reply TBXDemoSchool::getMessages(const Request &, const QVariantMap &member)
{
    // Newest first, by day and then by time within the day.
    const auto rows
        = m_store->select(QStringLiteral("SELECT * FROM messages WHERE schoolid = ? AND userid = ? "
                                         "ORDER BY msgday DESC, msgtime DESC"),
                          {m_schoolid, member.value(QStringLiteral("userid"))});
    QJsonArray messages;
    for (const QVariantMap &row : rows) {
        QJsonObject o;
        o.insert(QStringLiteral("msgid"), row.value(QStringLiteral("msgid")).toLongLong());
        o.insert(QStringLiteral("subject"), row.value(QStringLiteral("subject")).toString());
        o.insert(QStringLiteral("message"), row.value(QStringLiteral("message")).toString());
        o.insert(QStringLiteral("msgdate"),
                 m_store->wireDate(row.value(QStringLiteral("msgday")).toLongLong()));
        o.insert(QStringLiteral("msgtime"), row.value(QStringLiteral("msgtime")).toString());
        o.insert(QStringLiteral("pushmsg"), row.value(QStringLiteral("pushmsg")).toInt() != 0);
        messages.append(o);
    }
    QJsonObject o;
    o.insert(QStringLiteral("messages"), messages);
    return jsonResponse(o);
}

TBXDemoSchool::Reply TBXDemoSchool::deleteMessage(const Request &request, const QVariantMap &member)
{
    int removed = 0;
    // The id is compared as text, as in cancelReservation(), and the member in the condition keeps
    // the messages of others out of reach.
    m_store->exec(
        QStringLiteral(
            "DELETE FROM messages WHERE schoolid = ? AND userid = ? AND CAST(msgid AS TEXT) = ?"),
        {m_schoolid,
         member.value(QStringLiteral("userid")),
         request.value(QStringLiteral("msgid"))},
        &removed);
    if (removed == 0)
        return action(false,
                      QStringLiteral("Dit bericht bestaat niet (meer)."),
                      QStringLiteral("This message does not exist (any more)."));
    return action(true,
                  QStringLiteral("Het bericht is verwijderd."),
                  QStringLiteral("The message has been deleted."));
}

// The amounts are stored as integers and formatted by the seeder's euro(). A member without a row
// gets an empty map, so the three amounts are formatted from 0.
TBXDemoSchool::Reply TBXDemoSchool::getFee(const Request &, const QVariantMap &member)
{
    const QVariantMap fee
        = m_store->selectOne(QStringLiteral("SELECT * FROM fees WHERE schoolid = ? AND userid = ?"),
                             {m_schoolid, member.value(QStringLiteral("userid"))});
    QJsonObject o;
    o.insert(QStringLiteral("overduefee"),
             TBXDemoSeeder::euro(fee.value(QStringLiteral("overdue")).toInt()));
    o.insert(QStringLiteral("remainingfee"),
             TBXDemoSeeder::euro(fee.value(QStringLiteral("remaining")).toInt()));
    o.insert(QStringLiteral("chargefee"),
             TBXDemoSeeder::euro(fee.value(QStringLiteral("charge")).toInt()));
    return jsonResponse(o);
}

TBXDemoSchool::Reply TBXDemoSchool::getPhoto(const Request &, const QVariantMap &member)
{
    const QString name = member.value(QStringLiteral("name")).toString();
    const int hue = member.value(QStringLiteral("hue")).toInt();
    // The key needs no school because each school has its own cache, and no size because that is
    // fixed. It leaves out name and hue: if either changes in the store, the old photo is served
    // for as long as it stays cached.
    return drawn(QByteArrayLiteral("photo|")
                     + member.value(QStringLiteral("userid")).toString().toUtf8(),
                 "image/png",
                 [name, hue] { return TBXDemoImages::photoPng(name, hue, 300, 300); });
}

// The route is open, so `member` arrives empty and the card number is looked up from the "id" in
// the query.
TBXDemoSchool::Reply TBXDemoSchool::getNewBarcode(const Request &request, const QVariantMap &)
{
    const QString userid = request.value(QStringLiteral("id"));
    const QVariantMap member = m_store->selectOne(
        QStringLiteral("SELECT cardnr FROM members WHERE schoolid = ? AND userid = ?"),
        {m_schoolid, userid});
    if (member.isEmpty())
        return notFound();
    // The client asks for the size of the view that shows the card, in
    // points; nothing larger than a tablet's screen is drawn.
    const int width = intParam(request.value(QStringLiteral("width")), 300, 32, kMaxBarcodeSide);
    const int height = intParam(request.value(QStringLiteral("height")), 120, 16, kMaxBarcodeSide);
    const int dpi = intParam(request.value(QStringLiteral("dpi")), 326, 36, 2400);
    const QString card = member.value(QStringLiteral("cardnr")).toString();
    // Each size and resolution is a picture of its own, so all three are in the key: a 300 by 120
    // request at 326 dpi for user x1 gives barcode|x1|300x120@326. The clamped values are used, so
    // requests beyond the limits share one entry.
    const QByteArray key = "barcode|" + userid.toUtf8() + '|' + QByteArray::number(width) + 'x'
                           + QByteArray::number(height) + '@' + QByteArray::number(dpi);
    return drawn(key, "image/png", [card, width, height, dpi] {
        return TBXDemoImages::barcodePng(card, width, height, dpi);
    });
}

// Serves the addresses that the JSON answers contain. When changing the form of one here, change
// the place that builds it too: coverUrl(), coverPlainUrl(), getItem() or searchOB().
TBXDemoSchool::Reply TBXDemoSchool::staticPath(const Request &request)
{
    const QString path = request.path;
    // Matches the placeholder in any directory. It is returned as a finished body and so does not
    // pass through the pool or the cache.
    if (path.endsWith(QLatin1String("/nietgevonden.gif"))
        || path.endsWith(QLatin1String("/nietgevonden.gif.ashx")))
        return binary(TBXDemoImages::placeholderGif(), "image/gif");

    // The patterns cover the whole path and admit only digits, or OB and digits, as an id, so
    // anything else falls through to the 404 at the end. They are compiled once and shared.
    static const QRegularExpression cover(QStringLiteral("^/covers/(\\d+)\\.(ashx|png)$"));
    static const QRegularExpression obCover(QStringLiteral("^/obcovers/(OB\\d+)\\.png$"));
    static const QRegularExpression ebook(QStringLiteral("^/ebooks/([0-9-]+)/[a-z0-9-]+\\.pdf$"));
    static const QRegularExpression obPage(QStringLiteral("^/ob/(OB\\d+)\\.html$"));

    // Shared by school and public-library covers, whose tables have the same columns for this. It
    // captures by reference, which is fine as it only runs within this call; the drawing it
    // returns runs later and therefore copies its values. The return type is spelled out because
    // one branch gives a Response and the other a Reply.
    const auto coverOf
        = [&](const QVariantMap &book, const QByteArray &id, int defaultHeight) -> Reply {
        if (book.isEmpty() || book.value(QStringLiteral("has_cover")).toInt() == 0)
            return notFound();
        const int height
            = intParam(request.value(QStringLiteral("height")), defaultHeight, 16, 2400);
        const QString title = book.value(QStringLiteral("title")).toString();
        const QString author = book.value(QStringLiteral("author")).toString();
        const int hue = book.value(QStringLiteral("hue")).toInt();
        // The height is part of the key, so a thumbnail and a large cover are cached side by side.
        // Public-library ids begin with OB and the others are all digits, so the two kinds never
        // share a key.
        return drawn("cover|" + id + '|' + QByteArray::number(height),
                     "image/png",
                     [title, author, hue, height] {
                         return TBXDemoImages::coverPng(title, author, hue, height);
                     });
    };
    if (const auto m = cover.match(path); m.hasMatch()) {
        return coverOf(m_store->selectOne(QStringLiteral("SELECT * FROM books WHERE bookid = ?"),
                                          {m.captured(1)}),
                       m.captured(1).toUtf8(),
                       300);
    }
    if (const auto m = obCover.match(path); m.hasMatch()) {
        return coverOf(m_store->selectOne(QStringLiteral("SELECT * FROM obbooks WHERE obid = ?"),
                                          {m.captured(1)}),
                       m.captured(1).toUtf8(),
                       240);
    }
    // Only the itemid is captured. The copy must belong to this school and be marked as an e-book,
    // so the number of a paper copy gives a 404.
    if (const auto m = ebook.match(path); m.hasMatch()) {
        const QVariantMap item = m_store->selectOne(
            QStringLiteral("SELECT b.* FROM items i JOIN books b ON b.bookid = i.bookid"
                           " WHERE i.schoolid = ? AND i.itemid = ? AND i.ebook = 1"),
            {m_schoolid, m.captured(1)});
        if (item.isEmpty())
            return notFound();
        const QString title = item.value(QStringLiteral("title")).toString();
        const QString author = item.value(QStringLiteral("author")).toString();
        const QString summary = item.value(QStringLiteral("summary")).toString();
        return drawn(
            "ebook|" + m.captured(1).toUtf8(), "application/pdf", [title, author, summary] {
                return TBXDemoImages::ebookPdf(title, author, summary);
            });
    }
    if (const auto m = obPage.match(path); m.hasMatch()) {
        const QVariantMap book = m_store->selectOne(
            QStringLiteral("SELECT * FROM obbooks WHERE obid = ?"), {m.captured(1)});
        if (book.isEmpty())
            return notFound();
        const QVariantMap school = m_store->selectOne(
            QStringLiteral("SELECT libraryname FROM schools WHERE schoolid = ?"), {m_schoolid});
        // The texts are escaped because they come from the store and may hold < or &. All five go
        // into one arg() call, which replaces them in a single pass: a title containing "%2" stays
        // as it is, where chained calls would put the author there.
        const QString html
            = QStringLiteral(
                  "<!DOCTYPE html><html lang=\"nl\"><head><meta "
                  "charset=\"utf-8\"><title>%1</title></head>"
                  "<body><p>%4</p><h1>%1</h1><h2>%2</h2><p>%3</p><p>ISBN %5</p></body></html>")
                  .arg(htmlEscaped(book.value(QStringLiteral("title")).toString()),
                       htmlEscaped(book.value(QStringLiteral("author")).toString()),
                       htmlEscaped(book.value(QStringLiteral("summary")).toString()),
                       htmlEscaped(school.value(QStringLiteral("libraryname")).toString()),
                       htmlEscaped(book.value(QStringLiteral("isbn")).toString()));
        return binary(html.toUtf8(), "text/html; charset=utf-8");
    }
    return notFound();
}
