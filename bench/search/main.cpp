// bench-libs: tbx_discovery tbx_server
// bench-search: a public-library search of 317 hits at phone size, scrolled
// to the end in thirds of a screen, pages served by a local server.
//
// Figures: how many pages were asked (each must be asked once), and the
// median and worst main-thread CPU time per frame while scrolling (the wait
// for a page is not a frame).
#include "TBXCoverImageView.h"
#include "TBXHttpListener.h"
#include "TBXInterfaceIdiom.h"
#include "TBXPLSearchViewController.h"
#include "TBXSchool.h"
#include "TBXSession.h"
#include "TBXTableView.h"
#include "TBXTitledEmptyView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QThreadPool>
#include <QUrlQuery>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Builds canned JSON pages, serves them from a local listener and drives a real search screen
// against them. Listener, session and screen share one event loop in main, so pages arrive only
// while events are processed. Each turn of the scroll loop moves the table, runs events and
// renders, and the CPU time used becomes one entry in frames. At the bottom the loop waits for
// more hits before going on. The offsets noted by the request handler decide, with the final
// number of hits, the exit code.
constexpr int kWidth = 375;
constexpr int kHeight = 667;
constexpr int kTotal = 317;

// Only the difference between two readings on the same thread means anything. Time spent asleep or
// on other threads, such as the cover workers, is not in it.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Takes a copy because sorting would otherwise disturb the caller's order. An even number of
// values gives the mean of the middle two, so 2, 4, 6, 10 gives 5.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// The range is cut off at kTotal: offset 300 with max 50 gives the 17 hits 300 to 316, and an
// offset of 317 or more gives an empty list. Every item repeats the total in "count".
QByteArray page(int offset, int max)
{
    QJsonArray items;
    for (int i = offset; i < std::min(offset + max, kTotal); ++i) {
        items.append(
            QJsonObject{{"title", QStringLiteral("De ontdekking van de hemel, deel %1").arg(i)},
                        {"author", QStringLiteral("Mulisch, Harry %1").arg(i)},
                        {"cover_url", ""},
                        {"bookid", QString::number(i)},
                        {"category", "Roman"},
                        {"material", "Boek"},
                        {"genre", "Literatuur"},
                        {"isbn", "9789023400000"},
                        {"collation", QStringLiteral("%1 p.").arg(300 + i)},
                        {"summary", ""},
                        {"ob_url", QStringLiteral("https://bibliotheek.example/%1").arg(i)},
                        {"count", kTotal}});
    }
    return QJsonDocument(QJsonObject{{"items", items}}).toJson(QJsonDocument::Compact);
}

} // namespace

int main(int argc, char *argv[])
{
    // Must come before QApplication, which picks its platform plugin while it is constructed. A
    // value set by the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Phone);

    // Declared before the server because the handler keeps a reference to it; locals are destroyed
    // in reverse order, so the list outlives the handler.
    QList<int> offsets;
    TBXHttpListener server;
    server.setHandler(
        [&offsets](const TBXHttpListener::Request &request, TBXHttpListener::Respond respond) {
            const QUrl url(QString::fromLatin1(request.target));
            const QUrlQuery query(url);
            // A missing or unreadable number becomes 0, so a request without "maxrecords" gets an
            // empty page.
            const int offset = query.queryItemValue(QStringLiteral("offset")).toInt();
            const int max = query.queryItemValue(QStringLiteral("maxrecords")).toInt();
            offsets.append(offset);
            TBXHttpListener::Response response;
            response.body = page(offset, max);
            respond(response);
        });
    if (!server.listen()) {
        std::fprintf(stderr, "no server\n");
        return 1;
    }
    auto school = std::make_shared<TBXSchool>();
    // The port can be read only once listen() has succeeded, and the school must be in the session
    // before the screen starts its search.
    school->setUrl(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.port())));
    TBXSession::currentSession()->setSchool(school);

    TBXPLSearchViewController screen;
    screen.setSearchTerms(QStringLiteral("hemel"));
    screen.resize(kWidth, kHeight);
    screen.show();
    TBXTableView *table = screen.tableView();
    QImage frame(QSize(kWidth, kHeight), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> frames;

    // Returns as soon as the number of hits differs from had, or after 5 seconds without a change.
    // The caller has to compare the sizes again to tell the two apart. The last processEvents lets
    // the table react to the new hits before the next step.
    auto waitForPage = [&](qsizetype had) {
        QElapsedTimer wait;
        wait.start();
        while (screen.searchResults().size() == had && wait.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        QCoreApplication::processEvents();
    };
    waitForPage(0);

    const int viewport = table->viewport()->height();
    int y = 0;
    QElapsedTimer total;
    total.start();
    // A limit for the whole scroll, so that a list that never completes cannot hang the bench.
    while (total.elapsed() < 60000) {
        // Read before the frame on purpose: a page that arrives during the frame's own events then
        // already counts as a change, and waitForPage returns at once.
        const qsizetype had = screen.searchResults().size();
        // Worked out anew on each turn, since every page that arrives makes the content taller.
        // With a viewport of 600 and content of 1500, bottom is 900 and y goes 200, 400, 600, 800,
        // 900.
        const int bottom = std::max(0, table->contentHeight() - viewport);
        y = std::min(y + viewport / 3, bottom);
        const double cpuStart = threadCpuMs();
        table->setContentOffset(y);
        QCoreApplication::processEvents();
        screen.render(&frame);
        frames.push_back(threadCpuMs() - cpuStart);
        if (y >= bottom) {
            // Being at the bottom ends the run only if all hits were there before this frame;
            // otherwise this is just the end of the pages loaded so far.
            if (had >= kTotal)
                break;
            // The last rows asked for the next page; wait for it outside the frames.
            waitForPage(had);
            // Nothing came within the wait, so the loop gives up; the hits stay below kTotal and
            // the exit code is 1.
            if (screen.searchResults().size() == had)
                break;
        }
    }
    // Lets covers still being drawn on worker threads finish; the events run below then bring them
    // to the screen before the picture is taken.
    TBXCoverImageView::coverDrawingPool()->waitForDone();
    // TBX_SCREENSHOT=file.png keeps a picture of the screen as it ended.
    if (const QString shot = qEnvironmentVariable("TBX_SCREENSHOT"); !shot.isEmpty()) {
        QCoreApplication::processEvents();
        // Twice the pixels with a device pixel ratio of 2 keeps the layout at 375 x 667 points but
        // draws it at 750 x 1334 pixels.
        QImage picture(screen.size() * 2, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(2);
        screen.render(&picture);
        picture.save(shot);
    }

    // Offsets asked for twice collapse in the set: 0, 50, 50 gives 3 requests, 2 distinct ones and
    // so 1 duplicate.
    const QSet<int> distinct(offsets.begin(), offsets.end());
    const double worst = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
    std::printf("hits=%lld load_size=%u frames=%zu duplicate_pages=%lld\n",
                static_cast<long long>(screen.searchResults().size()),
                screen.loadSize(),
                frames.size(),
                static_cast<long long>(offsets.size() - distinct.size()));
    std::printf("search_pages=%lld search_median_frame_ms=%.2f search_worst_frame_ms=%.2f\n",
                static_cast<long long>(offsets.size()),
                median(frames),
                worst);
    return screen.searchResults().size() == kTotal && offsets.size() == distinct.size() ? 0 : 1;
}
