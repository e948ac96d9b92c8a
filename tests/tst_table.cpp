// The table view: row reuse, index paths, sections, selection, editing,
// updates, the empty view, pull-to-refresh and accessibility.
#include "TBXRefreshControl.h"
#include "TBXTableView.h"
#include "TBXTableViewCell.h"
#include "TBXTableViewDataSource.h"
#include "TBXTableViewDelegate.h"

#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QScroller>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Fixture registers its cell factory under this identifier and Source dequeues with it, so both
// must use the same constant for the table to find the factory.
const QString kRowId = QStringLiteral("row");

// A table screen in miniature: sections of texts, counting what the table asks.
class Source : public TBXTableViewDataSource, public TBXTableViewDelegate
{
public:
    // The model the tests edit directly. The table isn't notified of such an edit, so a test
    // follows it with reloadData or with the matching row update call.
    QList<QStringList> sections;
    QStringList headers;
    QStringList footers;
    // Header widgets by section number. The source doesn't own them: a test that deletes one must
    // take its entry out first, or the next request would hand the table a dangling pointer.
    QHash<int, QWidget *> headerViews;
    bool editable = false;
    qreal fixedHeight = -2; // -2: the table's rowHeight
    // Returned for each row as its estimated height. The test of measured heights sets it to 60
    // together with an automatic fixedHeight.
    qreal estimate = 0;
    QList<TBXIndexPath> selections;
    QList<TBXIndexPath> deselections;
    QList<TBXIndexPath> commits;
    // Counts the table's requests for cells, so that tests can check that scrolling asks for few
    // rows and that a detached table asks for none.
    int cellRequests = 0;
    int endedDisplaying = 0;
    bool deleteOnCommit = true;

    void didEndDisplayingCell(TBXTableView *, TBXTableViewCell *, const TBXIndexPath &) override
    {
        ++endedDisplaying;
    }

    int numberOfSections(TBXTableView *) override { return int(sections.size()); }
    // QList::value gives an empty list for a section past the end, so the answer there is 0 rows
    // and not an out-of-range access.
    int numberOfRowsInSection(TBXTableView *, int section) override
    {
        return int(sections.value(section).size());
    }
    // Text is written at each request because a dequeued cell may still carry that of the row it
    // showed before. The lookup uses operator[], so the path must lie inside the current model; a
    // path left over from before a deletion would be out of range.
    TBXTableViewCell *cellForRowAtIndexPath(TBXTableView *table, const TBXIndexPath &p) override
    {
        ++cellRequests;
        TBXTableViewCell *cell = table->dequeueReusableCellWithIdentifier(kRowId, p);
        cell->textLabel()->setText(sections[p.section()][p.row()]);
        // Not each cell style has a detail label. Where there is one it shows section and row,
        // such as "detail 0.1" for the second row of the first section, which the accessibility
        // test expects.
        if (cell->detailTextLabel())
            cell->detailTextLabel()->setText(
                QStringLiteral("detail %1.%2").arg(p.section()).arg(p.row()));
        return cell;
    }
    // QStringList::value gives a null string past the end, so tests may leave headers empty or
    // shorter than the list of sections.
    QString titleForHeaderInSection(TBXTableView *, int s) override { return headers.value(s); }
    QString titleForFooterInSection(TBXTableView *, int s) override { return footers.value(s); }
    // Editing is limited to even rows, so one table offers both kinds: with editable set, rows 0,
    // 2 and 4 can be deleted while 1 and 3 cannot.
    bool canEditRowAtIndexPath(TBXTableView *, const TBXIndexPath &p) override
    {
        return editable && p.row() % 2 == 0;
    }
    // The path is recorded first, then the model shrinks, then the table is told. The table
    // compares its own count less the deleted rows with the count from the source, so the model
    // must already be shorter when deleteRowsAtIndexPaths runs.
    void commitDeleteForRowAtIndexPath(TBXTableView *table, const TBXIndexPath &p) override
    {
        commits.append(p);
        if (!deleteOnCommit)
            return;
        sections[p.section()].removeAt(p.row());
        table->deleteRowsAtIndexPaths({p}, TBXTableView::RowAnimation::Fade);
    }

    // Exact comparison with -2 is sound since the value is assigned and not computed. The marker
    // must differ from TBXTableView::automaticDimension, which a test stores in fixedHeight and
    // needs passed on to the table unchanged.
    qreal heightForRowAtIndexPath(TBXTableView *table, const TBXIndexPath &p) override
    {
        return fixedHeight == -2 ? TBXTableViewDelegate::heightForRowAtIndexPath(table, p)
                                 : fixedHeight;
    }
    qreal estimatedHeightForRowAtIndexPath(TBXTableView *, const TBXIndexPath &) override
    {
        return estimate;
    }
    QWidget *viewForHeaderInSection(TBXTableView *, int s) override { return headerViews.value(s); }
    void didSelectRowAtIndexPath(TBXTableView *, const TBXIndexPath &p) override
    {
        selections.append(p);
    }
    void didDeselectRowAtIndexPath(TBXTableView *, const TBXIndexPath &p) override
    {
        deselections.append(p);
    }
};

// Builds texts that carry their original position: numbered("A", 3) gives "A 0", "A 1", "A 2".
// After rows are moved, removed or reused, the number still tells which row it was. A count of 0
// gives an empty list.
QStringList numbered(const QString &prefix, int count)
{
    QStringList rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i)
        rows.append(QStringLiteral("%1 %2").arg(prefix).arg(i));
    return rows;
}

// Holds one table with its source. Members are destroyed in reverse order, so the table goes
// first, while the source and the counter its factory writes to still exist. The factory captures
// this, so a Fixture must stay at its address.
struct Fixture
{
    Source source;
    // Number of cells the factory has built, as opposed to cells handed out again after reuse.
    int created = 0;
    std::unique_ptr<TBXTableView> table;

    // Leaves the source unattached, so that a test can fill the model and set heights, headers or
    // an empty view before the table asks its first question through attach().
    explicit Fixture(TBXTableView::Style style = TBXTableView::Style::Plain,
                     TBXTableViewCell::CellStyle cellStyle = TBXTableViewCell::CellStyle::Default)
    {
        table = std::make_unique<TBXTableView>(style);
        // Many expected numbers rest on this size: 15 rows of 44 pixels fit in 667, y = 600 lies
        // below a list of 8 rows, and a right separator inset of 375 covers a whole row.
        table->resize(375, 667);
        table->registerCell(kRowId, [this, cellStyle] {
            ++created;
            return new TBXTableViewCell(cellStyle, kRowId);
        });
    }

    // One object serves both roles, so the table receives the same source through two interfaces.
    // Calling this again after both were set to null brings the rows back.
    void attach()
    {
        table->setDataSource(&source);
        table->setDelegate(&source);
    }

    // A failing QVERIFY returns from this helper and not from the test that called it; the test is
    // marked as failed but runs on.
    void show()
    {
        table->show();
        QVERIFY(QTest::qWaitForWindowExposed(table.get()));
    }

    // Gives a null string when the table has no cell at the path, for instance for a row off
    // screen, so a text comparison fails with a message and doesn't crash.
    QString textAt(const TBXIndexPath &p) const
    {
        TBXTableViewCell *cell = table->cellForRowAtIndexPath(p);
        return cell ? cell->textLabel()->text() : QString();
    }

    // Every row on screen shows the text of its position.
    bool rowsMatchModel() const
    {
        // Only visible rows are compared, so a table that shows no rows passes. Tests that need
        // rows to be there check a count or a particular path as well.
        const auto paths = table->indexPathsForVisibleRows();
        for (const TBXIndexPath &p : paths) {
            if (textAt(p) != source.sections[p.section()][p.row()]) {
                // QVERIFY prints nothing but the expression that failed, so the row and both texts
                // are logged here before returning false.
                qWarning() << "row" << p << "shows" << textAt(p) << "expected"
                           << source.sections[p.section()][p.row()];
                return false;
            }
        }
        return true;
    }

    // The row must be on screen, since the cell is used without a null check. The point is
    // relative to the cell's parent, and the tests send it to the viewport as a position there.
    QPoint centerOf(const TBXIndexPath &p) const
    {
        return table->cellForRowAtIndexPath(p)->geometry().center();
    }
};

// Pixels of finger travel that pullToRefresh leaves out before it expects a pull to show. With a
// start offset of 120, a pull counts from 129 pixels on.
constexpr int kDragSlop = 8;

// Delivers the event before returning. The button that caused the event is none for a move, while
// buttons is the state after it: left during press and move, none on release.
void sendMouse(QWidget *target, QEvent::Type type, const QPoint &pos, Qt::MouseButtons buttons)
{
    // A made-up clock that runs on by 16 ms per event across all tests. Speeds worked out from
    // event times thus depend on the distance per step and not on how fast the machine runs.
    static quint64 timestamp = 1000;
    timestamp += 16;
    QMouseEvent event(type,
                      QPointF(pos),
                      QPointF(target->mapToGlobal(pos)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons,
                      Qt::NoModifier);
    event.setTimestamp(timestamp);
    QCoreApplication::sendEvent(target, &event);
}

// A finger (or mouse) that goes down at from, moves to `to` in steps, and lifts.
void drag(QWidget *target, const QPoint &from, const QPoint &to, int steps = 8)
{
    // The number of steps sets the speed, as each takes 16 ms: 200 pixels in 10 steps is 20 pixels
    // per step, 300 pixels in 3 steps is 100 per step.
    sendMouse(target, QEvent::MouseButtonPress, from, Qt::LeftButton);
    // Multiplying before dividing keeps rounding from adding up, and the last move lands exactly
    // on the end point. From y = 500 to 200 in 3 steps the moves go to 400, 300 and 200, so the
    // release itself adds no travel.
    for (int i = 1; i <= steps; ++i)
        sendMouse(target, QEvent::MouseMove, from + (to - from) * i / steps, Qt::LeftButton);
    sendMouse(target, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// Press and release at one point with no move between them, so no travel can turn the tap into a
// drag.
void tap(QWidget *target, const QPoint &at)
{
    sendMouse(target, QEvent::MouseButtonPress, at, Qt::LeftButton);
    sendMouse(target, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

} // namespace

// Qt Test runs the private slots in the order declared here, and a slot ending in _data supplies
// the rows for the slot of the same name. Each test builds its own table and source; what they
// share is the running clock in sendMouse.
class TestTable : public QObject
{
    Q_OBJECT

private slots:
    void countsAndIndexPaths();
    void reuseStaysBoundedOverLongList();
    void estimatedHeightsAreMeasuredOnScreen();
    void readyMadeRowsAreKeptAndReused();
    void detachingAScreenMakesNoCallbacks();
    void keyboardReachesTheHeaderBeforeTheRows();
    void sectionHeadersAndFooters_data();
    void sectionHeadersAndFooters();
    void headerViewsFromDelegate();
    void tapSelectsAndDeselectionClearsHighlight();
    void dragScrollsAndFlingCoasts();
    void keyboardReachesAndSelectsRows();
    void swipeRevealsDeleteAndCommits();
    void editingModeDeleteControl();
    void updatesKeepTheRightRows_data();
    void updatesKeepTheRightRows();
    void inconsistentUpdateFallsBackToReload();
    void separatorInsets_data();
    void separatorInsets();
    void emptyViewShowsWhileNoRows();
    void emptyViewHidesSeparators_data();
    void emptyViewHidesSeparators();
    void pullToRefresh_data();
    void pullToRefresh();
    void rowsExposeTheirText();
    void grabForReview();
};

void TestTable::countsAndIndexPaths()
{
    Fixture f;
    // The empty section in the middle checks that a section without rows takes no height: section
    // 2 starts right after the three rows of section 0, at 3 * 44 = 132.
    f.source.sections = {numbered("A", 3), {}, numbered("C", 5)};
    f.attach();
    QCOMPARE(f.table->numberOfSections(), 3);
    QCOMPARE(f.table->numberOfRowsInSection(0), 3);
    QCOMPARE(f.table->numberOfRowsInSection(1), 0);
    QCOMPARE(f.table->numberOfRowsInSection(2), 5);
    QCOMPARE(f.table->numberOfRowsInSection(7), 0);

    // Default row height 44: rows follow each other without gaps.
    QCOMPARE(f.table->rectForRowAtIndexPath({0, 0}).top(), 0);
    QCOMPARE(f.table->rectForRowAtIndexPath({0, 1}).top(), 44);
    QCOMPARE(f.table->rectForRowAtIndexPath({2, 0}).top(), 3 * 44);
    // QRect::bottom() is the last pixel inside the rectangle. The eighth row covers 308 to 351, so
    // one is added to reach the edge at 8 * 44 = 352.
    QCOMPARE(f.table->rectForRowAtIndexPath({2, 4}).bottom() + 1, 8 * 44);
    // Section 1 exists but has no row 0, and the answer for such a path is an invalid rectangle,
    // not an empty place between the neighbours.
    QVERIFY(!f.table->rectForRowAtIndexPath({1, 0}).isValid());

    // The table has not been shown at this point, yet all 8 rows must have cells: together they
    // take 352 of the 667 pixels.
    QCOMPARE(f.table->visibleCells().size(), 8);
    QVERIFY(f.rowsMatchModel());
    // y = 142 falls into the row covering 132 to 175, the first of section 2. The next check uses
    // y = 600, below the last row, which must give an invalid path.
    QCOMPARE(f.table->indexPathForRowAtPoint(QPoint(10, 44 * 3 + 10)), TBXIndexPath(2, 0));
    QVERIFY(!f.table->indexPathForRowAtPoint(QPoint(10, 600)).isValid());
    QCOMPARE(f.table->indexPathForCell(f.table->cellForRowAtIndexPath({2, 1})), TBXIndexPath(2, 1));
}

void TestTable::reuseStaysBoundedOverLongList()
{
    Fixture f;
    f.source.sections = {numbered("Book", 10000)};
    f.source.fixedHeight = 98;
    f.attach();
    f.show();
    const int visibleRows = int(f.table->visibleCells().size());
    // Rows of 98 pixels in a height of 667 come to 6.8 rows, so 7 or 8 are partly or fully
    // visible. The range leaves room for a somewhat different viewport height.
    QVERIFY(visibleRows >= 6 && visibleRows <= 9);
    QCOMPARE(f.table->contentHeight(), 98 * 10000);

    QScrollBar *bar = f.table->verticalScrollBar();
    // A third of the viewport per step keeps some rows on screen from one step to the next while
    // others leave, so reused and untouched cells are mixed.
    const int step = f.table->viewport()->height() / 3;
    int mostWidgets = 0;
    // Also serves the last check of this test. A table that asked again for its whole screen at
    // each step would reach steps * visibleRows requests, whereas a step of a third of the screen
    // needs just a few new rows.
    int steps = 0;
    // Running one step past maximum() makes the last setValue clamp to the very end, whatever the
    // remainder, so row 9999 can be checked after the loop.
    for (int offset = 0; offset <= bar->maximum() + step; offset += step, ++steps) {
        bar->setValue(offset);
        mostWidgets = std::max(mostWidgets, f.table->numberOfRowWidgets());
        // Texts are compared at each 97th step and counts at each one. With a 667 pixel viewport
        // there are about 4400 steps of 222 pixels, which gives 46 text checks spread over the
        // list.
        if (steps % 97 == 0)
            QVERIFY(f.rowsMatchModel());
    }
    // The bound is tied to what is visible and not to the length of the list: with 7 visible rows,
    // at most 21 cells may be built for 10000 rows.
    QVERIFY2(f.created <= 3 * visibleRows,
             qPrintable(
                 QStringLiteral("%1 rows created for %2 visible").arg(f.created).arg(visibleRows)));
    QVERIFY(mostWidgets <= 3 * visibleRows);
    QCOMPARE(f.table->indexPathsForVisibleRows().last(), TBXIndexPath(0, 9999));
    QVERIFY(f.rowsMatchModel());

    // Only rows on screen were asked for, not every row of the list.
    QVERIFY(f.source.cellRequests < steps * visibleRows);
}

void TestTable::estimatedHeightsAreMeasuredOnScreen()
{
    Fixture f(TBXTableView::Style::Plain, TBXTableViewCell::CellStyle::Value2);
    QStringList rows;
    // Mixes one-word rows with texts repeated 1 to 7 times, so that neighbours need different
    // heights. Row 7 holds its text once, row 13 seven times, and each multiple of 3 is short.
    for (int i = 0; i < 2000; ++i)
        rows.append(i % 3 == 0 ? QStringLiteral("short %1").arg(i)
                               : QStringLiteral("row %1 ").arg(i).repeated(1 + i % 7));
    f.source.sections = {rows};
    // Asks the table to measure each row by its content. The estimate in the next line stands in
    // for rows not yet measured.
    f.source.fixedHeight = TBXTableView::automaticDimension;
    f.source.estimate = 60;
    f.attach();
    f.show();
    // Up front only the estimate is known.
    QVERIFY(f.source.cellRequests < 30);

    QScrollBar *bar = f.table->verticalScrollBar();
    // Moves 200 pixels at a time, less than one screen, so measured rows stay in view while new
    // ones with a mere estimate join them. That is where a wrong correction would open a gap or an
    // overlap.
    for (int offset = 0; offset < 20000; offset += 200) {
        bar->setValue(offset);
        // Rows on screen are measured and lie edge to edge.
        const auto cells = f.table->visibleCells();
        // Compares neighbours and so depends on visibleCells() giving the cells from top to
        // bottom.
        for (int i = 1; i < cells.size(); ++i)
            QCOMPARE(cells[i]->geometry().top(), cells[i - 1]->geometry().bottom() + 1);
        // A row is as high as its content needs at its actual width, but not lower than 44, the
        // default row height.
        for (TBXTableViewCell *cell : cells)
            QCOMPARE(cell->height(), std::max(44, cell->heightForWidth(cell->width())));
    }
    QVERIFY(f.rowsMatchModel());
}

void TestTable::readyMadeRowsAreKeptAndReused()
{
    // A settings-style screen that holds its rows and changes them in place.
    struct Settings : TBXTableViewDataSource
    {
        // QPointer turns null when its cell is deleted, so the test can detect a deletion without
        // touching freed memory.
        QList<QPointer<TBXTableViewCell>> rows;
        // The number of sections is left to the base class, and the test relies on that providing
        // section 0.
        int numberOfRowsInSection(TBXTableView *, int) override { return int(rows.size()); }
        TBXTableViewCell *cellForRowAtIndexPath(TBXTableView *, const TBXIndexPath &p) override
        {
            return rows[p.row()];
        }
    } settings;
    for (int i = 0; i < 30; ++i) {
        settings.rows.append(new TBXTableViewCell);
        settings.rows.last()->textLabel()->setText(QStringLiteral("Setting %1").arg(i));
    }
    // Declared after settings, so the table is destroyed before the data source it points to. It
    // has no delegate, which leaves the row height at its default.
    TBXTableView table;
    table.resize(375, 300);
    table.setDataSource(&settings);
    QCOMPARE(table.cellForRowAtIndexPath({0, 0}), settings.rows[0].data());
    table.verticalScrollBar()->setValue(table.verticalScrollBar()->maximum());
    // Cells released with deleteLater() would stay alive until an event loop runs. Delivering
    // those deletions now makes the check below able to see them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto &row : settings.rows)
        QVERIFY(row); // none deleted or handed to another row
    // At 300 pixels high the table ends far from row 0, so its cell must be off screen: hidden,
    // but alive and still holding its text.
    QVERIFY(settings.rows[0]->isHidden());
    // Changed while the row is hidden and without telling the table. Scrolling back must show the
    // same cell with the new text, not a fresh one.
    settings.rows[0]->textLabel()->setText(QStringLiteral("Changed"));
    table.verticalScrollBar()->setValue(0);
    QCOMPARE(table.cellForRowAtIndexPath({0, 0}), settings.rows[0].data());
    QCOMPARE(table.cellForRowAtIndexPath({0, 0})->textLabel()->text(), QStringLiteral("Changed"));
}

void TestTable::detachingAScreenMakesNoCallbacks()
{
    // A screen clears itself from its table while it is being destroyed.
    Fixture f;
    f.source.sections = {numbered("R", 30)};
    f.attach();
    f.show();
    // Moves four rows of 44 pixels, 176 in all, completely off the top, so that the count of ended
    // rows is above zero before detaching.
    f.table->verticalScrollBar()->setValue(200);
    const int ended = f.source.endedDisplaying;
    const int requests = f.source.cellRequests;
    QVERIFY(ended > 0);
    // The data source goes first, while the delegate is still attached. Taking the visible rows
    // down at this moment must not call didEndDisplayingCell, which the unchanged counter proves.
    f.table->setDataSource(nullptr);
    f.table->setDelegate(nullptr);
    QVERIFY(f.table->visibleCells().isEmpty());
    QCOMPARE(f.source.endedDisplaying, ended);
    QCOMPARE(f.source.cellRequests, requests);
    QCOMPARE(f.table->numberOfSections(), 0);
    // Lets work the table may have postponed run while nothing is attached.
    QCoreApplication::processEvents();
    // Rows come back once it is attached again.
    f.attach();
    // The list had been scrolled to 200 before it was detached, so finding row 0 first also shows
    // that the offset went back to the top.
    QCOMPARE(f.table->indexPathsForVisibleRows().first(), TBXIndexPath(0, 0));
}

void TestTable::sectionHeadersAndFooters_data()
{
    QTest::addColumn<TBXTableView::Style>("style");
    // The grouped style shows header titles in capitals, so each style needs its own text for
    // finding the label. Footers are looked up unchanged in both.
    QTest::addColumn<QString>("shownHeader");
    QTest::newRow("plain") << TBXTableView::Style::Plain << QStringLiteral("Reservations");
    QTest::newRow("grouped") << TBXTableView::Style::Grouped << QStringLiteral("RESERVATIONS");
}

void TestTable::sectionHeadersAndFooters()
{
    QFETCH(TBXTableView::Style, style);
    QFETCH(QString, shownHeader);
    Fixture f(style);
    f.source.sections = {numbered("R", 2), numbered("B", 2)};
    f.source.headers = {QStringLiteral("Reservations"), QStringLiteral("Borrowed items")};
    f.source.footers = {QString(), QStringLiteral("Tap the barcode to make the screen brighter.")};
    f.attach();
    f.show();

    auto labelWithText = [&](const QString &text) -> QLabel * {
        // Looking at direct children only leaves out the labels inside the cells. Hidden labels
        // are passed over too, so a match is a header or footer that is really shown.
        const auto labels = f.table->viewport()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
        for (QLabel *label : labels)
            if (label->isVisible() && label->text() == text)
                return label;
        return nullptr;
    };
    QLabel *header = labelWithText(shownHeader);
    QVERIFY(header);
    QLabel *footer = labelWithText(f.source.footers[1]);
    QVERIFY(footer);

    // The header sits above its section's first row, the footer below the last.
    const QRect section0 = f.table->rectForSection(0);
    const QRect firstRow = f.table->rectForRowAtIndexPath({0, 0});
    QCOMPARE(header->geometry().top(), section0.top());
    QCOMPARE(header->geometry().bottom() + 1, firstRow.top());
    QCOMPARE(footer->geometry().top(), f.table->rectForRowAtIndexPath({1, 1}).bottom() + 1);
    QVERIFY(firstRow.top() > 0);
    // A row of full width has left() 0 and right() equal to the viewport width less one. Strict
    // comparison on both sides therefore proves a margin left and right.
    if (style == TBXTableView::Style::Grouped)
        QVERIFY(firstRow.left() > 0 && firstRow.right() < f.table->viewport()->width() - 1);

    // Rows in a grouped table round the corners of their section.
    const auto position = f.table->cellForRowAtIndexPath({0, 0})->groupPosition();
    // Row 0 is the first of two, so in a grouped section it takes the top corners; in a plain
    // table the row has no group position.
    QCOMPARE(position,
             style == TBXTableView::Style::Grouped ? TBXTableViewCell::GroupPosition::Top
                                                   : TBXTableViewCell::GroupPosition::None);
}

void TestTable::headerViewsFromDelegate()
{
    Fixture f;
    f.source.sections = {numbered("S", 40), numbered("T", 30)};
    // Created without a parent and deleted by the test itself further down. Its fixed height of 50
    // is what pushes the first row to y = 50.
    auto *segment = new QLabel(QStringLiteral("segments"));
    segment->setFixedHeight(50);
    f.source.headerViews.insert(0, segment);
    f.attach();
    f.show();
    QCOMPARE(f.table->rectForRowAtIndexPath({0, 0}).top(), 50);
    QVERIFY(segment->isVisible());
    QCOMPARE(segment->geometry().top(), 0);

    // A plain header stays on top while its section scrolls underneath.
    f.table->verticalScrollBar()->setValue(300);
    QVERIFY(segment->isVisible());
    QCOMPARE(segment->geometry().top(), 0);
    // It leaves when its section has gone by, and the table never deletes it.
    f.table->verticalScrollBar()->setValue(f.table->verticalScrollBar()->maximum());
    QVERIFY(segment->isHidden() || segment->geometry().bottom() < 0);
    f.table->reloadData();
    QCOMPARE(segment->text(), QStringLiteral("segments"));
    // A screen may drop its view while it is on screen; the table copes.
    f.table->verticalScrollBar()->setValue(0);
    QVERIFY(segment->isVisible());
    // The entry is removed before the view is deleted, so the source cannot return the dead
    // pointer. The table still has to scroll and reload after a view it was showing has vanished.
    f.source.headerViews.remove(0);
    delete segment;
    f.table->verticalScrollBar()->setValue(100);
    f.table->reloadData();
    QCOMPARE(f.table->rectForRowAtIndexPath({0, 0}).top(), 0);
}

void TestTable::tapSelectsAndDeselectionClearsHighlight()
{
    Fixture f;
    f.source.sections = {numbered("Row", 10)};
    f.attach();
    f.show();
    QSignalSpy selected(f.table.get(), &TBXTableView::rowSelected);
    tap(f.table->viewport(), f.centerOf({0, 2}));
    QCOMPARE(f.source.selections, QList<TBXIndexPath>{TBXIndexPath(0, 2)});
    QCOMPARE(selected.count(), 1);
    QCOMPARE(f.table->indexPathForSelectedRow(), TBXIndexPath(0, 2));
    // Kept across the next tap to check that this very cell loses its selected state when the
    // selection moves on.
    TBXTableViewCell *cell = f.table->cellForRowAtIndexPath({0, 2});
    QVERIFY(cell->isSelected());

    // Tapping another row moves the selection and reports the deselection.
    tap(f.table->viewport(), f.centerOf({0, 4}));
    QCOMPARE(f.source.deselections, QList<TBXIndexPath>{TBXIndexPath(0, 2)});
    QVERIFY(!cell->isSelected());

    TBXTableViewCell *fourth = f.table->cellForRowAtIndexPath({0, 4});
    // With animation the selected path is cleared at once, while the look of the cell may take
    // time to follow. Hence the plain check on the path and the waiting one on the cell.
    f.table->deselectRowAtIndexPath({0, 4}, true);
    QVERIFY(!f.table->indexPathForSelectedRow().isValid());
    QTRY_VERIFY(!fourth->isSelected());

    // A vertical drag scrolls instead of selecting.
    f.source.selections.clear();
    // Ten rows take 440 of the 667 pixels, so there may be nothing to scroll. What counts here is
    // that the moving finger makes no selection.
    drag(f.table->viewport(), f.centerOf({0, 3}), f.centerOf({0, 3}) - QPoint(0, 60));
    QVERIFY(f.source.selections.isEmpty());

    // Without selection, taps do nothing.
    f.table->setAllowsSelection(false);
    tap(f.table->viewport(), f.centerOf({0, 1}));
    QVERIFY(f.source.selections.isEmpty());
}

void TestTable::dragScrollsAndFlingCoasts()
{
    Fixture f;
    f.source.sections = {numbered("Row", 500)};
    f.attach();
    f.show();
    // A slow drag moves the list with the finger.
    drag(f.table->viewport(), QPoint(100, 500), QPoint(100, 300), 10);
    // The scroller may follow the finger with a delay, so the offset is awaited and not read once.
    QTRY_VERIFY(f.table->contentOffset() > 100);
    // Waiting for the scroller to come to rest makes afterDrag a fixed value; read earlier, it
    // could still be moving and spoil the comparison after the flick.
    QTRY_COMPARE(f.table->scroller()->state(), QScroller::Inactive);
    const int afterDrag = f.table->contentOffset();
    QVERIFY(f.rowsMatchModel());

    // A quick flick keeps going after the finger lifts; a touch stops it.
    drag(f.table->viewport(), QPoint(100, 500), QPoint(100, 200), 3);
    // The finger travels 300 pixels, so an offset more than 300 beyond the earlier one must
    // include coasting after the release.
    QTRY_VERIFY(f.table->contentOffset() > afterDrag + 300);
    // The list may have come to rest by now, in which case a tap would select a row as usual. The
    // stopping touch is therefore tried only while the list is moving.
    if (f.table->scroller()->state() == QScroller::Scrolling) {
        tap(f.table->viewport(), QPoint(100, 300));
        QCOMPARE(f.table->scroller()->state(), QScroller::Inactive);
        QVERIFY(f.source.selections.isEmpty());
    }
    QVERIFY(f.rowsMatchModel());

    // A mouse wheel scrolls too, although no scroll bar is shown.
    const int beforeWheel = f.table->contentOffset();
    QWheelEvent wheel(QPointF(100, 300),
                      QPointF(f.table->viewport()->mapToGlobal(QPoint(100, 300))),
                      QPoint(),
                      QPoint(0, -120),
                      Qt::NoButton,
                      Qt::NoModifier,
                      Qt::NoScrollPhase,
                      false);
    QCoreApplication::sendEvent(f.table->viewport(), &wheel);
    QVERIFY(f.table->contentOffset() > beforeWheel);

    // A table that does not scroll ignores drags and the wheel.
    f.table->setScrollEnabled(false);
    // Taken after scrolling is switched off and compared after both a wheel event and a fast drag,
    // so either of them moving the list fails the test.
    const int fixed = f.table->contentOffset();
    QCoreApplication::sendEvent(f.table->viewport(), &wheel);
    drag(f.table->viewport(), QPoint(100, 500), QPoint(100, 200), 3);
    QCOMPARE(f.table->contentOffset(), fixed);
    QVERIFY(f.source.selections.isEmpty());
}

void TestTable::keyboardReachesAndSelectsRows()
{
    Fixture f;
    f.source.sections = {numbered("A", 2), numbered("B", 30)};
    f.attach();
    f.show();
    f.table->activateWindow();
    f.table->setFocus(Qt::OtherFocusReason);
    // Window activation comes from the window system with a delay, so focus has to be awaited
    // before keys are sent.
    QTRY_VERIFY(f.table->hasFocus());
    // Focus alone marks no row; the first key press reaches the first row.
    QVERIFY(!f.table->cellForRowAtIndexPath({0, 0})->isHighlighted());
    QTest::keyClick(f.table.get(), Qt::Key_Down);
    QCOMPARE(f.table->indexPathForFocusedRow(), TBXIndexPath(0, 0));
    QVERIFY(f.table->cellForRowAtIndexPath({0, 0})->isHighlighted());

    // Down crosses into the next section; Return selects.
    QTest::keyClick(f.table.get(), Qt::Key_Down);
    // Section A has two rows: the previous press reached its second row, and this one steps over
    // the boundary to the first row of section B.
    QTest::keyClick(f.table.get(), Qt::Key_Down);
    QCOMPARE(f.table->indexPathForFocusedRow(), TBXIndexPath(1, 0));
    QVERIFY(!f.table->cellForRowAtIndexPath({0, 0})->isHighlighted());
    QTest::keyClick(f.table.get(), Qt::Key_Return);
    QCOMPARE(f.source.selections, QList<TBXIndexPath>{TBXIndexPath(1, 0)});

    // End reaches the last row, scrolling it on screen.
    QTest::keyClick(f.table.get(), Qt::Key_End);
    QCOMPARE(f.table->indexPathForFocusedRow(), TBXIndexPath(1, 29));
    TBXTableViewCell *last = f.table->cellForRowAtIndexPath({1, 29});
    QVERIFY(last);
    // Demands the whole row inside the viewport. A row merely touched by the visible area would
    // have a cell but fail here.
    QVERIFY(f.table->viewport()->rect().contains(last->geometry()));
    QTest::keyClick(f.table.get(), Qt::Key_Space);
    QCOMPARE(f.source.selections.last(), TBXIndexPath(1, 29));
    QTest::keyClick(f.table.get(), Qt::Key_Up);
    QCOMPARE(f.table->indexPathForFocusedRow(), TBXIndexPath(1, 28));
}

void TestTable::swipeRevealsDeleteAndCommits()
{
    Fixture f;
    f.source.sections = {numbered("Message", 12)};
    f.source.editable = true; // even rows only
    f.attach();
    f.show();

    // A swipe on a row that cannot be edited reveals nothing.
    TBXTableViewCell *odd = f.table->cellForRowAtIndexPath({0, 1});
    // Swipes 180 pixels to the left at a constant height. On an even row the same movement opens
    // the Delete button, so it is the row and not the gesture that is refused.
    drag(f.table->viewport(),
         f.centerOf({0, 1}) + QPoint(120, 0),
         f.centerOf({0, 1}) - QPoint(60, 0));
    QVERIFY(!odd->showsDeleteConfirmation());

    TBXTableViewCell *cell = f.table->cellForRowAtIndexPath({0, 2});
    drag(f.table->viewport(),
         f.centerOf({0, 2}) + QPoint(120, 0),
         f.centerOf({0, 2}) - QPoint(60, 0));
    QVERIFY(cell->showsDeleteConfirmation());
    QPushButton *button = cell->deleteConfirmationButton();
    QVERIFY(button && button->isVisible());
    QCOMPARE(button->text(), QStringLiteral("Delete"));
    QVERIFY(f.source.selections.isEmpty());

    // A tap elsewhere closes it without deleting.
    tap(f.table->viewport(), f.centerOf({0, 5}));
    // The tap that closes the button is used up by doing so: it neither commits the deletion nor
    // selects row 5.
    QVERIFY(!cell->showsDeleteConfirmation());
    QVERIFY(f.source.commits.isEmpty());
    QVERIFY(f.source.selections.isEmpty());

    // Escape closes it, also with the keyboard on the Delete button itself,
    // and the keyboard goes back to the list.
    drag(f.table->viewport(),
         f.centerOf({0, 2}) + QPoint(120, 0),
         f.centerOf({0, 2}) - QPoint(60, 0));
    QVERIFY(cell->showsDeleteConfirmation());
    // Gives the button the focus so that Escape arrives there first. The table must handle the key
    // all the same and take the focus back.
    cell->deleteConfirmationButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(cell->deleteConfirmationButton(), Qt::Key_Escape);
    QVERIFY(!cell->showsDeleteConfirmation());
    QVERIFY(f.table->hasFocus());
    QVERIFY(f.source.commits.isEmpty());

    drag(f.table->viewport(),
         f.centerOf({0, 2}) + QPoint(120, 0),
         f.centerOf({0, 2}) - QPoint(60, 0));
    // The cell pointer is not used after this click, as the row is gone and its cell may be hidden
    // or serving another row.
    QTest::mouseClick(cell->deleteConfirmationButton(), Qt::LeftButton);
    QCOMPARE(f.source.commits, QList<TBXIndexPath>{TBXIndexPath(0, 2)});
    QCOMPARE(f.table->numberOfRowsInSection(0), 11);
    // Message 2 was removed, so the text that followed it has moved up into row 2.
    QCOMPARE(f.textAt({0, 2}), QStringLiteral("Message 3"));
    QVERIFY(f.rowsMatchModel());
}

void TestTable::editingModeDeleteControl()
{
    Fixture f;
    f.source.sections = {numbered("Review", 6)};
    f.source.editable = true;
    f.attach();
    f.show();
    QSignalSpy editing(f.table.get(), &TBXTableView::editingChanged);
    // Switched on without animation, so the positions of control and content can be checked
    // straight away.
    f.table->setEditing(true, false);
    QCOMPARE(editing.count(), 1);
    TBXTableViewCell *editable = f.table->cellForRowAtIndexPath({0, 4});
    TBXTableViewCell *fixed = f.table->cellForRowAtIndexPath({0, 3});
    QVERIFY(editable->editingControl() && editable->editingControl()->isVisible());
    // A cell may lack the control or hold a hidden one; either is right for a row that cannot be
    // edited.
    QVERIFY(!fixed->editingControl() || !fixed->editingControl()->isVisible());
    // The content moves over to make room for the control.
    QVERIFY(editable->contentView()->x() > 0);
    QCOMPARE(fixed->contentView()->x(), 0);

    // In editing mode a tap does not select.
    tap(f.table->viewport(), f.centerOf({0, 3}));
    QVERIFY(f.source.selections.isEmpty());

    // Deleting takes two clicks: the control only reveals the confirmation button, and the click
    // on that button commits.
    QTest::mouseClick(qobject_cast<QToolButton *>(editable->editingControl()), Qt::LeftButton);
    QVERIFY(editable->showsDeleteConfirmation());
    QTest::mouseClick(editable->deleteConfirmationButton(), Qt::LeftButton);
    QCOMPARE(f.source.commits, QList<TBXIndexPath>{TBXIndexPath(0, 4)});
    QCOMPARE(f.table->numberOfRowsInSection(0), 5);
    QVERIFY(f.rowsMatchModel());

    // Rows that come on screen during editing show the control too.
    f.source.sections[0].append(numbered("More", 20));
    f.table->reloadData();
    f.table->verticalScrollBar()->setValue(f.table->verticalScrollBar()->maximum());
    // Five remaining rows plus 20 make 25, so the last is row 24. At 1100 pixels the list is
    // higher than the screen, and this row comes into view only by the scrolling above.
    TBXTableViewCell *late = f.table->cellForRowAtIndexPath({0, 24});
    QVERIFY(late && late->isEditing());
    f.table->setEditing(false, false);
    QVERIFY(!late->isEditing());
    QCOMPARE(late->contentView()->x(), 0);
}

void TestTable::updatesKeepTheRightRows_data()
{
    // A small notation: steps are separated by semicolons, and each has a verb followed by row
    // numbers in ascending order.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("expectedFirstRows");
    QTest::newRow("delete first") << "delete 0" << QStringList{"R 1", "R 2", "R 3"};
    // Deleted rows are numbered as they stood before the deletion: 1 and 3 remove R 1 and R 3, not
    // R 1 and then whatever moved into place 3.
    QTest::newRow("delete two") << "delete 1 3" << QStringList{"R 0", "R 2", "R 4"};
    QTest::newRow("insert top") << "insert 0" << QStringList{"new 0", "R 0", "R 1"};
    // Inserted rows are numbered by where they end up: with 1 and 3, R 1 lies between the two new
    // rows.
    QTest::newRow("insert two") << "insert 1 3"
                                << QStringList{"R 0", "new 1", "R 1", "new 3", "R 2"};
    QTest::newRow("delete and insert") << "delete 0; insert 0" << QStringList{"new 0", "R 1"};
    QTest::newRow("reload") << "reload 1" << QStringList{"R 0", "changed 1", "R 2"};
}

void TestTable::updatesKeepTheRightRows()
{
    QFETCH(QString, operation);
    QFETCH(QStringList, expectedFirstRows);
    Fixture f;
    f.source.sections = {numbered("R", 40)};
    f.attach();
    f.show();
    // None of the operations deletes or reloads row 5, so its text must stay selected while its
    // number changes: deleting row 0 makes it row 4, inserting two rows makes it row 7.
    f.table->selectRowAtIndexPath({0, 5}, false);
    const QString selectedText = f.textAt({0, 5});

    QStringList &rows = f.source.sections[0];
    // Groups the steps into one update. For "delete 0; insert 0" the table gets both announcements
    // before it settles the new order.
    f.table->beginUpdates();
    for (const QString &step : operation.split(QLatin1Char(';'))) {
        QStringList words = step.trimmed().split(QLatin1Char(' '));
        const QString verb = words.takeFirst();
        QList<TBXIndexPath> paths;
        for (const QString &w : words)
            paths.append(TBXIndexPath(0, w.toInt()));
        if (verb == QLatin1String("delete")) {
            // Removing from the highest number down keeps the lower ones valid; removing row 1
            // first would shift the old row 3 to place 2.
            for (int i = int(paths.size()) - 1; i >= 0; --i)
                rows.removeAt(paths[i].row());
            f.table->deleteRowsAtIndexPaths(paths, TBXTableView::RowAnimation::Automatic);
        } else if (verb == QLatin1String("insert")) {
            // Going upwards puts each new row at its final place: after the insertion at 1, place
            // 3 already counts that new row.
            for (const TBXIndexPath &p : paths)
                rows.insert(p.row(), QStringLiteral("new %1").arg(p.row()));
            f.table->insertRowsAtIndexPaths(paths, TBXTableView::RowAnimation::Fade);
        } else {
            for (const TBXIndexPath &p : paths)
                rows[p.row()] = QStringLiteral("changed %1").arg(p.row());
            f.table->reloadRowsAtIndexPaths(paths, TBXTableView::RowAnimation::None);
        }
    }
    f.table->endUpdates();

    QCOMPARE(f.table->numberOfRowsInSection(0), rows.size());
    for (int i = 0; i < expectedFirstRows.size(); ++i)
        QCOMPARE(f.textAt({0, i}), expectedFirstRows[i]);
    QVERIFY(f.rowsMatchModel());
    // The selection follows its row.
    QCOMPARE(f.textAt(f.table->indexPathForSelectedRow()), selectedText);
    QVERIFY(f.table->cellForRowAtIndexPath(f.table->indexPathForSelectedRow())->isSelected());
    // Inserted rows fade in and end fully shown.
    auto settled = [&] {
        const auto cells = f.table->visibleCells();
        return std::all_of(cells.cbegin(), cells.cend(), [](TBXTableViewCell *c) {
            return c->graphicsEffect() == nullptr;
        });
    };
    // A fading row carries a graphics effect until its animation ends, which needs the event loop;
    // the check is therefore repeated until no visible cell has one.
    QTRY_VERIFY(settled());
}

void TestTable::inconsistentUpdateFallsBackToReload()
{
    Fixture f;
    f.source.sections = {numbered("R", 5)};
    f.attach();
    QCOMPARE(f.table->numberOfRowsInSection(0), 5);
    f.source.sections[0].removeFirst();
    f.source.sections[0].removeFirst();
    // Only one of the two removals is announced.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("section 0 has 3 rows"));
    // From 5 known rows less one announced deletion the table expects 4, but the source reports 3.
    // It must warn, which the ignored message requires, and then take over the source's state.
    f.table->deleteRowsAtIndexPaths({{0, 0}}, TBXTableView::RowAnimation::None);
    QCOMPARE(f.table->numberOfRowsInSection(0), 3);
    QVERIFY(f.rowsMatchModel());
}

void TestTable::separatorInsets_data()
{
    QTest::addColumn<bool>("custom");
    QTest::addColumn<QMargins>("inset");
    QTest::addColumn<int>("firstLineX"); // -1: no line
    // The inset is not applied when custom is false, so the line starting at x = 15 comes from the
    // table's own default.
    QTest::newRow("table default") << false << QMargins() << 15;
    QTest::newRow("full width") << true << QMargins(0, 0, 0, 0) << 0;
    QTest::newRow("indented") << true << QMargins(100, 0, 0, 0) << 100;
    // A right inset as wide as the 375 pixel row leaves no room for the line, so no dark pixel is
    // found and the search keeps its -1.
    QTest::newRow("pushed out of sight") << true << QMargins(0, 0, 375, 0) << -1;
}

void TestTable::separatorInsets()
{
    QFETCH(bool, custom);
    QFETCH(QMargins, inset);
    QFETCH(int, firstLineX);
    Fixture f;
    f.source.sections = {numbered("R", 3)};
    f.attach();
    f.show();
    TBXTableViewCell *cell = f.table->cellForRowAtIndexPath({0, 1});
    if (custom)
        cell->setSeparatorInset(inset);
    const QImage image = cell->grab().toImage();
    // The separator is looked for in the lowest pixel row of the cell. The first pixel there with
    // red below 240 marks where the line starts against the light background.
    const int y = image.height() - 1;
    int first = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, y).red() < 240) {
            first = x;
            break;
        }
    }
    QCOMPARE(first, firstLineX);

    // No lines at all with the separator style None.
    f.table->setSeparatorStyle(TBXTableView::SeparatorStyle::None);
    const QImage plain = f.table->cellForRowAtIndexPath({0, 1})->grab().toImage();
    QVERIFY(plain.pixelColor(plain.width() / 2, plain.height() - 1).red() >= 240);
}

// A field above the rows (a search field and its scope) is reached by Tab
// before the rows, as it is read from the top, and Shift+Tab goes back so.
void TestTable::keyboardReachesTheHeaderBeforeTheRows()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QPushButton(QStringLiteral("Before"));
    layout->addWidget(before);
    Fixture f;
    auto *header = new QWidget;
    auto *headerLayout = new QVBoxLayout(header);
    auto *field = new QLineEdit;
    auto *scope = new QPushButton(QStringLiteral("Title"));
    headerLayout->addWidget(field);
    headerLayout->addWidget(scope);
    f.table->setTableHeaderView(header);
    f.source.sections = {numbered("Book", 3)};
    f.attach();
    layout->addWidget(f.table.get());
    window.resize(375, 667);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The controls Tab stops at, in the order it does, after "Before".
    QList<QWidget *> order;
    // The focus chain is a ring, so the walk ends on coming back to the starting button. Widgets
    // without the TabFocus bit, such as plain containers, are in the chain but are no stops.
    for (QWidget *w = before->nextInFocusChain(); w && w != before; w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            order.append(w);
    }
    // The table appears once, after the header's controls: Tab stops at the list as a whole and
    // not at its single rows.
    QCOMPARE(order, (QList<QWidget *>{field, scope, f.table.get()}));
    // Adding the table to the layout made it a child of the window, which deletes its children.
    // Taking it out leaves the fixture's unique_ptr as the sole owner.
    layout->removeWidget(f.table.get());
    f.table->setParent(nullptr);
}

void TestTable::emptyViewShowsWhileNoRows()
{
    Fixture f;
    auto *header = new QLabel(QStringLiteral("header"));
    header->setFixedHeight(40);
    f.table->setTableHeaderView(header);
    auto *empty = new QLabel(QStringLiteral("Loading..."));
    f.table->setEmptyView(empty, true);
    f.source.sections = {{}};
    f.attach();
    f.show();
    QVERIFY(f.table->isEmptyViewVisible());
    QVERIFY(empty->isVisible());
    // It fills the space below the table header.
    QCOMPARE(empty->geometry().top(), 40);
    QCOMPARE(empty->geometry().bottom(), f.table->viewport()->height() - 1);

    f.source.sections = {numbered("Book", 3)};
    f.table->reloadData();
    QVERIFY(!f.table->isEmptyViewVisible());
    QVERIFY(empty->isHidden());
    QCOMPARE(f.table->visibleCells().size(), 3);
    // Row positions count from the top of the content, table header included, so the first row
    // starts at 40.
    QCOMPARE(f.table->rectForRowAtIndexPath({0, 0}).top(), 40);

    // Deleting the last row brings it back.
    f.source.sections = {{}};
    // The model is already empty, and the three paths account for all three rows, so the counts
    // agree. The empty view must be back as soon as the call returns, although a fade was asked
    // for.
    f.table->deleteRowsAtIndexPaths({{0, 0}, {0, 1}, {0, 2}}, TBXTableView::RowAnimation::Fade);
    QVERIFY(f.table->isEmptyViewVisible());
    QVERIFY(f.table->visibleCells().isEmpty());
}

void TestTable::emptyViewHidesSeparators_data()
{
    QTest::addColumn<bool>("hideSeparators");
    QTest::newRow("hidden") << true;
    QTest::newRow("kept") << false;
}

void TestTable::emptyViewHidesSeparators()
{
    QFETCH(bool, hideSeparators);
    Fixture f;
    auto *empty = new QWidget; // transparent, so lines under it would show
    f.table->setEmptyView(empty, hideSeparators);
    f.source.sections = {{}};
    f.attach();
    f.show();
    // One column of pixels down the middle is enough to find separators, since they cross it. Both
    // cases are tested, so the scan also proves it can see lines when they are kept.
    const QImage image = f.table->viewport()->grab().toImage();
    int greyRows = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QColor c = image.pixelColor(image.width() / 2, y);
        if (c.red() < 240)
            ++greyRows;
    }
    QCOMPARE(greyRows > 0, !hideSeparators);

    // A plain table with rows draws filler lines below them unless it has a footer.
    f.source.sections = {numbered("R", 2)};
    f.table->reloadData();
    auto linesBelowRows = [&] {
        const QImage shot = f.table->viewport()->grab().toImage();
        int lines = 0;
        // Starts at y = 90, just past the two rows and the separator at their lower edge, so what
        // is counted are filler lines.
        for (int y = 2 * 44 + 2; y < shot.height(); ++y)
            lines += shot.pixelColor(shot.width() / 2, y).red() < 240 ? 1 : 0;
        return lines;
    };
    QVERIFY(linesBelowRows() > 5);
    // The widget is empty; having a footer at all is what must stop the filler lines.
    f.table->setTableFooterView(new QWidget);
    QCOMPARE(linesBelowRows(), 0);
}

void TestTable::pullToRefresh_data()
{
    QTest::addColumn<int>("pull");
    QTest::addColumn<int>("startOffset");
    QTest::addColumn<bool>("refreshes");
    QTest::newRow("long pull at top") << 150 << 0 << true;
    QTest::newRow("short pull") << 40 << 0 << false;
    // The finger passes the top by 150 - 120 = 30 pixels, less than the short pull of 40 that is
    // not enough either. Distance spent on scrolling back must not count towards a refresh.
    QTest::newRow("pull that only scrolls back to top") << 150 << 120 << false;
}

void TestTable::pullToRefresh()
{
    QFETCH(int, pull);
    QFETCH(int, startOffset);
    QFETCH(bool, refreshes);
    Fixture f;
    f.source.sections = {numbered("Book", 50)};
    f.attach();
    f.table->setRefreshEnabled(true);
    f.show();
    f.table->verticalScrollBar()->setValue(startOffset);
    QSignalSpy refresh(f.table.get(), &TBXTableView::refreshRequested);
    // While the finger is down past the top, the spinner shows how far it went.
    sendMouse(f.table->viewport(), QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton);
    for (int i = 1; i <= 10; ++i)
        sendMouse(f.table->viewport(),
                  QEvent::MouseMove,
                  QPoint(100, 100 + pull * i / 10),
                  Qt::LeftButton);
    // The condition holds for all three rows of data, 150 > 8, 40 > 8 and 150 > 128, so the
    // spinner shows progress each time; whether a refresh follows is decided on release.
    QCOMPARE(f.table->refreshControl()->pullProgress() > 0, pull > startOffset + kDragSlop);
    // Past the top the rows follow the finger down, uncovering the spinner.
    if (pull > startOffset + kDragSlop)
        QTRY_VERIFY(f.table->viewport()->geometry().top() > 0);
    sendMouse(
        f.table->viewport(), QEvent::MouseButtonRelease, QPoint(100, 100 + pull), Qt::NoButton);
    // Read right after the release without waiting, so the signal must be sent while the release
    // is handled.
    QCOMPARE(refresh.count(), refreshes ? 1 : 0);
    QCOMPARE(f.table->isRefreshing(), refreshes);
    if (!refreshes) {
        // The rows spring back and nothing stays uncovered.
        QTRY_COMPARE(f.table->viewport()->geometry().top(), 0);
        return;
    }
    // The spinner shows above the rows until the screen ends the refresh.
    QVERIFY(f.table->refreshControl()->isVisible());
    // During a refresh the viewport stays lowered far enough for the spinner to lie above the rows
    // and not behind them.
    QVERIFY(f.table->viewport()->geometry().top()
            >= f.table->refreshControl()->geometry().bottom());
    // A second pull while refreshing asks for nothing more.
    drag(f.table->viewport(), QPoint(100, 100), QPoint(100, 100 + pull), 10);
    QCOMPARE(refresh.count(), 1);
    f.table->endRefreshing();
    QVERIFY(!f.table->isRefreshing());
    QTRY_COMPARE(f.table->viewport()->geometry().top(), 0);
}

void TestTable::rowsExposeTheirText()
{
    Fixture f(TBXTableView::Style::Plain, TBXTableViewCell::CellStyle::Subtitle);
    f.source.sections = {numbered("Title", 3)};
    f.attach();
    f.show();
    TBXTableViewCell *cell = f.table->cellForRowAtIndexPath({0, 1});
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(cell);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::ListItem);
    // The name joins title and detail with a comma; the second part is the section and row number
    // that Source writes into the detail label.
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Title 1, detail 0.1"));
    // The text follows changes made in place.
    cell->textLabel()->setText(QStringLiteral("<b>Renamed</b>"));
    // The same interface is asked again after the label changed, so the name must be read from the
    // label at each request. Markup in the text must not be read out.
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Renamed, detail 0.1"));
    cell->setAccessibleName(QStringLiteral("Spoken"));
    // An accessible name set on the cell takes precedence over the text of its labels.
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Spoken"));
    f.table->selectRowAtIndexPath({0, 1}, false);
    QVERIFY(iface->state().selected);

    // Assistive technology can press a row, which selects it as a tap does.
    QAccessibleInterface *other
        = QAccessible::queryAccessibleInterface(f.table->cellForRowAtIndexPath({0, 2}));
    QVERIFY(other->actionInterface());
    QVERIFY(other->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
    // Must report to the delegate as a tap does. The selection made in code above is not in the
    // recorded list, which holds just the row pressed here.
    other->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(f.source.selections, QList<TBXIndexPath>{TBXIndexPath(0, 2)});
    QCOMPARE(f.table->indexPathForSelectedRow(), TBXIndexPath(0, 2));
}

void TestTable::grabForReview()
{
    // Pictures for a person to look at; written only when asked for.
    const QString dir = qEnvironmentVariable("TBX_GRAB_DIR");
    if (dir.isEmpty())
        QSKIP("set TBX_GRAB_DIR to write pictures of the table styles");
    for (auto style : {TBXTableView::Style::Plain, TBXTableView::Style::Grouped}) {
        Fixture f(style, TBXTableViewCell::CellStyle::Value1);
        f.source.sections
            = {numbered("Notifications", 2), numbered("Account", 3), numbered("About", 1)};
        f.source.headers = {QStringLiteral("Push"), QStringLiteral("Account"), QString()};
        f.source.footers = {
            QString(), QStringLiteral("Tap the barcode to make the screen brighter."), QString()};
        f.attach();
        f.table->setRefreshEnabled(true);
        f.show();
        f.table->cellForRowAtIndexPath({1, 0})->setAccessoryType(
            TBXTableViewCell::AccessoryType::DisclosureIndicator);
        f.table->cellForRowAtIndexPath({1, 1})->setAccessoryType(
            TBXTableViewCell::AccessoryType::Checkmark);
        f.table->selectRowAtIndexPath({1, 2}, false);
        // Switched on just before the swipe that opens the Delete button on row 0, so the picture
        // shows that state together with the selected row and the accessories.
        f.source.editable = true;
        drag(f.table->viewport(),
             f.centerOf({0, 0}) + QPoint(100, 0),
             f.centerOf({0, 0}) - QPoint(60, 0));
        f.table->grab().save(QDir(dir).filePath(style == TBXTableView::Style::Plain
                                                    ? QStringLiteral("table-plain.png")
                                                    : QStringLiteral("table-grouped.png")));
    }

    // A list being refreshed and edited, and an empty list.
    Fixture f(TBXTableView::Style::Plain, TBXTableViewCell::CellStyle::Subtitle);
    f.source.sections = {numbered("Review", 12)};
    f.source.editable = true;
    f.attach();
    f.table->setRefreshEnabled(true);
    f.show();
    // A pull of 150 pixels from the top is long enough to start a refresh, and nothing ends it, so
    // the spinner is still showing in the picture.
    drag(f.table->viewport(), QPoint(100, 100), QPoint(100, 250), 10);
    f.table->setEditing(true);
    QTest::mouseClick(
        qobject_cast<QToolButton *>(f.table->cellForRowAtIndexPath({0, 2})->editingControl()),
        Qt::LeftButton);
    // Waits until the list has stopped moving after the pull, so that the picture is not taken
    // halfway.
    QTRY_COMPARE(f.table->scroller()->state(), QScroller::Inactive);
    f.table->grab().save(QDir(dir).filePath(QStringLiteral("table-refresh-edit.png")));

    Fixture empty;
    auto *label = new QLabel(QStringLiteral("No Books"));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("background: white; color: #999; font-size: 18px"));
    empty.table->setEmptyView(label, true);
    empty.source.sections = {{}};
    empty.attach();
    empty.show();
    empty.table->grab().save(QDir(dir).filePath(QStringLiteral("table-empty.png")));
}

// Supplies main() with the application object that widgets need. The include after it brings in
// the generated meta-object code, needed here because the Q_OBJECT class is defined in a source
// file and not in a header.
QTEST_MAIN(TestTable)
#include "tst_table.moc"
