// The shelf component: strips bound to their shelves and reused, where a
// dragged strip comes to rest, dragging by mouse and touch, the wheel, the
// keyboard and what assistive technology reads.
#include "TBXCollectionTableDataSource.h"
#include "TBXCollectionTableDelegate.h"
#include "TBXCollectionTableView.h"
#include "TBXCollectionTableViewCell.h"
#include "TBXCollectionTableViewRow.h"
#include "TBXCollectionView.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScroller>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The label lets mouse events pass through, so a press on the text lands on the cell itself. The
// text is filled in by Shelves, which makes it the proof of which item a cell currently stands
// for.
class ItemCell : public TBXCollectionTableViewCell
{
    Q_OBJECT
public:
    ItemCell()
    {
        label = new QLabel(this);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        ++made;
    }
    QLabel *label = nullptr;
    // Goes up with each construction and never down, so it counts cells ever built across test
    // functions, not cells alive. A test that reads it has to set it to 0 first.
    static inline int made = 0;
};

// Plays both roles towards the view: it answers from plain lists the test fills in, and records
// what the view reports back. The number of shelves comes from titles alone.
class Shelves : public TBXCollectionTableDataSource, public TBXCollectionTableDelegate
{
public:
    QStringList titles;
    // Read with value(), so a shelf without an entry here has 0 items instead of reading out of
    // range.
    QList<int> counts;
    // Shelf numbers in the order their buttons fired. Repeats are kept, so a press that fires
    // twice shows up as an extra entry.
    QList<int> seeAll;
    QList<TBXIndexPath> chosen;

    int numberOfSectionsInCollectionTableView(TBXCollectionTableView *) override
    {
        return int(titles.size());
    }
    int numberOfItemsInSection(TBXCollectionTableView *, int section) override
    {
        return counts.value(section);
    }
    QString titleForSection(TBXCollectionTableView *, int section) override
    {
        return titles.value(section);
    }
    // The view must have ItemCell registered under "item" before this runs, because the cast is
    // unchecked. Text and accessible name are written on every call, since a reused cell still
    // carries those of its former item. Shelf 1, item 2 becomes "1/2" and "Book 1/2".
    TBXCollectionTableViewCell *cellForItemAtIndexPath(TBXCollectionTableView *view,
                                                       const TBXIndexPath &path) override
    {
        auto *cell = static_cast<ItemCell *>(
            view->dequeueReusableCellWithIdentifier(QStringLiteral("item"), path));
        const QString text = QStringLiteral("%1/%2").arg(path.section()).arg(path.item());
        cell->label->setText(text);
        cell->setAccessibleName(QStringLiteral("Book ") + text);
        return cell;
    }
    void didSelectSection(TBXCollectionTableView *, int section) override
    {
        seeAll.append(section);
    }
    void didSelectItemAtIndexPath(TBXCollectionTableView *, const TBXIndexPath &path) override
    {
        chosen.append(path);
    }
};

// A null cell, as for an item that is not on show, gives a null string, so the calling comparison
// fails with a readable message instead of crashing. Other cells must be ItemCells.
QString itemText(TBXCollectionViewCell *cell)
{
    return cell ? static_cast<ItemCell *>(cell)->label->text() : QString();
}

// Sends a drag to the strip as the window would: press, moves every
// msPerStep, then a release holdMs after the last move (a hold of more than
// 100 ms leaves no momentum).
void drag(QWidget *target, QPoint from, QPoint to, int steps, int msPerStep, int holdMs)
{
    // Time is made up and stamped on the events, so the speed of a drag depends on the arguments
    // and not on how fast the machine runs. Being static, the clock keeps rising between calls,
    // with a 10-second gap that separates one drag from the next.
    static ulong clock = 1000;
    clock += 10000;
    // Positions are given in the target's own coordinates and mapped to window and screen at the
    // moment of sending. The event goes straight to the target, so a drag may run beyond its edges
    // and still be delivered.
    auto send = [&](QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
        QMouseEvent event(type,
                          QPointF(pos),
                          QPointF(target->mapTo(target->window(), pos)),
                          QPointF(target->mapToGlobal(pos)),
                          Qt::LeftButton,
                          buttons,
                          Qt::NoModifier);
        event.setTimestamp(clock);
        QApplication::sendEvent(target, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int i = 1; i <= steps; ++i) {
        clock += ulong(msPerStep);
        // Multiplying before dividing keeps the rounding from adding up, and the last move lands
        // exactly on the end point. From 310 to 10 in 10 steps, the third move is at 310 - 300 * 3
        // / 10 = 220.
        send(QEvent::MouseMove, from + (to - from) * i / steps, Qt::LeftButton);
    }
    clock += ulong(holdMs);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function, and again for each row of a
// data-driven one, so nothing recorded or scrolled in one run reaches the next.
class TestShelves : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void restingOffset_data();
    void restingOffset();
    void shelvesShowTitlesAndItems();
    void emptyShelfHasTitleButtonAndEmptyStrip();
    void stripsAreReboundWhenRowsAreReused();
    void itemsAreReusedAlongAStrip();
    void seeAllAndItemTap();
    void dragRestsOnAStep_data();
    void dragRestsOnAStep();
    void flingPastTheEndRestsAtTheRightEnd();
    void verticalDragOnAStripScrollsTheTable();
    void touchDragScrollsTheStrip();
    void wheelScrollsSidewaysAndSettlesOnAStep();
    void verticalWheelScrollsTheTable();
    void keyboardMovesAlongAndBetweenShelves();
    void keyboardReachesShelvesOffScreen();
    void accessibleTree();

private:
    TBXCollectionTableView *makeView(int width, int height);
    TBXCollectionView *strip(int section);

    // Owns the view and the rest of the widget tree through Qt's parent links, so resetting it is
    // enough to destroy them.
    std::unique_ptr<QWidget> m_window;
    // Not owning. It is set by makeView(), or by a test that builds its own window, and is null
    // until then.
    TBXCollectionTableView *m_view = nullptr;
    // The view is given this object's address. That holds because init() assigns into the same
    // object and cleanup() destroys the window before the fixture goes away.
    Shelves m_shelves;
};

// Starts with empty lists and a bare, unshown window. A test fills m_shelves first and calls
// makeView() afterwards, so that the reload there finds the data.
void TestShelves::init()
{
    m_shelves = Shelves();
    m_window.reset(new QWidget);
}

// The window takes the view with it, so the pointer is cleared right after to leave nothing
// dangling between tests.
void TestShelves::cleanup()
{
    m_window.reset();
    m_view = nullptr;
}

// Shows the shelves filling a window of the given size. Returns null if the window never gets
// exposed, which is why callers wrap the call in QVERIFY: the test stops there instead of
// measuring a view that was not laid out.
TBXCollectionTableView *TestShelves::makeView(int width, int height)
{
    m_window->resize(width, height);
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new TBXCollectionTableView(m_window.get());
    layout->addWidget(m_view);
    m_view->setDataSource(&m_shelves);
    m_view->setDelegate(&m_shelves);
    m_view->registerClass<ItemCell>(QStringLiteral("item"));
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        return nullptr;
    // Comes after the data source, the delegate and the cell class are set, and after the window
    // is exposed, so the layout has given the view its real size when rows and cells are
    // requested. The event pass that follows delivers work posted by the reload.
    m_view->reloadData();
    QCoreApplication::processEvents();
    return m_view;
}

// Null for a shelf that is scrolled out of sight. The strip returned may serve another shelf after
// the table scrolls, so ask again instead of keeping the pointer.
TBXCollectionView *TestShelves::strip(int section)
{
    return m_view->collectionViewForSection(section);
}

void TestShelves::restingOffset_data()
{
    QTest::addColumn<qreal>("x");
    QTest::addColumn<qreal>("expected");
    // Ten covers 85 points apart in a strip 320 wide (3 fit): content 850,
    // right end 530.
    QTest::newRow("300 rests at 340 (n = 4)") << 300.0 << 340.0;
    // 600 / 85 = 7.06 rounds to step 7. With 3 whole covers visible that reaches the tenth and
    // last, so the right end, 530, is taken instead of 7 * 85 = 595.
    QTest::newRow("600 rests at the right end (7 + 3 = 10)") << 600.0 << 530.0;
    QTest::newRow("0.4 step rests at 0") << 0.4 * 85 << 0.0;
    // The halfway point, 42.5, goes up to the next step, whereas 34 in the row above falls back.
    QTest::newRow("0.5 step rests at one step") << 0.5 * 85 << 85.0;
    QTest::newRow("fling past the end (n + visible > count)") << 2000.0 << 530.0;
    // 500 / 85 = 5.88 rounds to step 6, and 6 + 3 = 9 stays short of 10, so the result is 6 * 85 =
    // 510. The right end is not used merely for being near.
    QTest::newRow("just before the end stays on a step") << 500.0 << 510.0;
    QTest::newRow("at rest") << 0.0 << 0.0;
}

// Pure arithmetic, called on the class without building a view. The arguments after x are the
// step, the number of items, the strip's width and the content's width.
void TestShelves::restingOffset()
{
    QFETCH(qreal, x);
    QFETCH(qreal, expected);
    QCOMPARE(TBXCollectionTableView::restingOffset(x, 85, 10, 320, 850), expected);
}

void TestShelves::shelvesShowTitlesAndItems()
{
    m_shelves.titles = {QStringLiteral("Nieuw"), QStringLiteral("Spannend")};
    m_shelves.counts = {12, 3};
    QVERIFY(makeView(375, 667));
    QCOMPARE(m_view->sectionHeight(), 215.0);
    QCOMPARE(m_view->itemWidth(), 75.0);
    // Two kinds of path are in use. The table has one section with a row per shelf, so shelf 0 is
    // TBXIndexPath(0, 0) there, while for items the first number is the shelf and the second the
    // item, as in TBXIndexPath(1, 2) further down.
    auto *row0 = qobject_cast<TBXCollectionTableViewRow *>(
        m_view->tableView()->cellForRowAtIndexPath(TBXIndexPath(0, 0)));
    QVERIFY(row0);
    QCOMPARE(row0->title(), QStringLiteral("Nieuw"));
    QCOMPARE(row0->seeAllButton()->text(), QStringLiteral("See All >"));
    QCOMPARE(row0->height(), 215);
    QCOMPARE(m_view->numberOfItemsInSection(0), 12);
    QCOMPARE(m_view->numberOfItemsInSection(1), 3);
    // Checks the lookup in both directions: from shelf to strip and back to the same shelf.
    QCOMPARE(m_view->sectionForCollectionView(strip(1)), 1);
    QCOMPARE(itemText(m_view->cellForItemAtIndexPath(TBXIndexPath(1, 2))), QStringLiteral("1/2"));
    // 375 points hold four whole items of 85 and part of a fifth.
    QCOMPARE(strip(0)->indexesForVisibleItems(), (QList<int>{0, 1, 2, 3, 4}));
}

// A shelf without items keeps its full row: a title, a visible button and a strip that exists but
// holds nothing. The table's own empty view must stay away, since the table does have rows.
void TestShelves::emptyShelfHasTitleButtonAndEmptyStrip()
{
    m_shelves.titles = {QStringLiteral("Leeg"), QStringLiteral("Vol")};
    m_shelves.counts = {0, 2};
    QVERIFY(makeView(375, 667));
    auto *row = qobject_cast<TBXCollectionTableViewRow *>(
        m_view->tableView()->cellForRowAtIndexPath(TBXIndexPath(0, 0)));
    QVERIFY(row);
    QCOMPARE(row->titleLabel()->text(), QStringLiteral("Leeg"));
    QVERIFY(row->seeAllButton()->isVisible());
    QCOMPARE(strip(0)->numberOfItems(), 0);
    QVERIFY(strip(0)->visibleCells().isEmpty());
    QVERIFY(!m_view->tableView()->isEmptyViewVisible());
}

void TestShelves::stripsAreReboundWhenRowsAreReused()
{
    for (int i = 0; i < 20; ++i) {
        m_shelves.titles.append(QStringLiteral("Shelf %1").arg(i));
        // A different count for each shelf, so a strip that kept the count of its former shelf is
        // caught.
        m_shelves.counts.append(20 + i);
    }
    QVERIFY(makeView(375, 667));
    // QPointer turns null when the strip is deleted, which is how the test later tells reuse from
    // deletion and rebuilding.
    QPointer<TBXCollectionView> first = strip(0);
    // Scroll shelf 0 sideways, then the table far down and back.
    first->setContentOffset(170);
    // Rows are 215 high, so this puts shelf 15 at the top. 667 points then hold shelves 15 to 17
    // whole and a piece of 18; the loop below looks at the three whole ones.
    m_view->tableView()->setContentOffset(15 * 215);
    QCoreApplication::processEvents();
    // Shelf 0 is out of sight and must have given up its strip, even though the widget lives on.
    QVERIFY(!strip(0));
    for (int s = 15; s < 18; ++s) {
        TBXCollectionView *shown = strip(s);
        QVERIFY2(shown, qPrintable(QString::number(s)));
        QCOMPARE(shown->numberOfItems(), 20 + s);
        // A reused strip starts at the left, showing its own shelf's items.
        QCOMPARE(shown->contentOffset(), 0.0);
        QCOMPARE(itemText(shown->cellForItemAtIndex(0)), QStringLiteral("%1/0").arg(s));
    }
    // Far fewer strips than shelves exist.
    QVERIFY(m_view->findChildren<TBXCollectionView *>().size() <= 6);
    QVERIFY(first); // reused, not deleted
    m_view->tableView()->setContentOffset(0);
    QCoreApplication::processEvents();
    QVERIFY(strip(0));
    // The sideways position belongs to the shelf, not to the widget: it survives the strip's use
    // elsewhere and comes back on return. 170 is two steps of 85, which places item 2 at the left
    // edge.
    QCOMPARE(strip(0)->contentOffset(), 170.0);
    QCOMPARE(itemText(strip(0)->cellForItemAtIndex(2)), QStringLiteral("0/2"));
}

// Walks a 200-item strip from end to end and checks that cells are recycled on the way. With items
// 75 wide and 85 apart, an offset of 70 shows the last 5 points of item 0 and the start of item 5
// at 425, which makes six at once.
void TestShelves::itemsAreReusedAlongAStrip()
{
    m_shelves.titles = {QStringLiteral("Lang")};
    m_shelves.counts = {200};
    // Earlier tests in the same process have already raised the counter.
    ItemCell::made = 0;
    QVERIFY(makeView(375, 667));
    TBXCollectionView *s = strip(0);
    for (qreal x = 0; x <= s->maximumContentOffset(); x += 40)
        s->setContentOffset(x);
    // Steps of 40 may stop short of the end, so the last position is set exactly before item 199
    // is looked up.
    s->setContentOffset(s->maximumContentOffset());
    QCOMPARE(itemText(s->cellForItemAtIndex(199)), QStringLiteral("0/199"));
    // At most six items show at once in 375 points; two spare at most.
    QVERIFY2(ItemCell::made <= 8, qPrintable(QString::number(ItemCell::made)));
    // Checks what the strip holds at this moment, whereas the counter above also catches cells
    // that were made and thrown away.
    QVERIFY(s->numberOfItemWidgets() <= 8);
}

void TestShelves::seeAllAndItemTap()
{
    m_shelves.titles = {QStringLiteral("A"), QStringLiteral("B")};
    m_shelves.counts = {6, 6};
    QVERIFY(makeView(375, 667));
    auto *row1 = qobject_cast<TBXCollectionTableViewRow *>(
        m_view->tableView()->cellForRowAtIndexPath(TBXIndexPath(0, 1)));
    QTest::mouseClick(row1->seeAllButton(), Qt::LeftButton);
    QCOMPARE(m_shelves.seeAll, QList<int>{1});
    // From the keyboard with Return and Enter as well as Space.
    QTest::keyClick(row1->seeAllButton(), Qt::Key_Return);
    // Polled, so the test also holds if the button reports its click some time after the key
    // event. The growing list shows that each key fires exactly once.
    QTRY_COMPARE(m_shelves.seeAll, QList<int>({1, 1}));
    QTest::keyClick(row1->seeAllButton(), Qt::Key_Enter);
    QTRY_COMPARE(m_shelves.seeAll, QList<int>({1, 1, 1}));
    QTest::keyClick(row1->seeAllButton(), Qt::Key_Space);
    QTRY_COMPARE(m_shelves.seeAll, QList<int>({1, 1, 1, 1}));
    // A 44-point touch area around the words, above the covers it overlaps.
    QPushButton *seeAll = row1->seeAllButton();
    QVERIFY(seeAll->width() >= 44 && seeAll->height() >= 44);
    // A point 2 above the button's bottom edge, where it lies over the strip. childAt() returns
    // the topmost widget there, so this fails if the strip is stacked above the button.
    const QPoint lowest
        = seeAll->mapTo(seeAll->window(), QPoint(seeAll->width() / 2, seeAll->height() - 2));
    QCOMPARE(seeAll->window()->childAt(lowest), seeAll);
    QTest::mouseClick(
        seeAll, Qt::LeftButton, {}, QPoint(seeAll->width() / 2, seeAll->height() - 2));
    QCOMPARE(m_shelves.seeAll.size(), 5);
    // A tap on the third item of shelf 1, through the window as a touch would land.
    TBXCollectionViewCell *cell = m_view->cellForItemAtIndexPath(TBXIndexPath(1, 2));
    QVERIFY(cell);
    QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(m_shelves.chosen, QList<TBXIndexPath>{TBXIndexPath(1, 2)});
    // The tap belongs to the item alone; it must not also select the table row under it.
    QVERIFY(!m_view->tableView()->indexPathForSelectedRow().isValid());
}

// The distance is how far the pointer travels to the left, in whole points.
void TestShelves::dragRestsOnAStep_data()
{
    QTest::addColumn<int>("distance");
    QTest::addColumn<qreal>("rest");
    QTest::newRow("300 rests at 340") << 300 << 340.0;
    QTest::newRow("0.4 step back to 0") << 34 << 0.0;
    // 43 is the first whole point past half a step: 43 / 85 = 0.506, while 42 / 85 = 0.494 would
    // fall back to 0. The row therefore also requires that the drag counts from the press, with
    // nothing lost to a start threshold.
    QTest::newRow("0.5 step to one step") << 43 << 85.0;
    QTest::newRow("600 rests at the right end") << 600 << 530.0;
}

void TestShelves::dragRestsOnAStep()
{
    QFETCH(int, distance);
    QFETCH(qreal, rest);
    m_shelves.titles = {QStringLiteral("Tien")};
    m_shelves.counts = {10};
    QVERIFY(makeView(320, 600));
    TBXCollectionView *s = strip(0);
    // The row's strip keeps 10 points after the last cover; make it the
    // plain geometry of the example.
    s->setContentInsets(0, 0);
    QCOMPARE(s->contentWidth(), 850);
    // Set up before the drag, so a signal sent during the release is counted too.
    QSignalSpy ended(s, &TBXCollectionView::scrollingEnded);
    // Held still before the release: no momentum, the drag alone decides.
    drag(s, QPoint(310, 60), QPoint(310 - distance, 60), 10, 30, 200);
    // Waits for the settling motion to finish. Exactly one signal is expected per drag; the offset
    // is only final after it.
    QTRY_COMPARE(ended.count(), 1);
    QCOMPARE(s->contentOffset(), rest);
    QVERIFY(!s->isScrolling());
    // The press started on an item, yet a drag must not count as choosing it.
    QVERIFY(m_shelves.chosen.isEmpty());
}

// The insets keep their normal values here, so the right end is worked out from the content width
// and not written as a number. The drag covers only 150 points; momentum has to carry the strip
// the rest of the way and stop exactly at the end.
void TestShelves::flingPastTheEndRestsAtTheRightEnd()
{
    m_shelves.titles = {QStringLiteral("Tien")};
    m_shelves.counts = {10};
    QVERIFY(makeView(320, 600));
    TBXCollectionView *s = strip(0);
    QSignalSpy ended(s, &TBXCollectionView::scrollingEnded);
    // A quick flick of 150 points in 50 ms and release at once.
    drag(s, QPoint(250, 60), QPoint(100, 60), 5, 10, 0);
    QTRY_COMPARE(ended.count(), 1);
    QCOMPARE(s->contentOffset(), s->maximumContentOffset());
    QCOMPARE(s->maximumContentOffset(), qreal(s->contentWidth() - 320));
}

// The press lands on a strip, but the movement is 4 points across and 250 up, so the table must
// take it over. The strip stays at 0 and no item is chosen. Eight shelves of 215 give the table
// 1720 points of content, enough to scroll in 667.
void TestShelves::verticalDragOnAStripScrollsTheTable()
{
    for (int i = 0; i < 8; ++i) {
        m_shelves.titles.append(QStringLiteral("Shelf %1").arg(i));
        m_shelves.counts.append(10);
    }
    QVERIFY(makeView(375, 667));
    TBXCollectionView *s = strip(1);
    // The table's own scroller moves on its animation ticks: lift the
    // finger while moving, so the motion goes on after the release.
    drag(s, QPoint(100, 100), QPoint(104, -150), 10, 16, 0);
    QTRY_VERIFY(m_view->tableView()->contentOffset() >= 200);
    QCOMPARE(s->contentOffset(), 0.0);
    QVERIFY(m_shelves.chosen.isEmpty());
}

// The same gesture as the mouse drags, but sent through the window as touch points from a test
// device. Each touchEvent() temporary sends its event when it is destroyed at the end of the
// statement, so press, moves and release arrive one by one.
void TestShelves::touchDragScrollsTheStrip()
{
    m_shelves.titles = {QStringLiteral("Tien")};
    m_shelves.counts = {10};
    QVERIFY(makeView(320, 600));
    TBXCollectionView *s = strip(0);
    const std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
    QSignalSpy ended(s, &TBXCollectionView::scrollingEnded);
    // Touch positions are relative to the window, so the point on the strip is converted first.
    const QPoint start = s->mapTo(m_window.get(), QPoint(300, 60));
    QTest::touchEvent(m_window.get(), device.get()).press(0, start, m_window.get());
    for (int i = 1; i <= 10; ++i) {
        QTest::qWait(20); // touch points carry the real clock as their time
        QTest::touchEvent(m_window.get(), device.get())
            .move(0, start - QPoint(20 * i, 0), m_window.get());
    }
    QTest::touchEvent(m_window.get(), device.get())
        .release(0, start - QPoint(200, 0), m_window.get());
    QTRY_COMPARE(ended.count(), 1);
    // The finger travels 10 * 20 = 200 points. Without any momentum, 200 / 85 = 2.35 rounds to
    // step 2, or 170, which is therefore the least acceptable result.
    QVERIFY(s->contentOffset() >= 170);
    // Whatever the momentum, it rests on a step or at the right end.
    const qreal offset = s->contentOffset();
    QVERIFY2(std::fmod(offset, 85) == 0 || offset == s->maximumContentOffset(),
             qPrintable(QString::number(offset)));
}

void TestShelves::wheelScrollsSidewaysAndSettlesOnAStep()
{
    m_shelves.titles = {QStringLiteral("Tien")};
    m_shelves.counts = {10};
    QVERIFY(makeView(320, 600));
    TBXCollectionView *s = strip(0);
    s->setContentInsets(0, 0);
    QSignalSpy ended(s, &TBXCollectionView::scrollingEnded);
    const QPoint at(100, 60);
    // Trackpad motion of 4 x 30 points to the left, then nothing.
    for (int i = 0; i < 4; ++i) {
        // The pixel delta is -30 and the angle delta -120. Four events add up to 120 below only if
        // the pixel delta is the one used. No scroll phase is given, so the strip gets no sign of
        // the motion's end and has to settle once the events stop.
        QWheelEvent wheel(QPointF(at),
                          QPointF(s->mapToGlobal(at)),
                          QPoint(-30, 0),
                          QPoint(-120, 0),
                          Qt::NoButton,
                          Qt::NoModifier,
                          Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(s, &wheel);
    }
    QCOMPARE(s->contentOffset(), 120.0);
    QVERIFY(s->isScrolling());
    QTRY_COMPARE(ended.count(), 1);
    // 120 / 85 = 1.41 rounds to step 1, so the strip moves back from 120 to 85.
    QCOMPARE(s->contentOffset(), 85.0);
    // The strip uses up sideways motion; none of it may reach the table.
    QCOMPARE(m_view->tableView()->contentOffset(), 0);
}

// The counterpart of the sideways case: the event is sent to a strip, which must leave vertical
// motion to the table. How far the table moves is not fixed, only that it does.
void TestShelves::verticalWheelScrollsTheTable()
{
    for (int i = 0; i < 8; ++i) {
        m_shelves.titles.append(QStringLiteral("Shelf %1").arg(i));
        m_shelves.counts.append(10);
    }
    QVERIFY(makeView(375, 667));
    TBXCollectionView *s = strip(0);
    const QPoint at(100, 60);
    QWheelEvent wheel(QPointF(at),
                      QPointF(s->mapToGlobal(at)),
                      QPoint(0, -120),
                      QPoint(0, -360),
                      Qt::NoButton,
                      Qt::NoModifier,
                      Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(s, &wheel);
    QTRY_VERIFY(m_view->tableView()->contentOffset() > 0);
    QCOMPARE(s->contentOffset(), 0.0);
}

void TestShelves::keyboardMovesAlongAndBetweenShelves()
{
    m_shelves.titles = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    m_shelves.counts = {10, 10, 2};
    QVERIFY(makeView(375, 667));
    // Keyboard focus needs an active window; without it the hasFocus() checks below could fail.
    m_window->activateWindow();
    TBXCollectionView *s0 = strip(0);
    s0->setFocus(Qt::TabFocusReason);
    QCOMPARE(s0->focusedIndex(), 0);
    QVERIFY(m_view->cellForItemAtIndexPath(TBXIndexPath(0, 0))->isHighlighted());
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(s0, Qt::Key_Right);
    // Item 6 starts at 6 * 85 = 510, outside the 375 points first shown, so reaching it requires
    // scrolling. The lookup that follows would give null if it were still out of sight.
    QCOMPARE(s0->focusedIndex(), 6);
    // The focused item is scrolled into view.
    QVERIFY(s0->cellForItemAtIndex(6));
    QTest::keyClick(s0, Qt::Key_Return);
    QCOMPARE(m_shelves.chosen, QList<TBXIndexPath>{TBXIndexPath(0, 6)});
    QTest::keyClick(s0, Qt::Key_Down);
    TBXCollectionView *s1 = strip(1);
    QVERIFY(s1->hasFocus());
    QVERIFY(s1->focusedIndex() >= 0);
    QTest::keyClick(s1, Qt::Key_Down);
    // Shelf 2 has only items 0 and 1, so coming from a longer shelf the index is limited to 1.
    TBXCollectionView *s2 = strip(2);
    QTRY_VERIFY(s2 && s2->hasFocus());
    QCOMPARE(s2->focusedIndex(), 1); // the column kept where the shelf allows
    QTest::keyClick(s2, Qt::Key_Space);
    QCOMPARE(m_shelves.chosen.last(), TBXIndexPath(2, 1));
    QTest::keyClick(s2, Qt::Key_Up);
    QVERIFY(strip(1)->hasFocus());
}

// Builds its window by hand instead of through makeView(), because it needs a widget before and
// after the shelves to show that Tab enters and leaves them properly.
void TestShelves::keyboardReachesShelvesOffScreen()
{
    // Twelve shelves at phone height: three show, their rows are reused for
    // the others, and one shelf is empty (its strip is no stop).
    for (int i = 0; i < 12; ++i) {
        m_shelves.titles << QStringLiteral("Shelf %1").arg(i);
        m_shelves.counts << (i == 7 ? 0 : 6);
    }
    m_window->resize(375, 700);
    auto *outer = new QVBoxLayout(m_window.get());
    outer->setContentsMargins(0, 0, 0, 0);
    // Created in the order before, view, after, because Qt's default Tab order follows the order
    // of creation and not the layout.
    auto *before = new QPushButton(QStringLiteral("Before"), m_window.get());
    m_view = new TBXCollectionTableView(m_window.get());
    auto *after = new QPushButton(QStringLiteral("After"), m_window.get());
    outer->addWidget(before);
    outer->addWidget(m_view, 1);
    outer->addWidget(after);
    m_view->setDataSource(&m_shelves);
    m_view->setDelegate(&m_shelves);
    m_view->registerClass<ItemCell>(QStringLiteral("item"));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_view->reloadData();
    QCoreApplication::processEvents();
    m_window->activateWindow();

    // Which shelf, and which of its stops, has the keyboard; and whether it
    // can be seen.
    auto where = [this]() -> QString {
        // Looked up on each call, together with the rows, because scrolling can hand a row and its
        // strip to another shelf. The answer reads "3 all" or "3 strip"; " hidden" is added when
        // the widget is not wholly inside the view, so a stop left out of sight fails the
        // comparison.
        QWidget *focus = QApplication::focusWidget();
        for (int section = 0; section < 12; ++section) {
            auto *row = qobject_cast<TBXCollectionTableViewRow *>(
                m_view->tableView()->cellForRowAtIndexPath(TBXIndexPath(0, section)));
            // Shelves that are scrolled away have no row at this moment and cannot hold the focus.
            if (!row || !focus)
                continue;
            const QString kind = focus == row->seeAllButton()     ? QStringLiteral("all")
                                 : focus == row->collectionView() ? QStringLiteral("strip")
                                                                  : QString();
            if (kind.isEmpty())
                continue;
            const QRect shown(focus->mapTo(m_view, QPoint(0, 0)), focus->size());
            if (!m_view->rect().contains(shown))
                return QStringLiteral("%1 %2 hidden").arg(section).arg(kind);
            return QStringLiteral("%1 %2").arg(section).arg(kind);
        }
        // Focus outside the shelves gives the widget's class and object name with a question mark,
        // so a failed comparison shows where the keyboard went.
        return focus ? QString::fromLatin1(focus->metaObject()->className()) + QLatin1Char(' ')
                           + focus->objectName() + QStringLiteral("?")
                     : QStringLiteral("none");
    };

    QStringList expected;
    for (int section = 0; section < 12; ++section) {
        expected << QStringLiteral("%1 all").arg(section);
        // Shelf 7 is empty, so only its button is a stop: 12 buttons and 11 strips, 23 stops in
        // total.
        if (section != 7)
            expected << QStringLiteral("%1 strip").arg(section);
    }
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    // The first Tab has already reached the first stop, so the loop presses the key 22 more times.
    // Each press goes to the widget that has the focus then, as the shelves' own stops change with
    // scrolling.
    QStringList forward{where()};
    for (int i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward << where();
    }
    QCOMPARE(forward, expected);
    // A strip taken by Tab shows which item has the keyboard.
    QVERIFY(m_view->collectionViewForSection(11)->focusedIndex() >= 0);
    // Past the last shelf, on to what follows the shelves.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), after);

    // And back, from the last shelf's strip to the first shelf's button.
    m_view->collectionViewForSection(11)->setFocus(Qt::OtherFocusReason);
    // Starts from the strip of shelf 11, which is still on screen after the forward walk; its
    // lookup would otherwise give null.
    QStringList backward{where()};
    for (int i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        backward << where();
    }
    // Reversed in place: from here on the list runs from the last shelf to the first.
    std::reverse(expected.begin(), expected.end());
    QCOMPARE(backward, expected);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), before);

    // Arrow down walks the strips down to the last shelf, scrolling as it goes.
    m_view->collectionViewForSection(0)->setFocus(Qt::OtherFocusReason);
    for (int section = 1; section < 12; ++section) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        // The key is still pressed for shelf 7; only the check is skipped. The next press must
        // then arrive at shelf 8, so getting from 6 to 8 takes two presses.
        if (section == 7)
            continue; // an empty shelf's strip: no item to stand on
        QCOMPARE(where(), QStringLiteral("%1 strip").arg(section));
    }
}

void TestShelves::accessibleTree()
{
    m_shelves.titles = {QStringLiteral("Nieuw binnen")};
    m_shelves.counts = {4};
    QVERIFY(makeView(375, 667));
    auto *row = m_view->tableView()->cellForRowAtIndexPath(TBXIndexPath(0, 0));
    // Interfaces are created on request and belong to Qt's accessibility cache, so the test does
    // not delete them.
    QAccessibleInterface *shelf = QAccessible::queryAccessibleInterface(row);
    QVERIFY(shelf);
    QCOMPARE(shelf->role(), QAccessible::Grouping);
    QCOMPARE(shelf->text(QAccessible::Name), QStringLiteral("Nieuw binnen"));
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(strip(0));
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Nieuw binnen"));
    int items = 0;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface *child = list->child(i);
        // Cells that are kept but not shown may still be children of the strip; only the visible
        // ones count as items. All four fit, since 4 * 85 = 340 is less than 375.
        if (child->state().invisible)
            continue;
        ++items;
        QCOMPARE(child->role(), QAccessible::ListItem);
        // The name comes from the accessible name that the data source sets on the cell, not from
        // the label's text.
        QVERIFY(child->text(QAccessible::Name).startsWith(QStringLiteral("Book 0/")));
        QVERIFY(child->actionInterface());
    }
    QCOMPARE(items, 4);
    // Pressing an item chooses it as a tap does.
    QAccessibleInterface *third
        = QAccessible::queryAccessibleInterface(m_view->cellForItemAtIndexPath(TBXIndexPath(0, 2)));
    third->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(m_shelves.chosen, QList<TBXIndexPath>{TBXIndexPath(0, 2)});
    auto *rowWidget = static_cast<TBXCollectionTableViewRow *>(row);
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(rowWidget->seeAllButton());
    // The name also carries the shelf's title, because otherwise the buttons of different shelves
    // would sound alike.
    QCOMPARE(button->role(), QAccessible::Button);
    // The arrow is decoration: not read out as "greater".
    QCOMPARE(button->text(QAccessible::Name), QStringLiteral("See All, Nieuw binnen"));
}

// Supplies main() with a QApplication and runs the private slots as tests. The moc file has to be
// included here because the Q_OBJECT classes are defined in a source file and not in a header.
QTEST_MAIN(TestShelves)
#include "tst_shelves.moc"
