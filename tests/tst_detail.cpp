// The item detail screen against a small local server that answers per book
// and per copy: every opener's configuration, the Details and Reviews
// segments, availability per place and the copies at one place, the e-book
// search, opening an e-book (downloaded once, safely) and the failures.
#include "TBXAccessibilityWalk.h"
#include "TBXActionButton.h"
#include "TBXAlertController.h"
#include "TBXAppContext.h"
#include "TBXApplicationRegistry.h"
#include "TBXAvailabilityItem.h"
#include "TBXAvailabilityViewController.h"
#include "TBXBook.h"
#include "TBXBookDetailHeader.h"
#include "TBXBookDetailSegmentHeader.h"
#include "TBXBorrowedItem.h"
#include "TBXDetailKeyValueCell.h"
#include "TBXDetailTitleCell.h"
#include "TBXDocumentInteractionController.h"
#include "TBXEbookFile.h"
#include "TBXFeaturedItem.h"
#include "TBXFileDownload.h"
#include "TBXFormatting.h"
#include "TBXGenericListBook.h"
#include "TBXHTTPClient.h"
#include "TBXHttpListener.h"
#include "TBXImageView.h"
#include "TBXItemViewController.h"
#include "TBXJSONMapper.h"
#include "TBXNavAppearance.h"
#include "TBXNavigationController.h"
#include "TBXOBSearchResult.h"
#include "TBXPalette.h"
#include "TBXProgressOverlay.h"
#include "TBXReservedItem.h"
#include "TBXReview.h"
#include "TBXReviewCell.h"
#include "TBXReviewsTopCell.h"
#include "TBXSchool.h"
#include "TBXSearchResult.h"
#include "TBXSegmentedControl.h"
#include "TBXSession.h"
#include "TBXStarRatingView.h"
#include "TBXStorage.h"
#include "TBXTitledDictionaryCell.h"
#include "TBXTitledEmptyView.h"
#include "TBXTitledTextCell.h"
#include "TBXUser.h"
#include "TBXWindow.h"

#include "TBXWriteReviewViewController.h"
#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUrlQuery>

#include <QTest>

#include <sys/stat.h>

namespace {

// A school server that answers getBook, getItem and getReviews per
// identifier, serves files by path, and records every request target.
class DetailServer : public QObject
{
public:
    // A canned reply. Left alone it is an empty JSON answer with status 200, so a test names only
    // what differs.
    struct Answer
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
    };

    // Answers from tables that the tests fill beforehand or while the screen runs. The handler
    // holds this object's pointer, so the server must stay in one place and outlive the requests,
    // which is why the fixture keeps it by unique_ptr.
    DetailServer()
    {
        m_listener.setHandler(
            [this](const TBXHttpListener::Request &request, TBXHttpListener::Respond respond) {
                const QUrl url(QString::fromUtf8(request.target));
                // Recorded before the key is looked up, so held requests and those that end in 404
                // are counted by count() and targets() as well.
                m_targets.append(QString::fromUtf8(request.target));
                const QUrlQuery query(url);
                // The key is the path plus the identifier: a request for /getBook.ashx with
                // bookid=7 becomes "/getBook.ashx|7", whatever else the query carries. A file has
                // no identifier, so its path alone is the key.
                QString key = url.path();
                for (const char *name : {"bookid", "itemid"}) {
                    if (query.hasQueryItem(name))
                        key += "|" + query.queryItemValue(name, QUrl::FullyDecoded);
                }
                // A held request is parked with its responder and gets no reply yet; to the client
                // the server looks silent until release() is called for the key.
                if (m_held.contains(key)) {
                    m_waiting.append({key, std::move(respond)});
                    return;
                }
                // A key without an answer gives an empty 404. A fixture left out therefore appears
                // as a failed load and not as an empty success.
                const Answer answer = m_answers.value(key, Answer{404, {}, {}});
                TBXHttpListener::Response response;
                response.status = answer.status;
                response.body = answer.body;
                response.contentType = answer.contentType;
                response.extraHeaders = m_headers.value(key);
                respond(response);
            });
        QVERIFY(m_listener.listen());
    }

    QString url() const { return QString("http://127.0.0.1:%1").arg(m_listener.port()); }
    void set(const QString &key, const Answer &answer) { m_answers.insert(key, answer); }
    // Headers sent with the answer of `key` besides the usual ones.
    void setHeaders(const QString &key, const QList<QPair<QByteArray, QByteArray>> &headers)
    {
        m_headers.insert(key, headers);
    }
    void setJSON(const QString &key, const QJsonObject &object, int status = 200)
    {
        set(key,
            {status, QJsonDocument(object).toJson(QJsonDocument::Compact), "application/json"});
    }
    // Requests for a held key wait for release().
    void hold(const QString &key) { m_held.insert(key); }
    // Lifts the hold before answering, so a later request for the key is served directly. The
    // answer is looked up now and not when the request came, so a set() made in between counts.
    // With nothing waiting it only lifts the hold.
    void release(const QString &key)
    {
        m_held.remove(key);
        const Answer answer = m_answers.value(key, Answer{404, {}, {}});
        for (auto it = m_waiting.begin(); it != m_waiting.end();) {
            if (it->first != key) {
                ++it;
                continue;
            }
            TBXHttpListener::Response response;
            response.status = answer.status;
            response.body = answer.body;
            response.contentType = answer.contentType;
            it->second(response);
            // erase() hands back the next position, so the loop steps forward itself only for
            // entries of other keys.
            it = m_waiting.erase(it);
        }
    }
    QStringList targets() const { return m_targets; }
    // Counts by the start of the target, query included: "/getItem.ashx" takes in the requests for
    // every copy, and "/files/book.pdf" those for one file.
    int count(const QString &pathPrefix) const
    {
        int n = 0;
        for (const QString &t : m_targets)
            n += t.startsWith(pathPrefix) ? 1 : 0;
        return n;
    }
    // Proves that nothing else was asked: a last request, waited for.
    bool sentinel()
    {
        set("/sentinel.ashx", {200, "{}", "application/json"});
        // Other requests of the screen (the e-book search) may still arrive
        // after it: the sentinel's own arrival is what is waited for.
        const int before = count("/sentinel");
        // Goes out through the same client as the screen's own requests; its result is ignored, as
        // only its arrival counts. False after five seconds means it never came.
        TBXRecord::getModelFromURLWithCommand<TBXBook>(
            "sentinel", {}, [](auto, const TBXError &) {});
        return QTest::qWaitFor([this, before] { return count("/sentinel") > before; }, 5000);
    }

private:
    // Declared first and so destroyed last, after the responders that may still sit in m_waiting.
    TBXHttpListener m_listener;
    QHash<QString, Answer> m_answers;
    QHash<QString, QList<QPair<QByteArray, QByteArray>>> m_headers;
    QStringList m_targets;
    QSet<QString> m_held;
    QList<QPair<QString, TBXHttpListener::Respond>> m_waiting;
};

// The fields a title and a copy have in common. The empty cover fields name no picture to fetch,
// which keeps the list of requests small. The stars are a sum over the ratings and not an average:
// 9 stars in 3 ratings show as 3.
QJsonObject element(const QString &title, const QString &summary, int stars, int ratings)
{
    return {{"title", title},
            {"author", "Berg, Jan van der"},
            {"category", "Jeugdliteratuur"},
            {"sisocode", "853.9"},
            {"material", "boek"},
            {"level", "alle niveaus"},
            {"genre", "sprookjes"},
            {"firstyear", "1887"},
            {"summary", summary},
            {"cover", ""},
            {"cover_url", ""},
            {"stars", stars},
            {"num_ratings", ratings}};
}

QJsonObject copy(const QString &itemid,
                 const QString &residence,
                 bool available,
                 int copynr,
                 const QString &location = {},
                 const QString &due = {})
{
    QJsonObject o{{"itemid", itemid},
                  {"residence", residence},
                  {"location", location},
                  {"available", available},
                  {"copynr", copynr}};
    // Without a date the field is left out altogether and not sent empty. That is how the fixtures
    // tell a copy that is lent out from one that is not for loan.
    if (!due.isEmpty())
        o.insert("duedate", due);
    return o;
}

QJsonObject book(const QString &bookid,
                 const QJsonArray &copies,
                 const QString &summary = "Een verhaal.",
                 int stars = 9,
                 int ratings = 3)
{
    // The defaults give a rated title with a summary, so a test passes those arguments only when
    // they are its subject.
    QJsonObject o = element("De kleine Johannes", summary, stars, ratings);
    o.insert("bookid", bookid);
    o.insert("country", "NL");
    o.insert("availability", copies);
    return o;
}

// One copy as the server describes it, with the e-book's address in "pdf"; an empty one means the
// copy has no e-book. The other text fields are present but empty.
QJsonObject item(const QString &itemid, const QString &bookid, const QString &pdf)
{
    QJsonObject o = element("De kleine Johannes", "Een exemplaar.", 0, 0);
    for (const char *k : {"publisher",
                          "place",
                          "series",
                          "part",
                          "edition",
                          "collation",
                          "yearofissue",
                          "isbn",
                          "location",
                          "residence"})
        o.insert(k, "");
    o.insert("itemid", itemid);
    o.insert("bookid", bookid);
    o.insert("pdf", pdf);
    return o;
}

// The flag decides whose review it is. The name does not, although the tests give their own
// reviews the signed-in member's name.
QJsonObject review(const QString &name, int stars, const QString &text, bool own = false)
{
    return {{"isreviewer", own},
            {"name", name},
            {"reviewdate", "2026-11-23"},
            {"stars", stars},
            {"review", text}};
}

// Maps a fixture with the application's own mapper, so it has to pass the same rules as a server
// reply. A null result is explained in the log, and callers that depend on the record check it
// with QVERIFY.
template<class T>
std::shared_ptr<T> record(const QJsonObject &object)
{
    TBXError error;
    auto r = TBXJSONMapper::modelOfClass<T>(object, error);
    if (!r)
        qWarning() << "fixture does not map:" << error.description();
    return r;
}

// The spaces around the title and the surname-first author are deliberate: openers() expects the
// header to show the title trimmed and the author turned round.
QJsonObject listBook(const QString &bookid)
{
    return {{"title", "  De kleine Johannes "},
            {"author", "Eeden, Frederik van"},
            {"cover_url", ""},
            {"bookid", bookid}};
}

// Opens with whatever registers applications: a fake register that offers one
// reader for everything and remembers what it was asked to open.
class FakeRegistry : public TBXApplicationRegistry
{
public:
    QString contentTypeForFile(const QString &) const override { return "application/pdf"; }
    QList<Application> applicationsForFile(const QString &) const override
    {
        if (none)
            return {};
        return {{"reader.desktop", "Reader"}};
    }
    Application defaultApplicationForFile(const QString &) const override
    {
        if (none)
            return {};
        return {"reader.desktop", "Reader"};
    }
    // Records the request and reports success without starting anything. Each entry reads
    // "reader.desktop:" followed by the path, so one comparison covers both the application and
    // the file.
    bool launch(const QString &id, const QString &path, QString *) const override
    {
        launched.append(id + ":" + path);
        return true;
    }
    // Mutable because launch() is const in the interface.
    mutable QStringList launched;
    // No application takes any file.
    bool none = false;
};

// The permission bits of a path (not followed when a link); -1 when absent.
int ebookFileMode(const QString &path)
{
    struct stat info;
    // The mask leaves the permission bits, so a folder with st_mode 040700 gives 0700. The -1 for
    // an absent path can equal no mode, so a check against 0700 fails there too.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// The titles of the groups in row order, with other kinds of row passed over. A group that was
// added twice shows up as a repeated title.
QStringList titleRows(TBXItemViewController *screen)
{
    QStringList titles;
    for (TBXTableViewCell *row : screen->details()) {
        if (auto *t = qobject_cast<TBXDetailTitleCell *>(row))
            titles << t->title();
    }
    return titles;
}

} // namespace

class TestDetail : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void openers_data();
    void openers();
    void statusLineShowsWhenSetLater();
    void summaryInformationAndRatings_data();
    void summaryInformationAndRatings();
    void publicLibraryHit();
    void ownReviewFirst();
    void reviewChangeAndDeleteKeepOneGroupEach();
    void failuresCloseTheScreenOnce_data();
    void failuresCloseTheScreenOnce();
    void secondFailureAfterTheScreenClosedIsStillTold();

    void availabilityPerPlace_data();
    void availabilityPerPlace();
    void closedWhileSearchingEbooks();
    void placeRowOpensItsCopies();
    void keyboardComesBackToThePlaceRow();
    void copyTexts_data();
    void copyTexts();
    void badges_data();
    void badges();
    void reusedRowsKeepNoGreenMark();

    void ebookSearch_data();
    void ebookSearch();
    void ebookOfACopy();
    void ebookDownloadedOnceAndOffered();
    void ebookErrorPageIsNotStored();
    void ebookFileNamesStayInside_data();
    void ebookFileNamesStayInside();
    void ebookNamesNeverCollide_data();
    void ebookNamesNeverCollide();
    void ebookFoundButNotWrittenIsFetchedAgain();
    void ebookFolderIsPrivate();
    void ebookDownloadRules_data();
    void ebookDownloadRules();

    void accessibility();
    void segmentsAndRowHeights();

private:
    // Both helpers push a screen and return a plain pointer. The navigation controller takes the
    // screen when it is pushed and may delete it on the way back, so tests that close it watch it
    // with a QPointer.
    TBXItemViewController *open(const std::shared_ptr<TBXGenericListItem> &row = {});
    TBXItemViewController *openBook(const QString &bookid);

    std::unique_ptr<DetailServer> m_server;
    std::unique_ptr<TBXWindow> m_window;
    TBXNavigationController *m_nav = nullptr;
    std::unique_ptr<QTemporaryDir> m_tmp;
    std::shared_ptr<FakeRegistry> m_registry;
};

void TestDetail::init()
{
    // Without animation a push has taken effect when the call returns, so tests can look at the
    // top screen right away.
    TBXNavAppearance::setAnimationDuration(0);
    TBXAlertController::clearNextAnswers();
    TBXAppContext::shared().reset();
    // The server must be listening before the school is set up, since the school's address
    // contains its port.
    m_server = std::make_unique<DetailServer>();
    auto school = std::make_shared<TBXSchool>();
    school->setUrl(QUrl(m_server->url()));
    TBXSession::currentSession()->setSchool(school);
    auto user = std::make_shared<TBXUser>();
    user->setUserid("jan");
    user->setAuth("token-123");
    user->setName("Jan Lezer");
    TBXSession::currentSession()->setUser(user);
    m_tmp = std::make_unique<QTemporaryDir>();
    // Points temporary files at an empty folder of this test, so that
    // ebookDownloadedOnceAndOffered() can show that nothing was put there. The folder itself is
    // made first and so does not end up inside itself.
    qputenv("TMPDIR", m_tmp->path().toUtf8());
    // Every case starts without e-books.
    TBXStorage::removePrivateCacheFolder(QStringLiteral("ebooks"));
    m_registry = std::make_shared<FakeRegistry>();
    TBXApplicationRegistry::setShared(m_registry);

    m_window = std::make_unique<TBXWindow>();
    // A fixed size keeps widths and the number of rows on screen the same from run to run.
    m_window->resize(375, 667);
    m_nav = new TBXNavigationController(new TBXScreen);
    m_window->setRootViewController(m_nav);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// Also runs after a failed check, when alerts may still be open and downloads under way, so it
// takes things down from the outside in: alerts, window, server, then the shared objects.
void TestDetail::cleanup()
{
    for (TBXAlertController *alert : TBXAlertController::visibleAlerts())
        alert->dismiss();
    m_window.reset();
    // Carries out pending deleteLater() calls now. Otherwise screens could linger and be deleted
    // during the next test, after the server and session they worked with were gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_server.reset();
    TBXApplicationRegistry::setShared(nullptr);
    TBXSession::currentSession()->setUser(nullptr);
    TBXAppContext::shared().reset();
    m_tmp.reset();
}

// Shows the screen with a row but loads nothing; the caller picks the load call. Without a row it
// uses a list entry for title 10004.
TBXItemViewController *TestDetail::open(const std::shared_ptr<TBXGenericListItem> &row)
{
    auto *screen = new TBXItemViewController;
    screen->setGenericListItem(row ? row : record<TBXGenericListBook>(listBook("10004")));
    m_nav->pushViewController(screen, false);
    return screen;
}

// Configures and loads like the lists that offer a reservation. The header still starts from the
// entry made by open(), whatever identifier is loaded here. No reply has been handled on return,
// so a signal spy made next misses nothing.
TBXItemViewController *TestDetail::openBook(const QString &bookid)
{
    TBXItemViewController *screen = open();
    screen->setActionButtonTitle("Reserve");
    screen->setActionButtonColor(TBXPalette::tbx_magenta());
    screen->loadDataForBookid(bookid);
    return screen;
}

// One row per place the screen is opened from. The last column is the request the opener should
// cause; an empty one means that the entry already holds all there is and the school's server must
// not be asked.
void TestDetail::openers_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("request");
    QTest::newRow("loan") << "loan"
                          << "Renew" << TBXPalette::tbx_green() << "12 december 2026"
                          << "/getItem.ashx";
    QTest::newRow("reservation") << "reservation"
                                 << "Cancel" << TBXPalette::tbx_lipstickRed() << "Not available"
                                 << "/getBook.ashx";
    QTest::newRow("history or featured list") << "listbook"
                                              << "Reserve" << TBXPalette::tbx_magenta() << ""
                                              << "/getBook.ashx";
    QTest::newRow("school search hit") << "search"
                                       << "Reserve" << TBXPalette::tbx_magenta() << ""
                                       << "/getBook.ashx";
    QTest::newRow("featured entry") << "featured"
                                    << "Reserve" << TBXPalette::tbx_magenta() << ""
                                    << "/getBook.ashx";
    QTest::newRow("public library hit") << "ob"
                                        << "Open" << TBXPalette::tbx_cobaltBlue() << ""
                                        << "";
}

void TestDetail::openers()
{
    QFETCH(QString, kind);
    QFETCH(QString, button);
    QFETCH(QColor, color);
    QFETCH(QString, status);
    QFETCH(QString, request);
    // All three answers are there for each row, so a wrong request would succeed quietly, and it
    // is the request counts below that expose it.
    m_server->setJSON("/getBook.ashx|10004", book("10004", {copy("i1", "Mediatheek", true, 1)}));
    m_server->setJSON("/getItem.ashx|i1", item("i1", "10004", ""));
    m_server->setJSON("/getReviews.ashx|10004", {{"bookid", "10004"}, {"reviews", QJsonArray()}});

    std::shared_ptr<TBXGenericListItem> row;
    QJsonObject base = listBook("10004");
    if (kind == "loan") {
        // A loan knows its copy and not its title: there is no "bookid" here. The screen can learn
        // 10004 only from the reply for copy i1, which is what the later check of bookid() relies
        // on.
        QJsonObject o{{"title", "De kleine Johannes"},
                      {"author", "Eeden, Frederik van"},
                      {"cover_url", ""},
                      {"itemid", "i1"},
                      {"duedate", "2026-12-12"}};
        row = record<TBXBorrowedItem>(o);
    } else if (kind == "featured") {
        row = record<TBXFeaturedItem>(base);
    } else if (kind == "ob") {
        base.insert("summary", "Over een jongen.");
        base.insert("category", "Roman");
        base.insert("material", "Boek");
        base.insert("genre", "thriller");
        base.insert("isbn", "978");
        base.insert("collation", "302 p.");
        base.insert("ob_url", "http://ob.example.org/1");
        base.insert("cover", "");
        base.insert("count", 1);
        row = record<TBXOBSearchResult>(base);
    } else {
        // Reservations, list entries and school search hits share this record type here; their
        // rows differ in button, colour, status text and request.
        row = record<TBXGenericListBook>(base);
    }
    QVERIFY(row);

    std::shared_ptr<TBXGenericListItem> ran;
    auto *screen = new TBXItemViewController;
    screen->setGenericListItem(row);
    screen->setActionButtonTitle(button);
    screen->setActionButtonColor(color);
    screen->setAccessoryText(status);
    // An invalid colour means that none was chosen, so only the loan sets one for its status line.
    screen->setAccessoryColor(kind == "loan" ? TBXPalette::tbx_lipstickRed() : QColor());
    screen->setActionBlock([&ran](const std::shared_ptr<TBXGenericListItem> &r) { ran = r; });
    m_nav->pushViewController(screen, false);
    if (kind == "loan")
        screen->loadDataForItemid("i1");
    else if (kind == "ob")
        screen->loadDataFromOBSearch(std::static_pointer_cast<TBXOBSearchResult>(row));
    else
        screen->loadDataForBookid("10004");

    TBXBookDetailHeader *header = screen->header();
    QVERIFY(header);
    // No wait stands between the load call and these checks, so title and author come from the
    // opener's row. The book's own reply carries another author, which would show if it were used
    // here.
    QCOMPARE(header->title(), QString("De kleine Johannes"));
    QCOMPARE(header->author(), QString("Frederik van Eeden"));
    QCOMPARE(screen->actionButton()->title(), button);
    QCOMPARE(screen->actionButton()->tintColor(), color);
    // Visibility is asked relative to the header, so the answer depends on whether the label is
    // hidden in it and not on the window.
    QCOMPARE(screen->accessoryLabel()->isVisibleTo(header), !status.isEmpty());
    QCOMPARE(screen->accessoryLabel()->text(), status);
    QCOMPARE(screen->segmentedView() == nullptr, kind == "ob");

    QTest::mouseClick(screen->actionButton(), Qt::LeftButton);
    // Compares the pointers: the action must receive the very entry the screen was opened with,
    // not a copy or a record built from the reply.
    QCOMPARE(ran.get(), row.get());

    if (!request.isEmpty()) {
        QTRY_VERIFY(m_server->count(request) == 1);
        // A loan asks for its title's reviews once the copy is known.
        QTRY_VERIFY(m_server->count("/getReviews.ashx") == 1);
        QTRY_COMPARE(screen->bookid(), QString("10004"));
    }
    QVERIFY(m_server->sentinel());
    if (request.isEmpty())
        QCOMPARE(m_server->targets().size(), 1); // only the sentinel
    // Without an action the button only changes its look.
    ran.reset();
    // Takes the block away again; the click that follows must neither crash on the empty function
    // nor run the old one.
    screen->setActionBlock({});
    QTest::mouseClick(screen->actionButton(), Qt::LeftButton);
    QVERIFY(!ran);
}

// The line is hidden while its text is empty. Setting a text later has to show it and make the
// header taller at once, and clearing the text has to hide it again, all without a reload.
void TestDetail::statusLineShowsWhenSetLater()
{
    m_server->setJSON("/getReviews.ashx|10004", {{"bookid", "10004"}, {"reviews", QJsonArray()}});
    TBXItemViewController *screen = openBook("10004");
    QVERIFY(!screen->accessoryLabel()->isVisibleTo(screen->header()));
    const int before = screen->header()->heightForWidth(375);
    screen->setAccessoryText("Terug op 12 december 2026");
    QVERIFY(screen->accessoryLabel()->isVisibleTo(screen->header()));
    QCOMPARE(screen->accessoryLabel()->text(), QString("Terug op 12 december 2026"));
    QVERIFY(screen->header()->heightForWidth(375) > before);
    screen->setAccessoryText("");
    QVERIFY(!screen->accessoryLabel()->isVisibleTo(screen->header()));
}

// The star count is a total, so 9 stars and 3 ratings stand for an average of 3. A summary of
// nothing but white space is treated as missing and gets the fallback text.
void TestDetail::summaryInformationAndRatings_data()
{
    QTest::addColumn<QString>("summary");
    QTest::addColumn<int>("stars");
    QTest::addColumn<int>("ratings");
    QTest::addColumn<QString>("shownSummary");
    QTest::addColumn<QString>("count");
    QTest::newRow("white space only, no ratings") << " \n\t " << 0 << 0 << "No summary available."
                                                  << "";
    QTest::newRow("three ratings") << "  Een jongen.  " << 9 << 3 << "Een jongen."
                                   << "(3)";
}

void TestDetail::summaryInformationAndRatings()
{
    QFETCH(QString, summary);
    QFETCH(int, stars);
    QFETCH(int, ratings);
    QFETCH(QString, shownSummary);
    QFETCH(QString, count);
    m_server->setJSON("/getBook.ashx|7", book("7", {}, summary, stars, ratings));
    m_server->setJSON("/getReviews.ashx|7", {{"bookid", "7"}, {"reviews", QJsonArray()}});
    TBXItemViewController *screen = openBook("7");
    // The pointer is kept across the load. The same row must change its text when the book
    // arrives, so a screen that replaced its rows would not pass the check after the wait.
    auto *summaryRow = qobject_cast<TBXTitledTextCell *>(screen->details().value(0));
    QVERIFY(summaryRow);
    QCOMPARE(summaryRow->text(), QString("Loading..."));
    QTRY_VERIFY(screen->book());
    QCOMPARE(summaryRow->text(), shownSummary);
    auto *info = qobject_cast<TBXTitledDictionaryCell *>(screen->details().value(1));
    QCOMPARE(info->keys(),
             (QStringList{"Category", "Genre", "Level", "Material", "Published", "SISO code"}));
    // The server's values come back with a capital on each word, so "alle niveaus" reads "Alle
    // Niveaus". The summary only loses its outer spaces.
    QCOMPARE(
        info->values(),
        (QStringList{"Jeugdliteratuur", "Sprookjes", "Alle Niveaus", "Boek", "1887", "853.9"}));

    TBXBookDetailHeader *header = screen->header();
    TBXReviewsTopCell *top = screen->reviewsTopCell();
    // The header and the top row of the reviews each show either the "no ratings" label or the
    // stars, never both, and have to agree with each other.
    QCOMPARE(header->noRatingsLabel()->isVisibleTo(header), ratings == 0);
    QCOMPARE(header->starView()->isVisibleTo(header), ratings > 0);
    QCOMPARE(top->noRatingsLabel()->isVisibleTo(top), ratings == 0);
    QCOMPARE(top->starView()->isVisibleTo(top), ratings > 0);
    if (ratings > 0) {
        QCOMPARE(header->numRatingsLabel()->text(), count);
        // 9 stars over 3 ratings give 3. Showing the total by mistake would give 9.
        QCOMPARE(header->starView()->rating(), 3.f);
        QCOMPARE(top->numRatingsLabel()->text(), QString("3 Ratings"));
    } else {
        QCOMPARE(header->noRatingsLabel()->text(), QString("No Ratings"));
    }
    // A book without copies: the title row and the closing row only, and
    // no e-book group.
    QCOMPARE(screen->numAvailCells(), 0);
    // Summary is row 0, information 1 and the availability title 2, so with no places between them
    // the closing row is 3.
    QCOMPARE(screen->availabilityFooterCellRow(), 3);
    // A title without copies has nothing to search, yet the search must still be reported as done,
    // and the rows are read only after that.
    QTRY_VERIFY(screen->isEbookSearchDone());
    QCOMPARE(titleRows(screen), QStringList{"Availability"});
}

void TestDetail::publicLibraryHit()
{
    QJsonObject o = listBook("OB1");
    for (const char *k : {"category", "material", "isbn", "collation"})
        o.insert(k, "");
    o.insert("category", "Roman");
    o.insert("genre", "thriller");
    o.insert("material", "boek");
    o.insert("isbn", "9789026322590");
    o.insert("collation", "302 p.");
    o.insert("summary", "   ");
    o.insert("ob_url", "http://ob.example.org/1");
    o.insert("count", 1);
    auto hit = record<TBXOBSearchResult>(o);
    QVERIFY(hit);
    TBXItemViewController *screen = open(hit);
    screen->setActionButtonTitle("Open");
    screen->setActionButtonColor(TBXPalette::tbx_cobaltBlue());
    // Everything shown comes from the hit itself, so the rows can be checked without waiting for a
    // reply.
    screen->loadDataFromOBSearch(hit);
    QVERIFY(!screen->segmentedView());
    QVERIFY(screen->isShowingDetails());
    // Summary and information only: a hit from outside the school has neither copies nor reviews
    // here, hence no segments and a section header of height 0.
    QCOMPARE(screen->tableView()->numberOfRowsInSection(0), 2);
    QCOMPARE(screen->heightForHeaderInSection(screen->tableView(), 0), 0.0);
    auto *info = qobject_cast<TBXTitledDictionaryCell *>(screen->details().value(1));
    QCOMPARE(info->keys(),
             (QStringList{"Category", "Genre", "Material", "ISBN code", "Collation"}));
    // The capitals are applied to this record too, even where it looks odd: "302 p." becomes "302
    // P.".
    QCOMPARE(info->values(), (QStringList{"Roman", "Thriller", "Boek", "9789026322590", "302 P."}));
    QCOMPARE(qobject_cast<TBXTitledTextCell *>(screen->details().value(0))->text(),
             QString("No summary available."));
    QVERIFY(screen->header()->noRatingsLabel()->isVisibleTo(screen->header()));
    QVERIFY(m_server->sentinel());
    QCOMPARE(m_server->targets().size(), 1);
}

void TestDetail::ownReviewFirst()
{
    m_server->setJSON("/getBook.ashx|8", book("8", {}));
    // The member's review stands second in the reply. The screen has to bring it to the front and
    // leave the other two in the order the server gave.
    m_server->setJSON("/getReviews.ashx|8",
                      {{"bookid", "8"},
                       {"reviews",
                        QJsonArray{review("Anna", 4, "Mooi."),
                                   review("Jan Lezer", 3, "Eigen.", true),
                                   review("Piet", 2, "Saai.")}}});
    TBXItemViewController *screen = openBook("8");
    QTRY_COMPARE(screen->reviews().size(), 3);
    screen->segmentedView()->segmentControl()->segmentButton(1)->click();
    // The segment change takes effect on a later turn of the event loop, so it is waited for. Four
    // rows are the top row and three reviews.
    QTRY_VERIFY(!screen->isShowingDetails() && screen->tableView()->numberOfRowsInSection(0) == 4);
    QCOMPARE(screen->reviewsTopCell()->actionButton()->title(), QString("Change Your Review"));
    QStringList authors;
    for (int row = 1; row < 4; ++row) {
        auto *cell = qobject_cast<TBXReviewCell *>(
            screen->cellForRowAtIndexPath(screen->tableView(), {0, row}));
        QVERIFY(cell);
        // Row 0 is the top row, so the first review has number 1, and the number follows the shown
        // order rather than the server's.
        QCOMPARE(cell->index(), uint(row));
        QCOMPARE(cell->indexLabel()->text(), QString("%1.").arg(row));
        authors << cell->author();
    }
    QCOMPARE(authors, (QStringList{"Jan Lezer", "Anna", "Piet"}));
    QVERIFY(screen->userReview());
    QCOMPARE(screen->userReview()->review(), QString("Eigen."));
    auto *own = qobject_cast<TBXReviewCell *>(screen->reviews().first());
    QVERIFY(own->authorDateLabel()->text().startsWith("by Jan Lezer — "));
    QCOMPARE(own->starRating(), 3.f);

    // The top row's button opens the editor on the member's own review, also
    // when assistive technology presses it.
    QAccessibleInterface *change
        = QAccessible::queryAccessibleInterface(screen->reviewsTopCell()->actionButton());
    QVERIFY(change && change->actionInterface());
    change->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    TBXWriteReviewViewController *editor = nullptr;
    // The editor may sit in a window of its own, so the top-level widgets are searched anew at
    // each try until one holds a visible editor.
    QTRY_VERIFY([&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if ((editor = top->findChild<TBXWriteReviewViewController *>()))
                return editor->isVisible();
        }
        return false;
    }());
    // The editor must get the screen's own review and know that it is not new, since it is opened
    // to change a review that exists.
    QCOMPARE(editor->review(), screen->userReview());
    QCOMPARE(editor->bookid(), QString("8"));
    QVERIFY(!editor->isNew());
}

// A changed or deleted review makes the screen load and search again. Rows of the earlier round
// have to go first, or the groups would double; the test counts the finished searches to know when
// each round is over.
void TestDetail::reviewChangeAndDeleteKeepOneGroupEach()
{
    const QString pdf = m_server->url() + "/files/boek.pdf";
    m_server->setJSON(
        "/getBook.ashx|9",
        book("9", {copy("c1", "Mediatheek", true, 1), copy("c2", "Mediatheek", false, 2)}));
    m_server->setJSON("/getItem.ashx|c1", item("c1", "9", pdf));
    m_server->setJSON("/getItem.ashx|c2", item("c2", "9", ""));
    m_server->setJSON(
        "/getReviews.ashx|9",
        {{"bookid", "9"},
         {"reviews",
          QJsonArray{review("Jan Lezer", 4, "Goed.", true), review("Anna", 2, "Nee.")}}});
    TBXItemViewController *screen = openBook("9");
    // The spy can still be made here because the search needs replies, and those are handled only
    // once the event loop runs again.
    QSignalSpy searched(screen, &TBXItemViewController::ebookSearchFinished);
    QTRY_COMPARE(searched.count(), 1);
    QTRY_COMPARE(screen->reviews().size(), 2);
    QCOMPARE(titleRows(screen), (QStringList{"Availability", "E-books"}));
    screen->segmentedView()->segmentControl()->segmentButton(1)->click();
    QTRY_VERIFY(!screen->isShowingDetails());

    // Works on a copy, as an editor would return one. Changing the screen's own object would hide
    // whether didUpdateReview() takes over the new review.
    auto saved = std::make_shared<TBXReview>(*screen->userReview());
    saved->setStars(5);
    screen->didUpdateReview(saved);
    QCOMPARE(screen->reviewsTopCell()->actionButton()->title(), QString("Change Your Review"));
    QTRY_COMPARE(searched.count(), 2);
    QCOMPARE(titleRows(screen), (QStringList{"Availability", "E-books"}));
    // Two copies but one place, so one row, also after the second round.
    QCOMPARE(screen->numAvailCells(), 1);
    QCOMPARE(screen->ebooks(), QList<QUrl>{QUrl(pdf)});

    // Deleting: row 1 goes at once, the button reads "Write a Review" again.
    m_server->setJSON("/getReviews.ashx|9",
                      {{"bookid", "9"}, {"reviews", QJsonArray{review("Anna", 2, "Nee.")}}});
    // The server's list without the review is in place before this call, so the reload it starts
    // cannot bring the deleted review back.
    screen->didDeleteReview();
    // Checked without waiting: the review and its row disappear with the call itself, leaving the
    // top row and one other review.
    QVERIFY(!screen->userReview());
    QCOMPARE(screen->reviews().size(), 1);
    QCOMPARE(screen->tableView()->numberOfRowsInSection(0), 2);
    QCOMPARE(screen->reviewsTopCell()->actionButton()->title(), QString("Write a Review"));
    QTRY_COMPARE(searched.count(), 3);
    QCOMPARE(titleRows(screen), (QStringList{"Availability", "E-books"}));
    // Without an own review, deleting does nothing.
    const int requests = m_server->targets().size();
    screen->didDeleteReview();
    QVERIFY(m_server->sentinel());
    // One more request than before, and that one is the sentinel.
    QCOMPARE(m_server->targets().size(), requests + 1);
}

// The expected titles are listed in alphabetical order, because the test sorts what it has
// collected. The item row expects one alert, since the reviews cannot be asked for until the copy
// has told its title.
void TestDetail::failuresCloseTheScreenOnce_data()
{
    QTest::addColumn<QString>("load");
    QTest::addColumn<int>("bookStatus");
    QTest::addColumn<int>("reviewsStatus");
    QTest::addColumn<QStringList>("alerts");
    QTest::newRow("book fails") << "book" << 500 << 200 << QStringList{"Error loading book"};
    QTest::newRow("reviews fail, book loads")
        << "book" << 200 << 500 << QStringList{"Error loading reviews"};
    QTest::newRow("both fail") << "book" << 500 << 500
                               << QStringList{"Error loading book", "Error loading reviews"};
    QTest::newRow("item fails") << "item" << 500 << 200 << QStringList{"Error loading item"};
}

void TestDetail::failuresCloseTheScreenOnce()
{
    QFETCH(QString, load);
    QFETCH(int, bookStatus);
    QFETCH(int, reviewsStatus);
    QFETCH(QStringList, alerts);
    // One status serves both the title and the copy; the row's "load" column decides which of the
    // two is asked for.
    m_server->setJSON("/getBook.ashx|5", book("5", {}), bookStatus);
    m_server->setJSON("/getItem.ashx|i5", item("i5", "5", ""), bookStatus);
    m_server->setJSON(
        "/getReviews.ashx|5", {{"bookid", "5"}, {"reviews", QJsonArray()}}, reviewsStatus);
    // A screen below the detail screen must survive: only one step back.
    auto *middle = new TBXScreen;
    m_nav->pushViewController(middle, false);
    auto *screen = open();
    // Becomes null when the screen is deleted, which is the only way to look at it after that.
    QPointer<TBXItemViewController> guard(screen);
    if (load == "item")
        screen->loadDataForItemid("i5");
    else
        screen->loadDataForBookid("5");
    // Alerts show one after another: read and answer each.
    QStringList titles;
    QVERIFY(QTest::qWaitFor(
        [&] {
            // Each round of the wait reads and answers at most one alert. A wrong button or an
            // empty message adds the word "malformed" to the list, so the comparison below fails
            // and shows it.
            if (TBXAlertController *alert = TBXAlertController::currentAlert()) {
                titles << alert->title();
                if (alert->actionTitles() != QStringList{"OK"} || alert->message().isEmpty())
                    titles << "malformed";
                alert->triggerAction("OK");
            }
            return titles.size() >= alerts.size();
        },
        10000));
    // The two requests run side by side and either may fail first, so the order of the alerts is
    // not fixed.
    titles.sort();
    QCOMPARE(titles, alerts);
    QVERIFY(m_server->sentinel());
    // Two screens are left, the root and the one in the middle. Had each of the two failures gone
    // back a step, the middle one would be gone as well.
    QTRY_COMPARE(m_nav->viewControllers().size(), 2);
    QCOMPARE(m_nav->topViewController(), middle);
    QTRY_VERIFY(!guard);
    QVERIFY(!TBXAlertController::currentAlert());
}

// The book's failure closes the screen; the reviews fail only once it is
// gone: the member still hears of both.
void TestDetail::secondFailureAfterTheScreenClosedIsStillTold()
{
    m_server->setJSON("/getBook.ashx|5", book("5", {}), 500);
    m_server->setJSON("/getReviews.ashx|5", {{"bookid", "5"}, {"reviews", QJsonArray()}}, 500);
    // Held before the load starts. The reviews can then fail only when the test says so, after the
    // screen has gone.
    m_server->hold("/getReviews.ashx|5");
    auto *middle = new TBXScreen;
    m_nav->pushViewController(middle, false);
    auto *screen = open();
    QPointer<TBXItemViewController> guard(screen);
    screen->loadDataForBookid("5");
    QTRY_VERIFY(TBXAlertController::currentAlert());
    QCOMPARE(TBXAlertController::currentAlert()->title(), QStringLiteral("Error loading book"));
    TBXAlertController::currentAlert()->triggerAction("OK");
    QTRY_VERIFY(!guard);
    // The request has to be waiting at the server before it is released; otherwise it would not be
    // shown that it was sent while the screen was still there.
    QTRY_COMPARE(m_server->count("/getReviews.ashx"), 1);
    m_server->release("/getReviews.ashx|5");
    QTRY_VERIFY(TBXAlertController::currentAlert());
    QCOMPARE(TBXAlertController::currentAlert()->title(), QStringLiteral("Error loading reviews"));
    TBXAlertController::currentAlert()->triggerAction("OK");
    // The late alert must not cause another step back; the screen below is still the top one after
    // it is answered.
    QCOMPARE(m_nav->topViewController(), middle);
}

// A row reads "place=available/total": one free copy out of three gives "1/3 Available". Copies
// with an empty residence are counted together under one name.
void TestDetail::availabilityPerPlace_data()
{
    QTest::addColumn<QJsonArray>("copies");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("three copies at one place, one available")
        << QJsonArray{copy("a", "Centrale bibliotheek", false, 1),
                      copy("b", "Centrale bibliotheek", true, 2),
                      copy("c", "Centrale bibliotheek", false, 3)}
        << QStringList{"Centrale bibliotheek=1/3 Available"};
    QTest::newRow("empty residence counts under Library")
        << QJsonArray{copy("a", "", true, 1),
                      copy("b", "Mediatheek", false, 1),
                      copy("c", "", false, 2)}
        << QStringList{"Library=1/2 Available", "Mediatheek=0/1 Available"};
    QTest::newRow("no copies") << QJsonArray{} << QStringList{};
}

void TestDetail::availabilityPerPlace()
{
    QFETCH(QJsonArray, copies);
    QFETCH(QStringList, rows);
    m_server->setJSON("/getBook.ashx|3", book("3", copies));
    m_server->setJSON("/getReviews.ashx|3", {{"bookid", "3"}, {"reviews", QJsonArray()}});
    TBXItemViewController *screen = openBook("3");
    QTRY_VERIFY(screen->book());
    QCOMPARE(screen->numAvailCells(), rows.size());
    // The place rows start at 3, after summary, information and title, and the closing row follows
    // them: two places put it at 5, none at 3.
    QCOMPARE(screen->availabilityFooterCellRow(), 3 + rows.size());
    QStringList shown;
    qreal keyWidth = -1;
    for (int i = 0; i < rows.size(); ++i) {
        auto *row = qobject_cast<TBXDetailKeyValueCell *>(screen->details().value(3 + i));
        QVERIFY(row);
        shown << row->key() + "=" + row->value();
        QCOMPARE(row->accessoryType(), TBXTableViewCell::AccessoryType::DisclosureIndicator);
        // The key column is at least 70 wide and the same in each row, so the values line up. The
        // -1 before the loop means that there is no earlier row to compare with yet.
        QVERIFY(row->keyWidth() >= 70);
        if (keyWidth >= 0)
            QCOMPARE(row->keyWidth(), keyWidth); // aligned
        keyWidth = row->keyWidth();
    }
    QCOMPARE(shown, rows);
    // Adds up the copies of all places: a copy that was dropped, or listed under two places, would
    // change the total.
    int copiesGrouped = 0;
    for (const auto &list : screen->perResidenceItems())
        copiesGrouped += int(list.size());
    QCOMPARE(copiesGrouped, copies.size());
}

void TestDetail::closedWhileSearchingEbooks()
{
    // The screen may close while its e-book search still reads the copies on
    // a worker thread: nothing is handed back to it then. The workers are
    // kept busy (once the screen has drawn: drawing uses them too) so that
    // the reading finishes only after the screen is gone.
    const auto title = record<TBXBook>(book("4", {copy("c1", "Mediatheek", true, 1)}));
    QVERIFY(title);
    QPointer<TBXItemViewController> screen = open();
    QThreadPool *pool = QThreadPool::globalInstance();
    const int workers = pool->maxThreadCount();
    QSemaphore started;
    QSemaphore release;
    // One blocking task per worker thread. Each reports that it runs and then waits, so a job
    // queued later cannot start until the semaphore is released.
    for (int i = 0; i < workers; ++i) {
        pool->start([&] {
            started.release();
            release.acquire();
        });
    }
    // Returns only when all the workers are occupied. Starting the search earlier might let its
    // job slip in before the last blocker.
    started.acquire(workers);
    screen->loadEbooksForBook(title);
    // Deleted outright while the job for this screen is still in the queue, which is the situation
    // under test.
    delete screen.data();
    release.release(workers);
    // Needed before leaving as well: the blocking tasks use the two semaphores by reference, and
    // these live on this function's stack.
    pool->waitForDone();
    // Delivers whatever the worker posted back, so a result meant for the deleted screen would be
    // acted on here and not after the test.
    QCoreApplication::processEvents();
    QVERIFY(m_server->sentinel());
    QCOMPARE(m_server->count("/getItem.ashx"), 0);
}

void TestDetail::placeRowOpensItsCopies()
{
    // The copies arrive numbered 3, 1, 2, so the order 1, 2, 3 checked below can only come from
    // sorting by number.
    m_server->setJSON("/getBook.ashx|4",
                      book("4",
                           {copy("a", "Mediatheek", false, 3),
                            copy("b", "Mediatheek", true, 1, "Kast 4"),
                            copy("c", "Mediatheek", false, 2, "", "2026-12-24")}));
    m_server->setJSON("/getReviews.ashx|4", {{"bookid", "4"}, {"reviews", QJsonArray()}});
    TBXItemViewController *screen = openBook("4");
    QTRY_VERIFY(screen->book());
    // The summary, information and title rows do nothing.
    for (int row : {0, 1, 2})
        screen->tableView()->activateRowAtIndexPath({0, row});
    QCOMPARE(m_nav->topViewController(), screen);
    // Row 3 is the first place, right after the three rows that do nothing when activated.
    screen->tableView()->activateRowAtIndexPath({0, 3});
    auto *copies = qobject_cast<TBXAvailabilityViewController *>(m_nav->topViewController());
    QVERIFY(copies);
    QCOMPARE(copies->title(), QString("Items at Mediatheek"));
    QList<double> order;
    for (const auto &c : copies->list())
        order << c->copynr();
    QCOMPARE(order, (QList<double>{1, 2, 3}));
    QCOMPARE(copies->tableView()->numberOfRowsInSection(0), 3);
    // The row that was activated must not stay selected behind the new screen.
    QVERIFY(!screen->tableView()->indexPathForSelectedRow().isValid());
}

// By keyboard: the arrows pass over the closing edge of the copies' group,
// and Back from a place's copies gives the keyboard to that place's row.
void TestDetail::keyboardComesBackToThePlaceRow()
{
    m_server->setJSON("/getBook.ashx|4",
                      book("4",
                           {copy("a", "Mediatheek", true, 1),
                            copy("b", "Bibliotheek", false, 2, "", "2026-12-24")}));
    m_server->setJSON("/getReviews.ashx|4", {{"bookid", "4"}, {"reviews", QJsonArray()}});
    TBXItemViewController *screen = openBook("4");
    QTRY_VERIFY(screen->book());
    QTRY_COMPARE(screen->numAvailCells(), 2);
    // Keys and focus need an active window; without this the presses below might never reach the
    // table.
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    TBXTableView *table = screen->tableView();
    table->setFocus(Qt::TabFocusReason);
    QTest::keyClick(table, Qt::Key_Home);
    const int footer = screen->availabilityFooterCellRow();
    // With two places the closing row is 5, so the second place is row 4.
    const TBXIndexPath secondPlace(0, footer - 1);
    // Steps down until the row has the focus. The limit of ten keeps a table that never gets there
    // from looping forever; the comparison below then reports it.
    for (int i = 0; i < 10 && table->indexPathForFocusedRow() != secondPlace; ++i)
        QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(table->indexPathForFocusedRow(), secondPlace);
    // The group's closing edge (the last row here) is no stop.
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(table->indexPathForFocusedRow(), secondPlace);
    QTest::keyClick(table, Qt::Key_Return);
    QTRY_VERIFY(qobject_cast<TBXAvailabilityViewController *>(m_nav->topViewController()));
    // The key goes to whichever widget of the new screen has the focus, as it would for a user who
    // never touched the mouse.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_COMPARE(m_nav->topViewController(), screen);
    // Both have to come back: the focus to the table, and within it the row the member left from,
    // not the first one.
    QTRY_COMPARE(QApplication::focusWidget(), table);
    QCOMPARE(table->indexPathForFocusedRow(), secondPlace);
}

// An expected text that ends in a space is only a beginning, and copyTexts() works out the date
// that follows it. The others must match in full.
void TestDetail::copyTexts_data()
{
    QTest::addColumn<QJsonObject>("copy");
    QTest::addColumn<QString>("text");
    QTest::newRow("available with location")
        << copy("a", "M", true, 1, "Shelf B") << "Available in Shelf B";
    QTest::newRow("available") << copy("a", "M", true, 1) << "Available";
    // An e-book's copy is not in a place called "Online".
    QTest::newRow("available online") << copy("a", "M", true, 1, "Online") << "Available online";
    QTest::newRow("lent out with due date")
        << copy("a", "M", false, 1, "", "2026-12-24") << "Lent out until ";
    QTest::newRow("not for loan") << copy("a", "M", false, 1) << "Will not be loaned";
}

void TestDetail::copyTexts()
{
    QFETCH(QJsonObject, copy);
    QFETCH(QString, text);
    // The local names hide the helper functions copy() and record(), so the helper is reached
    // through the global scope.
    auto record = ::record<TBXAvailabilityItem>(copy);
    QVERIFY(record);
    const QString shown = TBXAvailabilityViewController::textForItem(*record);
    if (text.endsWith(' ')) {
        // Asks for more than four characters after the beginning, so a lone year would not pass as
        // a date.
        QVERIFY2(shown.startsWith(text) && shown.size() > text.size() + 4, qPrintable(shown));
        QVERIFY(shown.contains("2026"));
        // The library's calendar day, whatever the device's zone.
        QCOMPARE(shown, text + TBXFormatting::calendarDayText(record->duedate()));
    } else {
        QCOMPARE(shown, text);
    }
}

// Up to three digits keep the large font; from four on it shrinks so that the number still fits
// the badge.
void TestDetail::badges_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("size");
    QTest::newRow("12") << "12" << qreal(20);
    QTest::newRow("999") << "999" << qreal(20);
    QTest::newRow("1234") << "1234" << qreal(15);
}

void TestDetail::badges()
{
    QFETCH(QString, text);
    QFETCH(qreal, size);
    QCOMPARE(TBXAvailabilityViewController::badgeFontSizeForText(text), size);
    const QImage badge
        = TBXAvailabilityViewController::createImageWithSize(QSizeF(36, 36), text, 2);
    // A badge of 36 by 36 points at scale 2 is 72 by 72 pixels. The pixel positions below are in
    // those larger units.
    QCOMPARE(badge.size(), QSize(72, 72));
    QCOMPARE(badge.devicePixelRatio(), 2.0);
    QCOMPARE(badge.pixelColor(0, 0).alpha(), 0);    // outside the round badge
    // A point near the top edge in the middle, inside the circle. At 80 % the alpha would be 204,
    // so a bound of 150 leaves room for rounding and smoothing.
    QVERIFY(badge.pixelColor(36, 4).alpha() > 150); // light grey at 80 %
}

// Row widgets are used again while scrolling, so a mark given to an available copy may turn up on
// another one. The test scrolls through a long list and compares each visible row with the copy it
// stands for.
void TestDetail::reusedRowsKeepNoGreenMark()
{
    QList<std::shared_ptr<TBXAvailabilityItem>> list;
    // Numbers run down from 40 to 1 with every third copy available. The extra copy makes 41 rows
    // with only 40 different numbers.
    for (int i = 40; i >= 1; --i)
        list << record<TBXAvailabilityItem>(copy(QString::number(i), "M", i % 3 == 0, i));
    list << record<TBXAvailabilityItem>(copy("dup", "M", false, 7)); // a second copy number 7
    auto *copies = new TBXAvailabilityViewController(list);
    m_nav->pushViewController(copies, false);
    TBXTableView *table = copies->tableView();
    QTRY_VERIFY(!table->visibleCells().isEmpty());
    for (int offset = 0; offset < table->contentHeight(); offset += 97) {
        table->setContentOffset(offset);
        QCoreApplication::processEvents();
        for (TBXTableViewCell *cell : table->visibleCells()) {
            // Taken from the screen's own list and not from the one built above, because the
            // screen sorts its copies.
            const auto &copy = copies->list().at(table->indexPathForCell(cell).row());
            // Compares both ways: an available copy without a mark fails just like a mark left on
            // a copy that is not available.
            QCOMPARE(TBXAvailabilityViewController::markColorOfCell(cell).isValid(),
                     copy->available());
        }
    }
    // A row per copy, rows fewer than copies (reused), a badge per number.
    QVERIFY(table->numberOfRowWidgets() < 41);
    // Each number is drawn once, however often its row comes back, and the two copies numbered 7
    // share one picture: 41 rows, 40 badges.
    QCOMPARE(copies->badgesDrawn(), 40);
    QCOMPARE(copies->imageCache().size(), 40);
}

void TestDetail::ebookSearch_data()
{
    QTest::addColumn<QStringList>("links"); // per copy; "" = none, "fail" = request fails
    QTest::addColumn<QStringList>("rows");
    // The links arrive as b, a, b and must be shown as a, b, so this row covers both the sorting
    // and the removal of doubles.
    QTest::newRow("duplicates once, ordered")
        << QStringList{"b.pdf", "a.pdf", "b.pdf"} << QStringList{"a.pdf", "b.pdf"};
    QTest::newRow("no links: no group") << QStringList{"", ""} << QStringList{};
    QTest::newRow("a failed copy adds nothing")
        << QStringList{"fail", "x.pdf"} << QStringList{"x.pdf"};
}

void TestDetail::ebookSearch()
{
    QFETCH(QStringList, links);
    QFETCH(QStringList, rows);
    QJsonArray copies;
    for (int i = 0; i < links.size(); ++i) {
        // The identifiers are e0, e1 and so on, one for each link, so every copy can have an
        // answer of its own.
        const QString id = QString("e%1").arg(i);
        copies.append(copy(id, "Mediatheek", true, i + 1));
        const QString link = links.at(i);
        if (link == "fail")
            m_server->setJSON("/getItem.ashx|" + id, {}, 500);
        else
            m_server->setJSON(
                "/getItem.ashx|" + id,
                item(id, "6", link.isEmpty() ? "" : m_server->url() + "/files/" + link));
    }
    m_server->setJSON("/getBook.ashx|6", book("6", copies));
    m_server->setJSON("/getReviews.ashx|6", {{"bookid", "6"}, {"reviews", QJsonArray()}});
    TBXItemViewController *screen = openBook("6");
    QSignalSpy searched(screen, &TBXItemViewController::ebookSearchFinished);
    QTRY_COMPARE(searched.count(), 1);
    // Copies without a link and those whose request fails are asked as well, once each. A failure
    // is not tried again and does not stop the others.
    QCOMPARE(m_server->count("/getItem.ashx"), links.size()); // one request per copy
    QStringList shown;
    // Reads the rows strictly between the group's title and its closing row. Without a group the
    // two positions must leave nothing between them, so the list stays empty.
    for (int row = screen->ebooksHeaderCellRow() + 1; row < screen->ebooksFooterCellRow(); ++row)
        shown << screen->details().value(row)->textLabel()->text();
    QCOMPARE(shown, rows);
    QCOMPARE(titleRows(screen).contains("E-books"), !rows.isEmpty());
    QCOMPARE(screen->ebooks().size(), rows.size());
    if (!rows.isEmpty())
        QCOMPARE(screen->ebooksFooterCellRow(), int(screen->details().size()) - 1);
}

// A copy that was opened itself brings its own e-book, so there is no search through other copies
// and no availability group. The e-book title then comes at row 2, right after summary and
// information.
void TestDetail::ebookOfACopy()
{
    m_server->setJSON("/getItem.ashx|i7", item("i7", "70", m_server->url() + "/files/eigen.pdf"));
    m_server->setJSON("/getReviews.ashx|70", {{"bookid", "70"}, {"reviews", QJsonArray()}});
    auto *screen = open();
    screen->loadDataForItemid("i7");
    QTRY_VERIFY(screen->item());
    QCOMPARE(titleRows(screen), QStringList{"E-books"});
    QCOMPARE(screen->ebooksHeaderCellRow(), 2);
    QCOMPARE(screen->ebooks(), QList<QUrl>{QUrl(m_server->url() + "/files/eigen.pdf")});
    QTRY_COMPARE(screen->bookid(), QString("70"));
    QVERIFY(m_server->sentinel());
    QCOMPARE(m_server->count("/getItem.ashx"), 1); // no search over copies
}

// Follows one e-book from tap to application, then opens it again from a second screen. The second
// time must be served from the stored file, which shows in the missing overlay, the immediate
// signal and the single download at the server.
void TestDetail::ebookDownloadedOnceAndOffered()
{
    const QString link = m_server->url() + "/files/book.pdf";
    m_server->set("/files/book.pdf", {200, "%PDF-1.4 boek", "application/pdf"});
    m_server->setJSON("/getBook.ashx|77", book("77", {copy("k1", "M", true, 1)}));
    m_server->setJSON("/getItem.ashx|k1", item("k1", "77", link));
    m_server->setJSON("/getReviews.ashx|77", {{"bookid", "77"}, {"reviews", QJsonArray()}});
    TBXItemViewController *screen = openBook("77");
    QSignalSpy searched(screen, &TBXItemViewController::ebookSearchFinished);
    QTRY_COMPARE(searched.count(), 1);
    QSignalSpy ready(screen, &TBXItemViewController::ebookReady);

    const int row = screen->ebooksHeaderCellRow() + 1;
    screen->tableView()->activateRowAtIndexPath({0, row});
    // Checked before the event loop runs again, so the overlay has to be there as soon as the row
    // is activated.
    QVERIFY(TBXProgressOverlay::overlayOn(screen)); // while downloading
    QTRY_COMPARE(ready.count(), 1);
    QVERIFY(!TBXProgressOverlay::overlayOn(screen));
    // In the application's private folder, not in the shared temporary one.
    const QString path = TBXEbookFile::pathForLink(QUrl(link), "77");
    QCOMPARE(ready.at(0).at(0).toString(), path);
    QCOMPARE(QFileInfo(path).absolutePath(), TBXEbookFile::directory());
    QCOMPARE(ebookFileMode(TBXEbookFile::directory()), 0700);
    // TMPDIR points at this folder since init(), so a download written to the shared temporary
    // place, even in passing and left behind, would be found here.
    QVERIFY(QDir(m_tmp->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    TBXAlertController *sheet = TBXAlertController::currentAlert();
    QVERIFY(sheet);
    QCOMPARE(sheet->style(), TBXAlertController::ActionSheet);
    QVERIFY(sheet->triggerAction("Reader"));
    // The application gets the path of the stored file itself, the same one that ebookReady
    // reported.
    QCOMPARE(m_registry->launched, QStringList{"reader.desktop:" + path});

    // Again, also from a new screen: the stored file, no overlay, no request.
    auto *again = openBook("77");
    QSignalSpy searchedAgain(again, &TBXItemViewController::ebookSearchFinished);
    QTRY_COMPARE(searchedAgain.count(), 1);
    QSignalSpy readyAgain(again, &TBXItemViewController::ebookReady);
    again->tableView()->activateRowAtIndexPath({0, again->ebooksHeaderCellRow() + 1});
    // No wait here: with the file already stored, the signal must come within the call that
    // activates the row.
    QCOMPARE(readyAgain.count(), 1); // at once
    QVERIFY(!TBXProgressOverlay::overlayOn(again));
    QVERIFY(TBXAlertController::currentAlert());
    QVERIFY(m_server->sentinel());
    QCOMPARE(m_server->count("/files/book.pdf"), 1);
}

// A failed download must leave no file, offer nothing, and keep the link's query out of both the
// alert and the log. Such a query may carry a member's credentials.
void TestDetail::ebookErrorPageIsNotStored()
{
    const QString link = m_server->url() + "/files/book.pdf?auth=geheim";
    m_server->set("/files/book.pdf?auth=geheim", {404, "<html>Not found</html>", "text/html"});
    auto *screen = open();
    screen->loadDataFromOBSearch(nullptr); // no requests of its own
    QStringList logged;
    // Qt takes a plain function as message handler, so the lambda can capture nothing. It reaches
    // the local list through this static pointer, which is cleared again before the list goes out
    // of scope.
    static QStringList *sink = nullptr;
    sink = &logged;
    const auto previous
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
              if (sink)
                  sink->append(m);
          });
    screen->loadEbook(QUrl(link));
    QTRY_VERIFY(TBXAlertController::currentAlert());
    // Put back ahead of the checks, since a failing check returns from the function, and its own
    // output should go through the usual handler.
    qInstallMessageHandler(previous);
    sink = nullptr;
    TBXAlertController *alert = TBXAlertController::currentAlert();
    QCOMPARE(alert->title(), QString("Failed to open e-book"));
    QVERIFY(!alert->message().isEmpty());
    QVERIFY(!alert->message().contains("geheim"));
    QVERIFY(!TBXProgressOverlay::overlayOn(screen));
    QVERIFY(QDir(m_tmp->path()).entryList(QDir::Files).isEmpty());
    QVERIFY(QDir(TBXEbookFile::directory()).entryList(QDir::Files).isEmpty());
    // Exactly one line tells of the failure, and it may name neither the query's value nor its
    // key.
    const QStringList fails = logged.filter(QRegularExpression("^fail: "));
    QCOMPARE(fails.size(), 1);
    QVERIFY(!fails.first().contains("geheim"));
    QVERIFY(!fails.first().contains("auth="));
    QCOMPARE(m_registry->launched, QStringList{});
}

// A name is built as "downloaded.", the book id, a middle part and the link's last segment, joined
// by dots. Only the two ends are given here; the test leaves the middle open.
void TestDetail::ebookFileNamesStayInside_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("bookid");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::newRow("plain") << "http://h/files/book.pdf"
                           << "77"
                           << "downloaded.77."
                           << ".book.pdf";
    // The percent signs turn into underscores, so an encoded slash can never become a real one.
    // The first of the three dots in front is the joining dot.
    QTest::newRow("encoded separators") << "http://h/e/..%2F..%2Fx"
                                        << "1"
                                        << "downloaded.1."
                                        << "..._2F.._2Fx";
    // Slashes in the identifier become underscores: "../../etc" is kept as ".._.._etc", which is
    // an ordinary name and no longer a way up.
    QTest::newRow("book id with a path") << "http://h/e/b.pdf"
                                         << "../../etc"
                                         << "downloaded..._.._etc."
                                         << ".b.pdf";
    QTest::newRow("NUL and space") << "http://h/e/my%20bo%00ok.pdf"
                                   << "7"
                                   << "downloaded.7."
                                   << ".my_bo_00ok.pdf";
    // A part made of dots alone could mean a folder, so each dot is replaced: ".." gives "__", in
    // the identifier as well as in the segment.
    QTest::newRow("only dots") << "http://h/e/.."
                               << ".."
                               << "downloaded.__."
                               << ".__";
    // A link without a last segment still needs a name, so a fixed word takes its place.
    QTest::newRow("no segment") << "http://h/"
                                << "3"
                                << "downloaded.3."
                                << ".ebook";
    // The identifier is cut after 64 characters, whereas the segment keeps its end, so the ".pdf"
    // that tells the file's type survives.
    QTest::newRow("very long") << "http://h/e/" + QString(300, 'x') + ".pdf" << QString(300, '9')
                               << "downloaded." + QString(64, '9') + "."
                               << QString(60, 'x') + ".pdf";
}

void TestDetail::ebookFileNamesStayInside()
{
    QFETCH(QString, link);
    QFETCH(QString, bookid);
    QFETCH(QString, start);
    QFETCH(QString, end);
    const QUrl url(link);
    const QString file = TBXEbookFile::fileNameForLink(url, bookid);
    QVERIFY(!file.contains('/'));
    QVERIFY(!file.contains(QChar(0)));
    // Many file systems allow 255 bytes for a name; staying under 200 leaves room for a suffix.
    QVERIFY(file.size() < 200);
    const QString path = TBXEbookFile::pathForLink(url, bookid, m_tmp->path());
    // Compares the parent folder and not just the beginning of the path, so a file in a folder
    // further down would fail as well.
    QCOMPARE(QFileInfo(path).absoluteDir().absolutePath(), QDir(m_tmp->path()).absolutePath());
    QVERIFY2(file.startsWith(start), qPrintable(file));
    QVERIFY2(file.endsWith(end), qPrintable(file));
}

// Links of one title that end alike, or the same link of two titles, never
// share a file; each opens its own book.
void TestDetail::ebookNamesNeverCollide_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("secondBookid");
    // Three ways to look alike: the same last segment in another folder, links that differ only in
    // the query, and one link used by two titles. The first link always belongs to title 77.
    QTest::newRow("same last segment") << "/a/book.pdf"
                                       << "/b/book.pdf"
                                       << "77";
    QTest::newRow("query only") << "/get?id=1"
                                << "/get?id=2"
                                << "77";
    QTest::newRow("another title") << "/a/book.pdf"
                                   << "/a/book.pdf"
                                   << "78";
}

void TestDetail::ebookNamesNeverCollide()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, secondBookid);
    QVERIFY(TBXEbookFile::fileNameForLink(QUrl(m_server->url() + first), "77")
            != TBXEbookFile::fileNameForLink(QUrl(m_server->url() + second), secondBookid));

    // On screen: two links of one title (the test server's keys leave out
    // the query, so that row is told apart by its names alone).
    if (first.contains('?') || secondBookid != "77")
        return;
    m_server->set(first, {200, "%PDF-1.4 first", "application/pdf"});
    m_server->set(second, {200, "%PDF-1.4 second", "application/pdf"});
    // Both screens are opened with the same list entry, so the two downloads share a title and
    // differ in the link alone.
    auto *screen = open();
    screen->loadDataFromOBSearch(nullptr);
    QSignalSpy ready(screen, &TBXItemViewController::ebookReady);
    screen->loadEbook(QUrl(m_server->url() + first));
    QTRY_COMPARE(ready.count(), 1);
    // Closes the sheet that offers the first file, so that it does not stand in the way of the
    // second download.
    for (TBXAlertController *alert : TBXAlertController::visibleAlerts())
        alert->dismiss();
    auto *other = open();
    other->loadDataFromOBSearch(nullptr);
    QSignalSpy readyOther(other, &TBXItemViewController::ebookReady);
    other->loadEbook(QUrl(m_server->url() + second));
    QTRY_COMPARE(readyOther.count(), 1);
    const QString one = ready.at(0).at(0).toString();
    const QString two = readyOther.at(0).at(0).toString();
    QVERIFY(one != two);
    QFile a(one), b(two);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // Different paths alone would not be enough: each file must hold the bytes of its own link.
    QCOMPARE(a.readAll(), QByteArray("%PDF-1.4 first"));
    QCOMPARE(b.readAll(), QByteArray("%PDF-1.4 second"));
}

// A file the application did not write is never offered: one planted at the
// e-book's path (or left by an earlier run) is downloaded afresh over.
void TestDetail::ebookFoundButNotWrittenIsFetchedAgain()
{
    const QString link = m_server->url() + "/files/book.pdf";
    m_server->set("/files/book.pdf", {200, "%PDF-1.4 the school's", "application/pdf"});
    auto *screen = open();
    screen->loadDataFromOBSearch(nullptr);
    const QString path = TBXEbookFile::pathForLink(QUrl(link), screen->bookid());
    {
        // The inner block closes the file, so its bytes are on disk before the path is asked
        // about.
        QFile planted(path);
        QVERIFY(planted.open(QIODevice::WriteOnly));
        planted.write("planted");
    }
    // The file exists, but this run did not write it, so it does not count as downloaded.
    QVERIFY(TBXEbookFile::downloadedPath(QUrl(link), screen->bookid()).isEmpty());
    QSignalSpy ready(screen, &TBXItemViewController::ebookReady);
    screen->loadEbook(QUrl(link));
    QVERIFY(TBXProgressOverlay::overlayOn(screen)); // a download, not the planted file
    QTRY_COMPARE(ready.count(), 1);
    QCOMPARE(m_server->count("/files/book.pdf"), 1);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("%PDF-1.4 the school's"));
    // The same path counts now that the application has written it itself, so the refusal above
    // was not about the path.
    QCOMPARE(TBXEbookFile::downloadedPath(QUrl(link), screen->bookid()), path);

    // A link in its place is not followed either.
    QVERIFY(QFile::remove(path));
    // The path has just been accepted, so this shows that the entry is looked at again at each
    // question and a link is turned down even there. The target does not exist and need not.
    QVERIFY(QFile::link(m_tmp->filePath("elsewhere"), path));
    QVERIFY(TBXEbookFile::downloadedPath(QUrl(link), screen->bookid()).isEmpty());
}

// The e-books' folder is the application's own: made 0700, tightened when
// found wider, refused when something else stands there.
void TestDetail::ebookFolderIsPrivate()
{
    const QString folder = TBXEbookFile::directory();
    QVERIFY(!folder.isEmpty());
    const auto mode = ebookFileMode;
    QCOMPARE(mode(folder), 0700);
    // The folder above it must be private too, since whoever can write there could swap the inner
    // folder for another.
    QCOMPARE(mode(QFileInfo(folder).absolutePath()), 0700);
    // Widens the folder on purpose. The next call of directory() has to return the same path and
    // narrow it again as a side effect.
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    QCOMPARE(TBXEbookFile::directory(), folder);
    QCOMPARE(mode(folder), 0700);

    QVERIFY(QDir(folder).removeRecursively());
    // The link leads to a real folder that could be written to, so it is refused for being a link
    // and not because it would not work.
    QVERIFY(QFile::link(m_tmp->path(), folder));
    QVERIFY(TBXEbookFile::directory().isEmpty());
    // With no folder there is no path either; an empty result keeps the caller from writing
    // somewhere else.
    QVERIFY(TBXEbookFile::pathForLink(QUrl("http://h/b.pdf"), "1").isEmpty());
    // Removes the link and not the folder it leads to, so the next test can make the real folder
    // again.
    QVERIFY(QFile::remove(folder));
}

// What a link may do: only http and https are fetched, also after a
// redirect; a download has a size limit and the requests' deadline; a file
// no application takes is said so. Each ends with the overlay gone and one
// alert.
void TestDetail::ebookDownloadRules_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("offered");
    // An empty message means that the wording is not checked in this row. "offered" is true only
    // where the file does arrive and ebookReady is sent, even though no application takes it.
    QTest::newRow("file link") << "file:///etc/passwd" << QString() << false;
    QTest::newRow("redirect to a file") << "/files/redirect.pdf" << QString() << false;
    QTest::newRow("too large") << "/files/large.pdf"
                               << "The e-book is too large." << false;
    QTest::newRow("silent server") << "/files/silent.pdf"
                                   << "The request timed out." << false;
    QTest::newRow("no application") << "/files/book.pdf"
                                    << "No application was found to open this e-book." << true;
}

void TestDetail::ebookDownloadRules()
{
    QFETCH(QString, link);
    QFETCH(QString, message);
    QFETCH(bool, offered);
    m_server->set("/files/book.pdf", {200, "%PDF-1.4 boek", "application/pdf"});
    m_server->set("/files/redirect.pdf", {302, {}, "text/plain"});
    // Both the first address and the target of a redirect must be http or https; a download that
    // checked only the first would follow this one to a local file.
    m_server->setHeaders("/files/redirect.pdf", {{"Location", "file:///etc/passwd"}});
    m_server->set("/files/large.pdf", {200, QByteArray(4096, 'x'), "application/pdf"});
    m_server->hold("/files/silent.pdf");
    const qint64 maximum = TBXFileDownload::maximumBytes();
    const int deadline = TBXHTTPClient::shared().transferTimeout();
    // The limit and the deadline are shared by the whole process, so they are put back however
    // this function ends, also when a check returns early.
    const auto restore = qScopeGuard([maximum, deadline] {
        TBXFileDownload::setMaximumBytes(maximum);
        TBXHTTPClient::shared().setTransferTimeout(deadline);
    });
    // With 1024 bytes allowed, the 4096 of the large file are too many while the 13 of the
    // ordinary one pass.
    TBXFileDownload::setMaximumBytes(1024);
    TBXHTTPClient::shared().setTransferTimeout(300);
    // The only row in which the file arrives is also the one in which no application takes it, so
    // one column serves both purposes.
    m_registry->none = offered;

    const QUrl url(link.startsWith('/') ? m_server->url() + link : link);
    auto *screen = open();
    screen->loadDataFromOBSearch(nullptr);
    QSignalSpy ready(screen, &TBXItemViewController::ebookReady);
    screen->loadEbook(url);
    QTRY_VERIFY(TBXAlertController::currentAlert());
    TBXAlertController *alert = TBXAlertController::currentAlert();
    QCOMPARE(alert->title(), QString("Failed to open e-book"));
    if (!message.isEmpty())
        QCOMPARE(alert->message(), message);
    QVERIFY(!TBXProgressOverlay::overlayOn(screen));
    QCOMPARE(ready.count(), offered ? 1 : 0);
    QCOMPARE(m_registry->launched, QStringList{});
    // Where nothing was offered, nothing may be left behind either, not even a part of the large
    // file.
    if (!offered)
        QVERIFY(QDir(TBXEbookFile::directory()).entryList(QDir::Files).isEmpty());
    if (link.startsWith("file:"))
        QVERIFY(m_server->sentinel() && m_server->targets().filter("passwd").isEmpty());
    // Lets go of the request that was kept waiting in the silent row; in the other rows nothing
    // waits under this key.
    m_server->release("/files/silent.pdf");
}

// What assistive technology and the keyboard get of the screen, segment by
// segment, and of the copies at one place.
void TestDetail::accessibility()
{
    using namespace TBXAccessibilityWalk;
    // One place with three copies: one available, one lent out until a date, and one without a
    // date. They give the place row "1 of 3" and the copy rows their different texts.
    m_server->setJSON("/getBook.ashx|2",
                      book("2",
                           {copy("a", "Centrale bibliotheek", true, 1),
                            copy("b", "Centrale bibliotheek", false, 2, {}, "2026-12-24"),
                            copy("c", "Centrale bibliotheek", false, 3)}));
    m_server->setJSON("/getItem.ashx|a", item("a", "2", m_server->url() + "/files/boek.pdf"));
    m_server->setJSON(
        "/getReviews.ashx|2",
        {{"bookid", "2"},
         {"reviews",
          QJsonArray{review("Anna", 4, "Mooi."), review("Jan Lezer", 5, "Prachtig.", true)}}});
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    TBXItemViewController *screen = openBook("2");
    QSignalSpy searched(screen, &TBXItemViewController::ebookSearchFinished);
    QTRY_COMPARE(searched.count(), 1);
    // The search and the reviews finish independently, and both add rows, so the tree is read only
    // after both are there.
    QTRY_COMPARE(screen->reviews().size(), 2);

    // Details: every control named, Tab reaches each.
    TBX_VERIFY_ACCESSIBLE(m_window.get());
    TBX_VERIFY_TAB_REACHES_ALL(m_window.get());
    QStringList names;
    QHash<QString, QAccessible::Role> roles;
    // Roles are kept by name, so if two elements had the same name the later one would count.
    for (const Element &e : elements(m_window.get())) {
        names << e.name;
        roles.insert(e.name, e.role);
    }
    // Taken once while the Details segment is showing and used as the message of the checks below,
    // so a failure prints the tree it was about.
    const QString tree = dump(m_window.get());
    // The header says what the book is; the place row, the e-book row and the
    // button what they do.
    QVERIFY2(names.contains("De kleine Johannes, Frederik van Eeden"), qPrintable(tree));
    QVERIFY2(names.contains("Centrale bibliotheek, 1 of 3 available"), qPrintable(tree));
    QVERIFY2(names.contains("E-book boek.pdf"), qPrintable(tree));
    QCOMPARE(roles.value("Reserve"), QAccessible::PushButton);
    // The header is a named group around the button: a reader says the book
    // as focus enters the button when the screen opens.
    QCOMPARE(roles.value("De kleine Johannes, Frederik van Eeden"), QAccessible::Grouping);
    bool inHeader = false;
    // Climbs from the button towards the window until it meets a group with the book's name.
    // Finding both in the tree would not show that one contains the other.
    for (QAccessibleInterface *up = QAccessible::queryAccessibleInterface(screen->actionButton());
         up && !inHeader;
         up = up->parent())
        inHeader = up->role() == QAccessible::Grouping
                   && up->text(QAccessible::Name) == "De kleine Johannes, Frederik van Eeden";
    QVERIFY2(inHeader, qPrintable(tree));
    QCOMPARE(roles.value("Details"), QAccessible::PageTab);
    QCOMPARE(roles.value("Reviews"), QAccessible::PageTab);
    QAbstractButton *details = screen->segmentedView()->segmentControl()->segmentButton(0);
    QAbstractButton *reviews = screen->segmentedView()->segmentControl()->segmentButton(1);
    QVERIFY(QAccessible::queryAccessibleInterface(details)->state().selected);
    QVERIFY(!QAccessible::queryAccessibleInterface(reviews)->state().selected);

    // The action button's name follows its title.
    screen->setActionButtonColor(TBXPalette::tbx_green(), "Reserved", false);
    QCOMPARE(QAccessible::queryAccessibleInterface(screen->actionButton())->text(QAccessible::Name),
             QString("Reserved"));

    // Arrow right on the segments picks "Reviews": focus and the selected
    // state move with it (what a screen reader reads out; the announcement
    // itself needs a live accessibility bridge, which an offscreen run lacks).
    QSignalSpy toggled(reviews, &QAbstractButton::toggled);
    details->setFocus();
    QTest::keyClick(details, Qt::Key_Right);
    QCOMPARE(toggled.count(), 1);
    QVERIFY(reviews->hasFocus());
    QVERIFY(QAccessible::queryAccessibleInterface(reviews)->state().selected);
    QVERIFY(QAccessible::queryAccessibleInterface(reviews)->state().focused);
    QVERIFY(!QAccessible::queryAccessibleInterface(details)->state().selected);
    QTRY_VERIFY(!screen->isShowingDetails());
    // Three rows are the top row and two reviews.
    QTRY_COMPARE(screen->tableView()->numberOfRowsInSection(0), 3);

    // Reviews: the top row's button and the review rows, own review first.
    TBX_VERIFY_ACCESSIBLE(m_window.get());
    TBX_VERIFY_TAB_REACHES_ALL(m_window.get());
    names.clear();
    for (const Element &e : elements(m_window.get()))
        names << e.name;
    QVERIFY2(names.contains("Change Your Review"), qPrintable(dump(m_window.get())));
    // The member's own review was sent second but is shown first, so its text begins with number 1
    // and its five stars.
    const QString own = screen->reviews().value(0)->accessibilityText();
    QVERIFY2(own.startsWith("1., 5 of 5 stars, by Jan Lezer"), qPrintable(own));
    QVERIFY2(names.contains(own), qPrintable(dump(m_window.get())));

    // The copies at one place: each row says its number and state.
    QTest::keyClick(reviews, Qt::Key_Left);
    QTRY_VERIFY(screen->isShowingDetails());
    QTRY_COMPARE(screen->tableView()->numberOfRowsInSection(0), int(screen->details().size()));
    screen->tableView()->activateRowAtIndexPath({0, 3});
    auto *copies = qobject_cast<TBXAvailabilityViewController *>(m_nav->topViewController());
    QVERIFY(copies);
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    TBX_VERIFY_ACCESSIBLE(m_window.get());
    TBX_VERIFY_TAB_REACHES_ALL(m_window.get());
    names.clear();
    // Walks only the new screen, so a name left over from the one below cannot satisfy the checks.
    for (const Element &e : elements(copies))
        names << e.name;
    QVERIFY2(names.contains("Copy 1, Available"), qPrintable(dump(copies)));
    QVERIFY2(names.contains("Copy 3, Will not be loaned"), qPrintable(dump(copies)));
}

void TestDetail::segmentsAndRowHeights()
{
    // Two copies at two places, one of them with an e-book. The rows are then: summary 0,
    // information 1, title 2, places 3 and 4, closing 5, e-book title 6, e-book 7.
    m_server->setJSON(
        "/getBook.ashx|1",
        book("1", {copy("a", "Mediatheek", true, 1), copy("b", "Leercentrum", true, 1)}));
    m_server->setJSON("/getItem.ashx|a", item("a", "1", m_server->url() + "/files/boek.pdf"));
    m_server->setJSON("/getItem.ashx|b", item("b", "1", ""));
    m_server->setJSON("/getReviews.ashx|1",
                      {{"bookid", "1"}, {"reviews", QJsonArray{review("Anna", 4, "Mooi.")}}});
    TBXItemViewController *screen = openBook("1");
    QSignalSpy searched(screen, &TBXItemViewController::ebookSearchFinished);
    QTRY_COMPARE(searched.count(), 1);
    TBXTableView *table = screen->tableView();
    // Details: summary, information, title; 2 places; closing 11; e-book title measured;
    // the rows that open copies or an e-book are touch targets of 44 points or more.
    const int viewport = table->viewport()->width();
    // The expected height is the row's measured height plus one, but at least 44: a row measuring
    // 38 gets 44, one measuring 50 gets 51. The width is the viewport's, which may be less than
    // the window's.
    auto target = [&](int row) {
        return std::max<qreal>(44, screen->details().value(row)->heightForWidth(viewport) + 1);
    };
    QCOMPARE(screen->availabilityFooterCellRow(), 5);
    QCOMPARE(screen->heightForRowAtIndexPath(table, {0, 3}), target(3));
    QCOMPARE(screen->heightForRowAtIndexPath(table, {0, 4}), target(4));
    QCOMPARE(screen->heightForRowAtIndexPath(table, {0, 5}), 11.0);
    QCOMPARE(screen->ebooksHeaderCellRow(), 6);
    auto *summary = qobject_cast<TBXTitledTextCell *>(screen->details().value(0));
    QCOMPARE(screen->heightForRowAtIndexPath(table, {0, 0}),
             qreal(summary->heightForWidth(table->viewport()->width()) + 1));
    // The e-book title cannot be tapped, so it gets its measured height without the minimum of 44.
    QCOMPARE(screen->heightForRowAtIndexPath(table, {0, 6}),
             qreal(screen->details().value(6)->heightForWidth(table->viewport()->width()) + 1));
    QCOMPARE(screen->heightForRowAtIndexPath(table, {0, 7}), target(7));
    // Separators: rows 0 and 1 inset 15; from 2 on none; the last row 0.
    for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
        auto *cell = table->cellForRowAtIndexPath({0, row});
        // The table has widgets only for rows on or near the screen; the others have no cell to
        // look at and are passed over.
        if (!cell)
            continue;
        const QMargins inset = cell->separatorInset();
        if (row == table->numberOfRowsInSection(0) - 1)
            QCOMPARE(inset.left(), 0);
        else if (row <= 1)
            QCOMPARE(inset.left(), 15);
        else
            QCOMPARE(inset.right(), table->viewport()->width());
    }
    // The segment change reloads on the next turn, not at once.
    screen->segmentedView()->segmentControl()->segmentButton(1)->click();
    // Right after the click the table still counts the rows of Details; the two rows of Reviews,
    // the top row and one review, come only once the event loop has run.
    QCOMPARE(table->numberOfRowsInSection(0), int(screen->details().size()));
    QTRY_COMPARE(table->numberOfRowsInSection(0), 2);
    QCOMPARE(screen->heightForRowAtIndexPath(table, {0, 0}), 105.0);
    QVERIFY(screen->heightForRowAtIndexPath(table, {0, 1}) > 24);
}

QTEST_MAIN(TestDetail)
#include "tst_detail.moc"
