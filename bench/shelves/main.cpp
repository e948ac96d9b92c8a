// bench-libs: tbx_discovery tbx_server
// bench-shelves: the Featured tab at phone size with 6 shelves of 40 books
// without cover addresses (every cover is drawn), served by a local server.
//
// Figures (main-thread CPU time): the first frame with shelves; median and
// worst frame while the tab scrolls down and up in thirds of a screen and
// while each shelf is dragged sideways by synthetic mouse events (and comes
// to rest); the most item widgets alive at once against the items on screen.
#include "TBXCollectionTableView.h"
#include "TBXCollectionView.h"
#include "TBXCoverImageView.h"
#include "TBXFeaturedRootViewController.h"
#include "TBXHttpListener.h"
#include "TBXInterfaceIdiom.h"
#include "TBXSchool.h"
#include "TBXSession.h"
#include "TBXTableView.h"
#include "TBXUser.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// Answers every request with one prepared JSON reply and drives the real Featured tab through
// three stages: loading, scrolling the table of shelves, and dragging each shelf sideways. Loading
// is summed up in firstCpu; the other two stages go through the oneFrame lambda, which runs a
// step, handles events, renders and records the cost in frames. The stages share one table and one
// Frames record, and the later ones need the shelves to have loaded.
constexpr int kWidth = 375;
constexpr int kHeight = 667;
constexpr int kShelves = 6;
constexpr int kBooks = 40;

// CPU time of the calling thread, so sleeping and the work of the cover threads are left out.
// Readings are useful only as differences.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Works on its own copy, so the caller's frames stay in the order they were taken. For an even
// count it averages the two middle values.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// The counter n runs on across the shelves, so book ids go from 0 to 239 without repeats. The
// three title words follow from n: book 13 takes words 1, 10 and 6, "gouden brief oorlog". Titles
// come round again after 12 books, but the number in the author's name keeps each pair of title
// and author unique.
QByteArray featuredReply()
{
    const QStringList words{"Het",
                            "gouden",
                            "ei",
                            "verdriet",
                            "van",
                            "koning",
                            "oorlog",
                            "kruistocht",
                            "geheime",
                            "dagboek",
                            "brief",
                            "avonden"};
    QJsonArray lists;
    int n = 0;
    for (int s = 0; s < kShelves; ++s) {
        QJsonArray items;
        for (int i = 0; i < kBooks; ++i, ++n) {
            const QString title = words.at(n % words.size()) + QLatin1Char(' ')
                                  + words.at((n * 7 + 3) % words.size()) + QLatin1Char(' ')
                                  + words.at((n * 5 + 1) % words.size());
            items.append(QJsonObject{{"title", title},
                                     {"author", QStringLiteral("Schrijver, Jan %1").arg(n)},
                                     {"cover_url", ""},
                                     {"bookid", QString::number(n)}});
        }
        lists.append(
            QJsonObject{{"title", QStringLiteral("Plank %1").arg(s + 1)}, {"items", items}});
    }
    return QJsonDocument(QJsonObject{{"lists", lists}}).toJson(QJsonDocument::Compact);
}

// Filled by oneFrame alone: one cpu entry for each frame, and the two maxima taken over the same
// frames.
struct Frames
{
    std::vector<double> cpu;
    int maxWidgets = 0;
    int maxVisible = 0;
};

// Adds up the visible cells of all strips below the shelves table, at any depth. isVisibleTo looks
// only at whether a widget is hidden, not at whether it lies inside the viewport, so a strip
// scrolled out of view but not hidden still counts.
int visibleItems(TBXCollectionTableView *shelves)
{
    int n = 0;
    for (TBXCollectionView *strip : shelves->findChildren<TBXCollectionView *>()) {
        if (strip->isVisibleTo(shelves))
            n += int(strip->visibleCells().size());
    }
    return n;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Phone);

    // Built once before any clock starts, so no frame pays for making the JSON. The handler holds
    // it by reference, which works because it is declared before the server and outlives it.
    const QByteArray reply = featuredReply();
    TBXHttpListener server;
    server.setHandler([&reply](const TBXHttpListener::Request &, TBXHttpListener::Respond respond) {
        TBXHttpListener::Response response;
        response.body = reply;
        respond(response);
    });
    if (!server.listen()) {
        std::fprintf(stderr, "no server\n");
        return 1;
    }
    auto school = std::make_shared<TBXSchool>();
    school->setUrl(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.port())));
    TBXSession::currentSession()->setSchool(school);
    // School and user both have to be in the session before the tab is made, since the tab is
    // timed from its construction onwards.
    auto user = std::make_shared<TBXUser>();
    user->setUserid(QStringLiteral("bench"));
    user->setAuth(QStringLiteral("bench"));
    TBXSession::currentSession()->setUser(user);

    QImage frame(QSize(kWidth, kHeight), QImage::Format_ARGB32_Premultiplied);
    Frames frames;

    // First frame: from making the tab to a rendered screen with shelves
    // (the wait for the reply is not main-thread time).
    double firstCpu = 0;
    double start = threadCpuMs();
    TBXFeaturedRootViewController root(TBXFeaturedRootViewController::defaultAttributes());
    root.resize(kWidth, kHeight);
    root.show();
    firstCpu += threadCpuMs() - start;
    TBXCollectionTableView *shelves = nullptr;
    QElapsedTimer wait;
    wait.start();
    // The shelves pointer is fetched again on each turn because it can still be null early on. The
    // loop ends when section 0 has all 6 rows, or after 10 seconds; only the event handling is
    // added to firstCpu, not the checks.
    while (wait.elapsed() < 10000) {
        start = threadCpuMs();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        firstCpu += threadCpuMs() - start;
        shelves = root.collectionTableView();
        if (shelves && shelves->tableView()->numberOfRowsInSection(0) == kShelves)
            break;
    }
    // Repeats the loop's test to tell success from a timeout. Past this point shelves is not null,
    // which everything below relies on.
    if (!shelves || shelves->tableView()->numberOfRowsInSection(0) != kShelves) {
        std::fprintf(stderr, "shelves did not load\n");
        return 1;
    }
    // Last part of the first frame: pending layout and the actual painting. It goes into firstCpu
    // only and is not an entry in frames.
    start = threadCpuMs();
    QCoreApplication::processEvents();
    root.render(&frame);
    firstCpu += threadCpuMs() - start;

    // The reading is taken before the widgets are counted, so the search through the child widgets
    // costs the frame nothing. The step runs inside the measured time, together with the events it
    // causes.
    auto oneFrame = [&](const std::function<void()> &step) {
        const double cpuStart = threadCpuMs();
        step();
        QCoreApplication::processEvents();
        root.render(&frame);
        frames.cpu.push_back(threadCpuMs() - cpuStart);
        frames.maxWidgets = std::max(frames.maxWidgets, shelves->numberOfItemWidgets());
        frames.maxVisible = std::max(frames.maxVisible, visibleItems(shelves));
    };

    // Down and up in thirds of a screen.
    TBXTableView *table = shelves->tableView();
    const int viewport = table->viewport()->height();
    const int bottom = std::max(0, table->contentHeight() - viewport);
    // The target is clamped and the end is tested after the frame, so the bottom itself is always
    // drawn: with a viewport of 600 and a bottom of 1000 the targets are 0, 200, 400, 600, 800,
    // 1000. Content that fits on the screen still gives one frame.
    for (int y = 0;; y += viewport / 3) {
        const int target = std::min(y, bottom);
        oneFrame([&] { table->setContentOffset(target); });
        if (target >= bottom)
            break;
    }
    // Begins at the bottom again, so that position is measured twice, then mirrors the way down
    // and ends exactly at 0.
    for (int y = bottom;; y -= viewport / 3) {
        const int target = std::max(y, 0);
        oneFrame([&] { table->setContentOffset(target); });
        if (target <= 0)
            break;
    }

    // Each shelf dragged sideways: 20 moves of 15 points every 16 ms, a
    // flick at the end, then frames until the strip has come to rest.
    ulong clock = 100000;
    // The clock above is not reset between shelves, so event timestamps never run backwards.
    for (int s = 0; s < kShelves; ++s) {
        // A shelf is a row of the table but a section of the collection, hence s in both calls.
        // The row has to be brought on screen and laid out first, because its strip may not exist
        // before that.
        table->scrollToRowAtIndexPath(TBXIndexPath(0, s), TBXTableView::ScrollPosition::Top);
        QCoreApplication::processEvents();
        TBXCollectionView *strip = shelves->collectionViewForSection(s);
        // A shelf without a strip is passed over and adds no frames.
        if (!strip)
            continue;
        const int y = 80;
        // Starts at x = 335; 20 moves of 15 points end at x = 35, so the pointer stays within the
        // 375-point width throughout.
        QPoint pos(kWidth - 40, y);
        // buttons is the state after the event: left held for press and moves, none for the
        // release. pos and clock are captured by reference, so each call sends their current
        // values.
        auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
            QMouseEvent event(type,
                              QPointF(pos),
                              QPointF(strip->mapTo(strip->window(), pos)),
                              QPointF(strip->mapToGlobal(pos)),
                              Qt::LeftButton,
                              buttons,
                              Qt::NoModifier);
            // Timestamps come from the made-up clock, so a speed derived from them is 15 points
            // per 16 ms however long a frame really takes.
            event.setTimestamp(clock);
            // sendEvent delivers at once instead of queueing, so the strip's handling falls inside
            // the frame being measured.
            QApplication::sendEvent(strip, &event);
        };
        oneFrame([&] { send(QEvent::MouseButtonPress, Qt::LeftButton); });
        for (int i = 0; i < 20; ++i) {
            clock += 16;
            pos.rx() -= 15;
            oneFrame([&] { send(QEvent::MouseMove, Qt::LeftButton); });
        }
        clock += 16;
        oneFrame([&] { send(QEvent::MouseButtonRelease, Qt::NoButton); });
        QElapsedTimer settle;
        settle.start();
        // Polls until the strip says it has stopped, for at most 3 seconds, so one that keeps
        // moving cannot hold up the bench.
        while (strip->isScrolling() && settle.elapsed() < 3000) {
            QElapsedTimer tick;
            tick.start();
            // The step is empty because the strip now moves by itself. The loop below fills the
            // rest of the 16 ms: after a frame of 5 ms, about 11 ms are left for events outside
            // the measured time.
            oneFrame([] {});
            while (tick.elapsed() < 16)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents,
                                                16 - int(tick.elapsed()));
        }
    }
    // The cover counts printed below are read only after the queued drawings have run.
    TBXCoverImageView::coverDrawingPool()->waitForDone();
    // TBX_SCREENSHOT=file.png keeps a picture of the tab as it ended.
    if (const QString shot = qEnvironmentVariable("TBX_SCREENSHOT"); !shot.isEmpty()) {
        // The picture shows the top of the tab, not the last shelf that was dragged.
        table->setContentOffset(0);
        QCoreApplication::processEvents();
        QImage picture(root.size() * 2, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(2);
        root.render(&picture);
        picture.save(shot);
    }

    // Needs no check for an empty list: the scrolls down and up each record at least one frame.
    const double worst = *std::max_element(frames.cpu.begin(), frames.cpu.end());
    std::printf(
        "frames=%zu visible_items_max=%d covers_drawn_off_main_thread=%llu "
        "covers_drawn_on_main_thread=%llu\n",
        frames.cpu.size(),
        frames.maxVisible,
        static_cast<unsigned long long>(TBXCoverImageView::generatedCoversDrawnOffMainThread()),
        static_cast<unsigned long long>(TBXCoverImageView::generatedCoversDrawnOnMainThread()));
    std::printf("shelves_first_frame_ms=%.2f shelves_median_frame_ms=%.2f "
                "shelves_worst_frame_ms=%.2f shelves_live_item_widgets=%d\n",
                firstCpu,
                median(frames.cpu),
                worst,
                frames.maxWidgets);
    return 0;
}
