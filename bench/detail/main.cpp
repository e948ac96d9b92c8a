// bench-libs: tbx_catalogue tbx_server
// bench-detail: opening the item detail screen of a title with 3 places and
// 8 copies, at phone size, offscreen, against a stand-in school server that
// runs in the same process on a thread of its own (so its work is not
// counted as the screen's).
//
// Figures, medians over the runs (the worst frame is the worst of all runs):
//   detail_main_thread_ms   main-thread CPU time from pushViewController until
//                           the e-book group is shown and painted: building,
//                           filling and laying out the screen, without the
//                           time spent waiting for the network;
//   detail_worst_frame_ms   the longest stretch of main-thread CPU between two
//                           turns of the event loop (sampled every 2 ms)
//                           while the screen loads and the e-book search runs;
//   detail_first_content_ms wall time from pushViewController to the first
//                           paint that shows the filled Details segment.
//
// `bench-detail --screenshot DIR` measures nothing: it saves PNGs of the
// screen (Details top and bottom, Reviews, the copies at one place) at phone
// size and on a tablet's stacked pages into DIR, for looking at them.

#include "TBXAppContext.h"
#include "TBXApplicationRegistry.h"
#include "TBXAvailabilityViewController.h"
#include "TBXBookDetailSegmentHeader.h"
#include "TBXGenericListBook.h"
#include "TBXHttpListener.h"
#include "TBXInterfaceIdiom.h"
#include "TBXItemViewController.h"
#include "TBXJSONMapper.h"
#include "TBXNavAppearance.h"
#include "TBXNavigationController.h"
#include "TBXPalette.h"
#include "TBXSchool.h"
#include "TBXSegmentedControl.h"
#include "TBXSession.h"
#include "TBXStackedPagesController.h"
#include "TBXTableView.h"
#include "TBXTitledEmptyView.h"
#include "TBXUser.h"
#include "TBXViewController.h"
#include "TBXWindow.h"

#include "TBXBenchSupport.h"
#include <QAbstractButton>
#include <QApplication>
#include <QDir>

#include <QElapsedTimer>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// The loop in main() makes one run more and drops the first. With 15 figures the median is the
// eighth smallest.
constexpr int kRuns = 15;

// The fields that the book's reply and the copies' replies have in common; replies() adds the
// identifiers and whatever else each kind needs.
QJsonObject element()
{
    return {{"title", "Het verdriet van België"},
            {"author", "Claus, Hugo"},
            {"category", "Roman"},
            {"sisocode", "853.9"},
            {"material", "boek"},
            {"level", "bovenbouw"},
            {"genre", "oorlogsroman"},
            {"firstyear", "1983"},
            {"summary",
             "Louis Seynaeve groeit op in West-Vlaanderen in de jaren voor en tijdens de Tweede "
             "Wereldoorlog, tussen een moeder die collaboreert en een vader die drukker is. Een "
             "roman over verraad, taal en het worden van een schrijver."},
            {"cover", ""},
            {"cover_url", ""},
            {"stars", 38},
            {"num_ratings", 9}};
}

// The replies of the stand-in school, by path and identifier.
QHash<QString, QByteArray> replies()
{
    // A key is the path, a bar and the identifier, for example "/getItem.ashx|it-3". ServerThread
    // builds the same form from a request, so the two must change together.
    QHash<QString, QByteArray> out;
    const QStringList places = {"Centrale bibliotheek", "Mediatheek Noord", ""};
    QJsonArray copies;
    for (int i = 0; i < 8; ++i) {
        const QString id = QString("it-%1").arg(i);
        // The remainder by 3 deals the copies out over the places: 0, 3 and 6 go to the first, 1,
        // 4 and 7 to the second, 2 and 5 to the third. The second place's copies are the
        // unavailable ones, which leaves five of eight available.
        copies.append(QJsonObject{{"itemid", id},
                                  {"residence", places.at(i % 3)},
                                  {"location", i % 2 ? "Kast 3" : ""},
                                  {"available", i % 3 != 1},
                                  {"copynr", i + 1}});
        QJsonObject item = element();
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
            item.insert(k, "");
        item.insert("itemid", id);
        item.insert("bookid", "100");
        // Copies 0, 1 and 2 get a file, numbered 0, 1 and 0, so two copies share one link and the
        // e-book search meets a duplicate. The other five have none.
        item.insert("pdf", i < 3 ? QString("http://files.example/e/%1.pdf").arg(i % 2) : QString());
        out.insert("/getItem.ashx|" + id, QJsonDocument(item).toJson(QJsonDocument::Compact));
    }
    QJsonObject book = element();
    book.insert("bookid", "100");
    book.insert("country", "BE");
    // The book lists the copies by itemid, and each of those ids has its own getItem reply from
    // the loop above.
    book.insert("availability", copies);
    out.insert("/getBook.ashx|100", QJsonDocument(book).toJson(QJsonDocument::Compact));
    QJsonArray reviews;
    // The stars run 1, 2, 3, 4, 5, 1, and only the third review has isreviewer set. The day is a
    // fixed zero plus one digit, so the dates stay well formed up to nine reviews.
    for (int i = 0; i < 6; ++i)
        reviews.append(QJsonObject{{"isreviewer", i == 2},
                                   {"name", QString("Lezer %1").arg(i)},
                                   {"reviewdate", "2026-10-0" + QString::number(i + 1)},
                                   {"stars", 1 + i % 5},
                                   {"review", "Een indrukwekkend boek dat je niet snel vergeet."}});
    out.insert("/getReviews.ashx|100",
               QJsonDocument(QJsonObject{{"bookid", "100"}, {"reviews", reviews}})
                   .toJson(QJsonDocument::Compact));
    return out;
}

// Answers requests from the table made by replies(), on its own thread. The port is the one value
// shared with the main thread, hence atomic; it stays 0 until the listener accepts connections.
class ServerThread : public QThread
{
public:
    std::atomic<int> port{0};

protected:
    void run() override
    {
        // The table and the listener are made inside run(), so they belong to this thread and last
        // until exec() returns. The handler refers to the table, which is declared first and
        // therefore outlives the listener.
        const QHash<QString, QByteArray> answers = replies();
        TBXHttpListener listener;
        listener.setHandler(
            [&answers](const TBXHttpListener::Request &request, TBXHttpListener::Respond respond) {
                const QUrl url(QString::fromUtf8(request.target));
                const QUrlQuery query(url);
                QString key = url.path();
                // A target of "/getBook.ashx?bookid=100" becomes "/getBook.ashx|100". A request
                // with both identifiers would get both appended, bookid first, and match no entry.
                for (const char *name : {"bookid", "itemid"}) {
                    if (query.hasQueryItem(name))
                        key += "|" + query.queryItemValue(name);
                }
                TBXHttpListener::Response response;
                response.body = answers.value(key);
                // An unknown key gives an empty body, which is answered with 404.
                response.status = response.body.isEmpty() ? 404 : 200;
                respond(response);
            });
        if (!listener.listen())
            return;
        // Published only after listen() succeeded, because main() builds the school's URL as soon
        // as it sees a port other than 0.
        port = listener.port();
        exec();
    }
};

bool save(QWidget *window, const QString &dir, const QString &name)
{
    // Lets pending layout and paint events run first, so that the picture shows the current state.
    // The ".png" suffix added below also selects the image format.
    QCoreApplication::processEvents();
    const QString file = QDir(dir).filePath(name + QStringLiteral(".png"));
    const bool saved = window->grab().save(file);
    std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(file));
    return saved;
}

// The screen at one device kind: Details (top, then scrolled to the end),
// Reviews, and the copies at the first place.
bool screenshots(const std::shared_ptr<TBXGenericListBook> &row, bool pad, const QString &dir)
{
    // The idiom is one setting for the whole process, so it is set before the window and the
    // screens are built. The second call, for the tablet, switches it again.
    TBXInterfaceIdiom::setCurrent(pad ? TBXInterfaceIdiom::Pad : TBXInterfaceIdiom::Phone);
    const QString kind = pad ? QStringLiteral("tablet") : QStringLiteral("phone");
    TBXWindow window;
    auto *root = new TBXScreen;
    root->setTitle(QStringLiteral("Search"));
    TBXStackedPagesController *pages = nullptr;
    TBXNavigationController *nav = nullptr;
    if (pad) {
        window.resize(1024, 768);
        nav = new TBXNavigationController(root);
        pages = new TBXStackedPagesController(nav);
        window.setRootViewController(pages);
    } else {
        window.resize(375, 667);
        nav = new TBXNavigationController(root);
        window.setRootViewController(nav);
    }
    window.show();
    QCoreApplication::processEvents();

    auto *screen = new TBXItemViewController;
    screen->setGenericListItem(row);
    screen->setActionButtonTitle(QStringLiteral("Reserve"));
    screen->setActionButtonColor(TBXPalette::tbx_magenta());
    // The push starts from the root screen and not from a particular container, so the same line
    // serves the phone's navigation and the tablet's stacked pages.
    TBXViewController::pushViewController(root, screen, true);
    screen->loadDataForBookid(QStringLiteral("100"));
    bool searched = false;
    QObject::connect(
        screen, &TBXItemViewController::ebookSearchFinished, [&searched] { searched = true; });
    // Both conditions are needed: the signal tells of the e-book search only, while the Reviews
    // picture needs the reviews' own reply. After ten seconds without both, no picture is taken.
    if (!TBXBench::waitFor([&] { return searched && !screen->reviews().isEmpty(); }))
        return false;
    // Let the pushes' slides finish.
    QElapsedTimer settle;
    settle.start();
    // Used as a pause that keeps the event loop turning; a sleep would hold up the slides it is
    // meant to wait for.
    TBXBench::waitFor([&] { return settle.elapsed() > 600; });
    bool ok = save(&window, dir, QStringLiteral("detail-%1-details").arg(kind));
    TBXTableView *table = screen->tableView();
    // Scrolls without animation, so the picture taken next already shows the last row.
    table->scrollToRowAtIndexPath(
        {0, table->numberOfRowsInSection(0) - 1}, TBXTableView::ScrollPosition::Bottom, false);
    // The save stands before "&& ok", so an earlier failure does not skip this picture, yet still
    // makes the result false.
    ok = save(&window, dir, QStringLiteral("detail-%1-details-end").arg(kind)) && ok;
    table->setContentOffset(0);
    // Button 1 is Reviews and button 0 is Details. Clicking takes the route a user's tap would,
    // and the wait lasts until the screen itself reports the change.
    screen->segmentedView()->segmentControl()->segmentButton(1)->click();
    TBXBench::waitFor([&] { return !screen->isShowingDetails(); });
    ok = save(&window, dir, QStringLiteral("detail-%1-reviews").arg(kind)) && ok;
    screen->segmentedView()->segmentControl()->segmentButton(0)->click();
    TBXBench::waitFor([&] { return screen->isShowingDetails(); });
    // The fourth row of the first section opens the copies. The index relies on the order of the
    // rows in the Details segment, which must be showing again by now.
    table->activateRowAtIndexPath({0, 3});
    settle.restart();
    TBXBench::waitFor([&] { return settle.elapsed() > 600; });
    ok = save(&window, dir, QStringLiteral("detail-%1-copies").arg(kind)) && ok;
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is made, since its constructor loads the platform plugin. A value
    // already in the environment is kept, so the screen can also be watched on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TBXNavAppearance::setAnimationDuration(0);

    ServerThread server;
    server.start();
    // The server's thread picks the port while it starts, and the URL below cannot be built
    // without it.
    while (server.port == 0)
        QThread::msleep(1);
    auto school = std::make_shared<TBXSchool>();
    school->setUrl(QUrl(QString("http://127.0.0.1:%1").arg(server.port.load())));
    TBXSession::currentSession()->setSchool(school);
    // Requests go out only for a signed-in member.
    auto member = std::make_shared<TBXUser>();
    member->setUserid(QStringLiteral("bench"));
    member->setAuth(QStringLiteral("bench-token"));
    TBXSession::currentSession()->setUser(member);

    TBXError error;
    // Stands for a row of a search result: it has the title, the author and the identifier, while
    // the copies and the summary arrive with the book's reply.
    const auto row = TBXJSONMapper::modelOfClass<TBXGenericListBook>(
        QJsonObject{{"title", "Het verdriet van België"},
                    {"author", "Claus, Hugo"},
                    {"cover_url", ""},
                    {"bookid", "100"}},
        error);

    const QStringList args = app.arguments();
    // indexOf gives -1 when the option is absent, and position 0 is the program's name, so only a
    // position above 0 selects the screenshot mode.
    const qsizetype shot = args.indexOf(QStringLiteral("--screenshot"));
    if (shot > 0) {
        // Without a directory after the option, the pictures go into the current one.
        const QString dir = args.value(shot + 1, QStringLiteral("."));
        QDir().mkpath(dir);
        // The tablet's pictures are taken only when all of the phone's were saved.
        const bool ok = screenshots(row, false, dir) && screenshots(row, true, dir);
        // quit() ends the thread's event loop and wait() lets run() finish; a QThread object must
        // not be destroyed while its thread still runs.
        server.quit();
        server.wait();
        return ok ? 0 : 1;
    }

    TBXWindow window;
    window.resize(375, 667);
    // An empty screen stays at the bottom of the stack, so every run pushes onto the same state
    // and pops back to it.
    auto *nav = new TBXNavigationController(new TBXScreen);
    window.setRootViewController(nav);
    window.show();
    // Shows and lays out the window now, so that this work does not count towards the first run.
    QCoreApplication::processEvents();

    std::vector<double> mainThread, firstContent, worstFrames;
    for (int run = 0; run < kRuns + 1; ++run) { // the first run warms caches
        QElapsedTimer wall;
        TBXBench::CpuSampler sampler;
        wall.start();
        // Both clocks start before the screen is constructed, because building it is part of what
        // is measured.
        sampler.start();
        auto *screen = new TBXItemViewController;
        screen->setGenericListItem(row);
        screen->setActionButtonTitle("Reserve");
        screen->setActionButtonColor(TBXPalette::tbx_magenta());
        nav->pushViewController(screen, true);
        screen->loadDataForBookid("100");

        // Below zero means that no filled paint has been seen yet, so only the first one sets the
        // time.
        double contentMs = -1;
        bool searchDone = false;
        // Set by a paint that comes after the search's signal, not by the signal itself: the run
        // ends when the result has reached the display, not merely when it is known.
        bool donePainted = false;
        TBXBench::PaintWatch watch;
        // The filter sees a paint event before the viewport handles it, so the time taken is that
        // of the paint's beginning.
        watch.onPaint = [&] {
            if (contentMs < 0 && screen->book())
                contentMs = double(wall.nsecsElapsed()) / 1e6;
            if (searchDone)
                donePainted = true;
        };
        // The table's rows are painted on its viewport, so the paint events to watch arrive there
        // and not at the table.
        screen->tableView()->viewport()->installEventFilter(&watch);
        QObject::connect(
            screen, &TBXItemViewController::ebookSearchFinished, [&] { searchDone = true; });
        QElapsedTimer limit;
        limit.start();
        // Waits for the signal, a paint after it and a filled first paint, with the same ten
        // seconds' limit as waitFor(). Unlike waitFor(), it adds no further round of events at the
        // end, which would count as the screen's work.
        while (!(searchDone && donePainted && contentMs >= 0) && limit.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        // Stopped before the screen is popped, so that taking it down is not counted.
        const TBXBench::CpuSampler::Figures figures = sampler.stop();
        if (!searchDone) {
            std::fprintf(stderr, "bench-detail: the screen did not finish loading\n");
            return 1;
        }
        screen->tableView()->viewport()->removeEventFilter(&watch);
        if (run > 0) {
            mainThread.push_back(figures.cpuMs);
            firstContent.push_back(contentMs);
            worstFrames.push_back(figures.worstFrameMs);
        }
        nav->popViewController(false);
        // Deletions put off with deleteLater are not carried out by a plain processEvents() here,
        // as main() has not entered exec(). Sending them by hand clears what the pop left behind
        // before the next run's clocks start.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    server.quit();
    server.wait();

    // The worst frame printed here is the largest of all runs, so one slow run shows; the line
    // after it gives the median, which tells whether that run was an exception. Each completed run
    // adds one figure to every list, so none is empty.
    std::printf(
        "detail_main_thread_ms=%.2f detail_worst_frame_ms=%.2f detail_first_content_ms=%.2f\n",
        TBXBench::median(mainThread),
        *std::max_element(worstFrames.begin(), worstFrames.end()),
        TBXBench::median(firstContent));
    std::printf(
        "(%d runs; median worst frame %.2f ms; goal: main thread under 30 ms, no frame over "
        "16 ms)\n",
        kRuns,
        TBXBench::median(worstFrames));
    return 0;
}
