// bench-table: a plain table of book rows at phone size, offscreen.
//
// Figures: time to the first full frame; median and worst time per frame
// while scrolling from top to bottom in steps of a third of the screen; the
// most row widgets alive at once against the rows on screen; how much the
// process grows from 100 to 10,000 rows; and the median time to draw one
// generated 55 x 80 point cover at scale 2 (drawn off the main thread).

#include "TBXCoverDrawing.h"
#include "TBXCoverImageView.h"
#include "TBXGenericListItem.h"
#include "TBXListItemCell.h"
#include "TBXTableView.h"
#include "TBXTableViewDataSource.h"
#include "TBXTableViewDelegate.h"
#include "TBXTransform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QThreadPool>
#include <QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// The screen size shared by the warm-up table, both measured tables and the image the frames are
// rendered into, so the timings all refer to the same number of pixels.
constexpr int kPhoneWidth = 375;
constexpr int kPhoneHeight = 667;

// One generated row. The record is shared because setCover takes the pointer itself, while the
// rating figures are plain values that the cell receives one by one.
struct BookRow
{
    std::shared_ptr<TBXGenericListItem> record;
    float stars;
    quint32 numRatings;
};

// makeBooks turns the first character of a drawn word into a capital, so no entry here may be
// empty.
const QStringList kWords = {
    QStringLiteral("het"),
    QStringLiteral("verdriet"),
    QStringLiteral("van"),
    QStringLiteral("de"),
    QStringLiteral("avonden"),
    QStringLiteral("gouden"),
    QStringLiteral("ei"),
    QStringLiteral("oorlog"),
    QStringLiteral("terpentijn"),
    QStringLiteral("koning"),
    QStringLiteral("katoren"),
    QStringLiteral("kruistocht"),
    QStringLiteral("in"),
    QStringLiteral("spijkerbroek"),
    QStringLiteral("geheime"),
    QStringLiteral("dagboek"),
    QStringLiteral("brief"),
    QStringLiteral("voor"),
};
const QStringList kSurnames = {QStringLiteral("Reve"),
                               QStringLiteral("Krabbé"),
                               QStringLiteral("Hertmans"),
                               QStringLiteral("Beckman"),
                               QStringLiteral("Terlouw"),
                               QStringLiteral("Dragt"),
                               QStringLiteral("Berg"),
                               QStringLiteral("Schmidt")};
const QStringList kGiven = {QStringLiteral("Gerard"),
                            QStringLiteral("Tim"),
                            QStringLiteral("Stefan"),
                            QStringLiteral("Thea"),
                            QStringLiteral("Jan"),
                            QStringLiteral("Tonke"),
                            QStringLiteral("Piet van der"),
                            QStringLiteral("Annie M.G.")};

// Builds the same books on each run, since the seed is fixed and the count only decides where the
// loop stops. The first 100 books of a list of 10,000 therefore match the list of 100, which keeps
// the memory readings and timings comparable between runs.
std::vector<BookRow> makeBooks(int count)
{
    std::vector<BookRow> books;
    books.reserve(size_t(count));
    quint32 seed = 12345;
    // A linear congruential generator; the unsigned 32-bit product wraps on overflow, which is
    // part of the method. The shift drops the lowest 8 bits, whose pattern repeats after few
    // steps, and the mask leaves a value from 0 to 65535.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xffff;
    };
    for (int i = 0; i < count; ++i) {
        // Long enough to wrap onto two lines beside the cover.
        QStringList words;
        // Gives 5 to 8 words, so the first() below has a word to work on.
        const int wordCount = 5 + int(next() % 4);
        for (int w = 0; w < wordCount; ++w)
            words.append(kWords.at(int(next() % kWords.size())));
        words.first()[0] = words.first()[0].toUpper();
        auto record = std::make_shared<TBXGenericListItem>();
        // The row number makes each title distinct even when the same words are drawn twice. arg()
        // works on the short literal alone, before the words are joined to it.
        record->setTitle(words.join(QLatin1Char(' ')) + QStringLiteral(" %1").arg(i));
        record->setAuthor(kSurnames.at(int(next() % kSurnames.size())) + QStringLiteral(", ")
                          + kGiven.at(int(next() % kGiven.size())));
        // About a quarter of the books get no ratings through the first draw; the others get 0 to
        // 49. The second draw happens only for those others, so changing this condition shifts all
        // values that follow.
        const quint32 ratings = next() % 4 == 0 ? 0 : next() % 50;
        // The stars run from 0.0 to 4.9 in tenths: a draw of 137 leaves 37 and becomes 3.7.
        books.push_back({std::move(record), float(next() % 50) / 10.0f, ratings});
    }
    return books;
}

// Serves the rows as both data source and delegate. The table is handed a bare pointer to it, so
// in main each source is declared before its table and is destroyed after it.
class BookSource : public TBXTableViewDataSource, public TBXTableViewDelegate
{
public:
    std::vector<BookRow> books;

    int numberOfRowsInSection(TBXTableView *, int) override { return int(books.size()); }
    TBXTableViewCell *cellForRowAtIndexPath(TBXTableView *table, const TBXIndexPath &path) override
    {
        // The cast is unchecked: the identifier "item" must have been registered with
        // TBXListItemCell before the table asks for its first row.
        auto *cell = static_cast<TBXListItemCell *>(
            table->dequeueReusableCellWithIdentifier(QStringLiteral("item")));
        const BookRow &book = books[size_t(path.row())];
        // A dequeued cell may have shown another book before, so each value is set again for each
        // row, also when it is the same for all rows, like the label text. A value set only under
        // a condition could leave the previous book's on screen.
        cell->resetCoverConstraint();
        cell->setTitle(book.record->title());
        cell->setAuthor(book.record->author());
        cell->setCover(book.record);
        cell->setStarRating(book.stars);
        cell->setShowRating(true);
        cell->setNumRatings(book.numRatings);
        cell->accessoryLabel()->setText(QStringLiteral("Available"));
        return cell;
    }
};

// Resident memory of this process, read from the Linux proc file system. It returns 0 when the
// file can't be opened or has no such line, so a 0 in the output means not measured.
double residentMegabytes()
{
#if defined(__GLIBC__)
    // Gives freed heap pages back to the system first; otherwise memory that is already released
    // would still count as resident.
    malloc_trim(0);
#endif
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The value follows the label in units of 1024 bytes: a line with 204800 kB is cut to
        // "204800" and gives 200.0.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// Takes a copy because it sorts; the caller's list keeps its order in time, which the list of
// slowest frames in main depends on. Of 4, 1, 3, 2 it returns 2.5, the mean of the middle two, and
// of no values 0.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Waits for the running cover drawings and then lets the main thread handle what they queued. In
// the reverse order, covers finished during the wait would still be undelivered when memory is
// read.
void settleCovers()
{
    TBXCoverImageView::coverDrawingPool()->waitForDone();
    QCoreApplication::processEvents();
}

// CPU time of the calling thread: the frame's own work, without the time the
// machine gave to other processes meanwhile.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Goes through nanoseconds to keep fractions of a millisecond, which elapsed() would round away.
double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    // Must come before the QApplication, which picks its platform plugin while it is constructed.
    // A value set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Read after the QApplication has taken its own options out of argv. Text that isn't a number
    // gives 0 rows.
    const int rowCount = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;

    // Warm-up outside the measurements: fonts, the author cache, pools.
    {
        BookSource warm;
        warm.books = makeBooks(20);
        TBXTableView table;
        table.registerClass<TBXListItemCell>(QStringLiteral("item"));
        table.setRowHeight(TBXListItemCell::rowHeight);
        table.setDataSource(&warm);
        table.setDelegate(&warm);
        table.resize(kPhoneWidth, kPhoneHeight);
        table.show();
        QCoreApplication::processEvents();
        QImage frame(table.size(), QImage::Format_ARGB32_Premultiplied);
        table.render(&frame);
        settleCovers();
    }

    // Memory at 100 rows, then at the full count.
    BookSource small;
    small.books = makeBooks(100);
    TBXTableView smallTable;
    smallTable.registerClass<TBXListItemCell>(QStringLiteral("item"));
    smallTable.setRowHeight(TBXListItemCell::rowHeight);
    smallTable.setDataSource(&small);
    smallTable.setDelegate(&small);
    smallTable.resize(kPhoneWidth, kPhoneHeight);
    smallTable.show();
    QCoreApplication::processEvents();
    settleCovers();
    // Read after the covers have settled, so that their images are included, as they are in the
    // reading at the full count.
    const double memoryAt100 = residentMegabytes();
    // Hidden but not destroyed: this table still counts in the later readings, so the growth
    // figure covers the larger model plus a second table with its widgets.
    smallTable.hide();

    BookSource source;
    QImage frame(QSize(kPhoneWidth, kPhoneHeight), QImage::Format_ARGB32_Premultiplied);

    // First frame: from handing the table its rows to a rendered screen.
    source.books = makeBooks(rowCount);
    // Taken between building the records and creating the table, which separates the cost of the
    // data from that of the view.
    const double memoryWithModel = residentMegabytes();
    QElapsedTimer timer;
    // Started after makeBooks, so generating the rows isn't part of the first frame.
    timer.start();
    TBXTableView table;
    table.registerClass<TBXListItemCell>(QStringLiteral("item"));
    table.setRowHeight(TBXListItemCell::rowHeight);
    table.setDataSource(&source);
    table.setDelegate(&source);
    table.resize(kPhoneWidth, kPhoneHeight);
    table.show();
    // The three readings come from one running timer and add up: the time for events alone is
    // eventsMs minus shownMs.
    const double shownMs = msSince(timer);
    QCoreApplication::processEvents();
    const double eventsMs = msSince(timer);
    table.render(&frame);
    const double firstFrameMs = msSince(timer);
    std::printf("first frame: shown %.2f ms, events %.2f ms, rendered %.2f ms\n",
                shownMs,
                eventsMs,
                firstFrameMs);

    const int viewportHeight = table.viewport()->height();
    // One more than the rows that fit, because scrolling can cut the top row: a screen exactly six
    // rows high then shows parts of seven.
    const int visibleRows = int(std::ceil(viewportHeight / TBXListItemCell::rowHeight)) + 1;
    int maxRowWidgets = table.numberOfRowWidgets();

    // Scroll top to bottom in thirds of a screen; each step is one frame:
    // move, let queued work (covers that arrived, layout) run, render.
    std::vector<double> frames;
    std::vector<double> frameCpu;
    const int step = viewportHeight / 3;
    // Zero when all rows fit on the screen; the loop then measures a single frame.
    const int bottom = std::max(0, table.contentHeight() - viewportHeight);
    // Room for all steps and the shortened last one; max() prevents a division by zero in a very
    // low viewport.
    frames.reserve(size_t(bottom / std::max(1, step) + 2));
    // The last step is cut off at the bottom and ends the loop. With a step of 222 and a bottom of
    // 1000 the targets are 222, 444, 666, 888 and 1000, so five frames.
    for (int offset = step;; offset += step) {
        const int target = std::min(offset, bottom);
        QElapsedTimer frameTimer;
        frameTimer.start();
        const double cpuStart = threadCpuMs();
        table.setContentOffset(target, false);
        QCoreApplication::processEvents();
        table.render(&frame);
        frames.push_back(msSince(frameTimer));
        frameCpu.push_back(threadCpuMs() - cpuStart);
        maxRowWidgets = std::max(maxRowWidgets, table.numberOfRowWidgets());
        if (target >= bottom)
            break;
    }
    settleCovers();
    const double memoryAtFull = residentMegabytes();

    // Generated cover drawing, 55 x 80 points at scale 2, on a worker thread
    // as the cover view does it.
    std::vector<double> coverTimes;
    const auto books = makeBooks(200);
    // The task uses books by reference, so the list must outlive it; result() below blocks until
    // the task has finished.
    QFuture<std::vector<double>> timing = QtConcurrent::run([&books] {
        std::vector<double> times;
        for (const BookRow &book : books) {
            const QString author
                = TBXTransform::stringByReformattingAuthorString(book.record->author());
            // Started after the author string has been reformatted, so only the drawing is timed.
            QElapsedTimer t;
            t.start();
            const QImage cover = TBXCoverDrawing::customCoverImage(
                QSizeF(55, 80), book.record->title(), author, 2);
            times.push_back(double(t.nsecsElapsed()) / 1e6);
            Q_UNUSED(cover);
        }
        return times;
    });
    coverTimes = timing.result();

    const double medianFrame = median(frames);
    const double worstFrame = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
    const double coverMs = median(coverTimes);
    const quint64 onMain = TBXCoverImageView::generatedCoversDrawnOnMainThread();
    const quint64 offMain = TBXCoverImageView::generatedCoversDrawnOffMainThread();

    {
        std::vector<double> sorted = frames;
        std::sort(sorted.begin(), sorted.end());
        // The index is rounded down: with 200 frames 199 x 0.99 gives 197, the third slowest. With
        // few frames this can lie well below the worst time.
        const double p99 = sorted.empty() ? 0 : sorted[size_t(double(sorted.size() - 1) * 0.99)];
        const auto over
            = std::count_if(frames.begin(), frames.end(), [](double f) { return f > 16; });
        // Sorts frame numbers instead of times, so that the output can tell where a slow frame
        // occurred: number i was drawn at offset (i + 1) x step, or at the bottom if that is less.
        // Only the first five places are put in order, fewer if there are fewer frames.
        std::vector<size_t> order(frames.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::partial_sort(order.begin(),
                          order.begin() + std::min<size_t>(5, order.size()),
                          order.end(),
                          [&](size_t a, size_t b) { return frames[a] > frames[b]; });
        std::printf("p99_frame_ms=%.2f frames_over_16ms=%ld slowest:", p99, long(over));
        for (size_t i = 0; i < std::min<size_t>(5, order.size()); ++i)
            std::printf(" #%zu=%.1fms", order[i], frames[order[i]]);
        std::printf("\n");
    }
    std::printf("rows=%d viewport=%dx%d frames=%zu step_px=%d\n",
                rowCount,
                kPhoneWidth,
                viewportHeight,
                frames.size(),
                step);
    std::printf("covers_drawn_off_main_thread=%llu covers_drawn_on_main_thread=%llu\n",
                static_cast<unsigned long long>(offMain),
                static_cast<unsigned long long>(onMain));
    std::printf("rss_100_rows_mb=%.1f rss_with_%d_records_mb=%.1f rss_full_mb=%.1f\n",
                memoryAt100,
                rowCount,
                memoryWithModel,
                memoryAtFull);
    std::printf("main_thread_cpu_per_frame: median_ms=%.2f worst_ms=%.2f\n",
                median(frameCpu),
                frameCpu.empty() ? 0 : *std::max_element(frameCpu.begin(), frameCpu.end()));
    std::printf("first_frame_ms=%.2f median_frame_ms=%.2f worst_frame_ms=%.2f max_row_widgets=%d "
                "visible_rows=%d mem_growth_mb=%.1f cover_ms=%.3f\n",
                firstFrameMs,
                medianFrame,
                worstFrame,
                maxRowWidgets,
                visibleRows,
                memoryAtFull - memoryAt100,
                coverMs);
    // The exit status reports only whether a cover was counted as drawn on the main thread; slow
    // timings don't make the run fail.
    return onMain == 0 ? 0 : 1;
}
