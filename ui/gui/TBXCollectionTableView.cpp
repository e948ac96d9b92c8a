/*
 * Shows shelves as a table in which each row holds a title, a "See All" button and a strip of
 * items. The view is the data source and delegate of both the inner table and the strips: a table
 * row number becomes a shelf number, and a strip's item index becomes a (shelf, item) path passed
 * on to the outer data source or delegate. Because rows are reused, each strip carries its current
 * shelf number as a property, while m_rows finds strips by shelf and m_offsets keeps scroll
 * positions by shelf. An event filter on strips and buttons moves keyboard focus in shelf order,
 * scrolling a row in before focusing it.
 */
#include "TBXCollectionTableView.h"

#include "TBXAccessibility.h"
#include "TBXCollectionTableDataSource.h"
#include "TBXCollectionTableDelegate.h"
#include "TBXCollectionTableViewCell.h"
#include "TBXCollectionTableViewRow.h"
#include "TBXLocalization.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
const QString kRowIdentifier = QStringLiteral("row");
// Set on strips and on "See All" buttons alike, so the event filter can read the shelf number from
// either.
const char kSectionProperty[] = "tbxSection";
// Marks widgets that already have the event filter, since the same row passes through
// cellForRowAtIndexPath again at every reuse.
const char kWatchedProperty[] = "tbxShelfWatched";
} // namespace

void TBXPrivate::setSection(TBXCollectionView *collectionView, int section)
{
    collectionView->setProperty(kSectionProperty, section);
}

// A strip that was never tagged has no such property, and toInt() then gives 0, which cannot be
// told from the first shelf.
int TBXPrivate::section(const TBXCollectionView *collectionView)
{
    return collectionView->property(kSectionProperty).toInt();
}

TBXCollectionTableView::TBXCollectionTableView(QWidget *parent)
    : QWidget(parent)
{
    m_tableView = new TBXTableView(TBXTableView::Style::Plain, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tableView);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // Must be registered before the table asks for its first row, as cellForRowAtIndexPath
    // dequeues by this identifier.
    m_tableView->registerClass<TBXCollectionTableViewRow>(kRowIdentifier);
    m_tableView->setAllowsSelection(false);
    // Keyboard focus goes to the strips and buttons of the shelves. Their
    // rows are reused, so their widgets' order says nothing about the
    // shelves' order: Tab comes to the view itself, which hands the focus
    // on to the first (or, going back, the last) shelf and moves it from
    // shelf to shelf.
    m_tableView->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::TabFocus);
    // Read out as the list of shelves it is, for the moment it holds the
    // focus.
    TBXAccessibility::registerClass("TBXCollectionTableView", [](QObject *object) {
        return static_cast<QAccessibleInterface *>(
            new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::List));
    });
    setAccessibleName(TBXTr("ui", "Shelves"));
    // Forwards to the inner table, so it has to come after m_tableView is created.
    setSectionHeight(215);
}

TBXCollectionTableView::~TBXCollectionTableView()
{
    // The strips are child widgets and outlive this destructor body, as QWidget deletes children
    // later. They are detached here so that none calls back into an object already torn down. The
    // outer pointers are cleared first, so a callback during the detaching finds no source or
    // delegate.
    m_dataSource = nullptr;
    m_delegate = nullptr;
    for (auto &[section, strip] : m_rows) {
        if (strip) {
            strip->setDataSource(nullptr);
            strip->setDelegate(nullptr);
        }
    }
}

qreal TBXCollectionTableView::sectionHeight() const
{
    return m_tableView->rowHeight();
}

void TBXCollectionTableView::setSectionHeight(qreal height)
{
    m_tableView->setRowHeight(height);
}

void TBXCollectionTableView::registerClass(const QString &identifier,
                                           TBXCollectionView::CellFactory factory)
{
    // Kept for strips bound later, which get all registrations in cellForRowAtIndexPath; the loop
    // below brings the strips already in use up to date.
    m_registeredClasses.insert(identifier, factory);
    for (auto &[section, strip] : m_rows) {
        if (strip)
            strip->registerCell(identifier, factory);
    }
}

TBXCollectionTableViewCell *
TBXCollectionTableView::dequeueReusableCellWithIdentifier(const QString &identifier,
                                                          const TBXIndexPath &indexPath)
{
    // Meant to be called by the data source while a strip asks for its items. That works because
    // cellForRowAtIndexPath enters the strip in m_rows before reloading it; for a shelf that never
    // had a strip the result is null.
    const auto found = m_rows.find(indexPath.section());
    if (found == m_rows.end() || !found->second)
        return nullptr;
    return qobject_cast<TBXCollectionTableViewCell *>(
        found->second->dequeueReusableCellWithIdentifier(identifier, indexPath.item()));
}

void TBXCollectionTableView::reloadData()
{
    // After a reload a shelf number may stand for different content, so saved positions are
    // dropped. This comes before the table reloads, because binding a row reads them.
    m_offsets.clear();
    m_tableView->reloadData();
}

QWidget *TBXCollectionTableView::emptyView() const
{
    return m_tableView->emptyView();
}

void TBXCollectionTableView::setEmptyView(QWidget *view)
{
    m_tableView->setEmptyView(view, true);
}

TBXTableView::SeparatorStyle TBXCollectionTableView::separatorStyle() const
{
    return m_tableView->separatorStyle();
}

void TBXCollectionTableView::setSeparatorStyle(TBXTableView::SeparatorStyle style)
{
    m_tableView->setSeparatorStyle(style);
}

QColor TBXCollectionTableView::separatorColor() const
{
    return m_tableView->separatorColor();
}

void TBXCollectionTableView::setSeparatorColor(const QColor &color)
{
    m_tableView->setSeparatorColor(color);
}

QWidget *TBXCollectionTableView::tableHeaderView() const
{
    return m_tableView->tableHeaderView();
}

void TBXCollectionTableView::setTableHeaderView(QWidget *view)
{
    m_tableView->setTableHeaderView(view);
}

QWidget *TBXCollectionTableView::tableFooterView() const
{
    return m_tableView->tableFooterView();
}

void TBXCollectionTableView::setTableFooterView(QWidget *view)
{
    m_tableView->setTableFooterView(view);
}

QWidget *TBXCollectionTableView::backgroundView() const
{
    return m_tableView->backgroundView();
}

void TBXCollectionTableView::setBackgroundView(QWidget *view)
{
    m_tableView->setBackgroundView(view);
}

// Entries in m_rows are not removed on reuse, so the strip's own tag decides. If a strip showed
// shelf 0 and now shows shelf 5, both entries point to it, but its tag is 5: asking for 0 gives
// null, asking for 5 gives the strip.
TBXCollectionView *TBXCollectionTableView::collectionViewForSection(int section) const
{
    const auto found = m_rows.find(section);
    if (found == m_rows.end() || !found->second)
        return nullptr;
    // A strip that was reused for another shelf no longer shows this one.
    if (TBXPrivate::section(found->second) != section)
        return nullptr;
    return found->second;
}

int TBXCollectionTableView::sectionForCollectionView(const TBXCollectionView *collectionView) const
{
    return TBXPrivate::section(collectionView);
}

// Counts what the bound strip holds, so a shelf without a strip at the moment gives 0 even if the
// data source has items for it.
int TBXCollectionTableView::numberOfItemsInSection(int section) const
{
    TBXCollectionView *strip = collectionViewForSection(section);
    return strip ? strip->numberOfItems() : 0;
}

TBXCollectionTableViewCell *
TBXCollectionTableView::cellForItemAtIndexPath(const TBXIndexPath &indexPath) const
{
    TBXCollectionView *strip = collectionViewForSection(indexPath.section());
    return strip ? qobject_cast<TBXCollectionTableViewCell *>(
               strip->cellForItemAtIndex(indexPath.item()))
                 : nullptr;
}

int TBXCollectionTableView::numberOfItemWidgets() const
{
    int n = 0;
    // Searches the widget tree instead of m_rows, where one reused strip can stand under several
    // shelves and would be counted more than once.
    const auto strips = findChildren<TBXCollectionView *>();
    for (const TBXCollectionView *strip : strips)
        n += strip->numberOfItemWidgets();
    return n;
}

// Snaps a scroll position to a whole item. With step 100, width 350, 10 items and content width
// 1000, x = 260 rounds to item 3 and rests at 300; x = 660 rounds to item 7, and 7 + 3 visible
// items reach the end, so it rests at 1000 - 350 = 650.
qreal TBXCollectionTableView::restingOffset(
    qreal x, qreal step, int count, qreal width, qreal contentWidth)
{
    // Without a positive step there is nothing to snap to, and the divisions below would fail.
    if (step <= 0)
        return x;
    // Rounded down, so only items that fit whole are counted: 350 / 100 gives 3.
    const int visible = int(width / step);
    // std::round takes halves away from zero.
    const qreal n = std::round(x / step);
    // At or past the end of the shelf (a fling can overshoot it), the last
    // item rests at the right edge.
    if (n + visible >= count)
        return contentWidth - width;
    return n * step;
}

// All shelves are rows of one table section, so both arguments are ignored. The focus code also
// calls this for the number of shelves; a missing data source or a negative answer counts as none.
int TBXCollectionTableView::numberOfRowsInSection(TBXTableView *, int)
{
    return m_dataSource ? std::max(0, m_dataSource->numberOfSectionsInCollectionTableView(this))
                        : 0;
}

TBXTableViewCell *TBXCollectionTableView::cellForRowAtIndexPath(TBXTableView *tableView,
                                                                const TBXIndexPath &indexPath)
{
    auto *row = static_cast<TBXCollectionTableViewRow *>(
        tableView->dequeueReusableCellWithIdentifier(kRowIdentifier, indexPath));
    const int section = indexPath.row();
    row->setTitle(m_dataSource ? m_dataSource->titleForSection(this, section) : QString());
    row->setSeeAllText(TBXTr("ui", "%1 >").arg(TBXTr("ui", "See All")));

    TBXCollectionView *strip = row->collectionView();
    strip->setDataSource(this);
    strip->setDelegate(this);
    strip->setAutoFillBackground(false);
    // Has to be set before reloadData() below, because the strip's callbacks learn from this tag
    // which shelf to ask the data source about.
    TBXPrivate::setSection(strip, section);
    // The shelf number is captured by value and the block is replaced at every binding, so a
    // reused row reports its present shelf. The delegate is looked up at the tap, so one set later
    // is used too.
    row->setActionBlock([this, section] {
        if (m_delegate)
            m_delegate->didSelectSection(this, section);
    });
    QMargins inset = row->separatorInset();
    inset.setLeft(0);
    row->setSeparatorInset(inset);
    for (auto it = m_registeredClasses.cbegin(); it != m_registeredClasses.cend(); ++it)
        strip->registerCell(it.key(), it.value());
    QPushButton *seeAll = row->seeAllButton();
    seeAll->setProperty(kSectionProperty, section);
    // Click focus only: Qt's own Tab order passes over strips and buttons, and moveFocusByTab()
    // alone decides where Tab goes.
    strip->setFocusPolicy(Qt::ClickFocus);
    seeAll->setFocusPolicy(Qt::ClickFocus);
    for (QWidget *watched : {static_cast<QWidget *>(strip), static_cast<QWidget *>(seeAll)}) {
        if (!watched->property(kWatchedProperty).toBool()) {
            watched->setProperty(kWatchedProperty, true);
            watched->installEventFilter(this);
        }
    }
    // Entered before the reload, during which the data source dequeues cells through this map.
    m_rows[section] = strip;

    // Bound to its new shelf at once, so the strip never draws the covers of
    // the shelf it showed before; the shelf comes back scrolled as it was left.
    m_binding = true;
    // Forgets the item focused on the previous shelf; at -1, moveFocusByTab() picks the first
    // visible item instead.
    strip->setFocusedIndex(-1);
    strip->reloadData();
    // Follows the reload so that the offset is applied to the new shelf's content. A shelf with no
    // saved position starts at 0.
    strip->setContentOffset(m_offsets.value(section, 0));
    m_binding = false;
    // A shelf without titles says so instead of leaving a blank strip.
    row->setEmptyText(strip->numberOfItems() == 0 ? TBXTr("ui", "This list is empty") : QString());
    return row;
}

qreal TBXCollectionTableView::heightForRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &)
{
    return tableView->rowHeight();
}

// Rows themselves are neither highlighted nor selected; choices come from the items and the "See
// All" button.
bool TBXCollectionTableView::shouldHighlightRowAtIndexPath(TBXTableView *, const TBXIndexPath &)
{
    return false;
}

TBXIndexPath TBXCollectionTableView::willSelectRowAtIndexPath(TBXTableView *, const TBXIndexPath &)
{
    return TBXIndexPath();
}

int TBXCollectionTableView::numberOfItemsInCollectionView(TBXCollectionView *collectionView)
{
    if (!m_dataSource)
        return 0;
    return std::max(
        0, m_dataSource->numberOfItemsInSection(this, TBXPrivate::section(collectionView)));
}

TBXCollectionViewCell *TBXCollectionTableView::cellForItemAtIndex(TBXCollectionView *collectionView,
                                                                  int index)
{
    if (!m_dataSource)
        return nullptr;
    return m_dataSource->cellForItemAtIndexPath(
        this, TBXIndexPath(TBXPrivate::section(collectionView), index));
}

void TBXCollectionTableView::didSelectItemAtIndex(TBXCollectionView *collectionView, int index)
{
    if (m_delegate)
        m_delegate->didSelectItemAtIndexPath(
            this, TBXIndexPath(TBXPrivate::section(collectionView), index));
}

qreal TBXCollectionTableView::targetContentOffset(TBXCollectionView *collectionView,
                                                  qreal proposedOffset)
{
    // The step is one item plus the gap after it, so an item 100 wide with a spacing of 10 snaps
    // every 110.
    return restingOffset(proposedOffset,
                         collectionView->itemSize().width() + collectionView->minimumLineSpacing(),
                         collectionView->numberOfItems(),
                         collectionView->width(),
                         collectionView->contentWidth());
}

void TBXCollectionTableView::didScroll(TBXCollectionView *collectionView)
{
    // Saved by shelf, not by strip, so the position survives reuse. During binding the tag already
    // names the new shelf while the strip may still report another offset, which would overwrite
    // the saved one.
    if (!m_binding)
        m_offsets.insert(TBXPrivate::section(collectionView), collectionView->contentOffset());
}

bool TBXCollectionTableView::eventFilter(QObject *watched, QEvent *event)
{
    auto *strip = qobject_cast<TBXCollectionView *>(watched);
    auto *seeAll = strip ? nullptr : qobject_cast<QPushButton *>(watched);
    if (!strip && !seeAll)
        return QWidget::eventFilter(watched, event);
    // Read at the time of the event, because the filter stays installed while the widget moves
    // from shelf to shelf.
    const int section = watched->property(kSectionProperty).toInt();
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (strip && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            // The key is consumed even at the first or last shelf, where moveFocusToShelf() does
            // nothing.
            moveFocusToShelf(strip, section + (key->key() == Qt::Key_Up ? -1 : 1));
            return true;
        }
        // Tab follows the shelves as they are shown, also to shelves that
        // have no widgets until they are scrolled to: rows are reused, so
        // the widgets' own order says nothing.
        const bool backwards
            = key->key() == Qt::Key_Backtab
              || (key->key() == Qt::Key_Tab && key->modifiers().testFlag(Qt::ShiftModifier));
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Stops are numbered two to a shelf, button even and strip odd: shelf 2 has its button
            // at 4 and its strip at 5.
            moveFocusByTab(2 * section + (strip ? 1 : 0), !backwards);
            return true;
        }
    } else if (strip && event->type() == QEvent::FocusIn) {
        m_tableView->scrollToRowAtIndexPath(TBXIndexPath(0, section),
                                            TBXTableView::ScrollPosition::None);
    }
    return QWidget::eventFilter(watched, event);
}

void TBXCollectionTableView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    const bool backwards = event->reason() == Qt::BacktabFocusReason;
    // The start lies just outside the range, so the first stop tried is 0 going forward or, with 3
    // shelves, 5 going back. Without shelves the focus goes straight on to the neighbouring
    // widgets.
    const int stops = 2 * numberOfRowsInSection(m_tableView, 0);
    moveFocusByTab(backwards ? stops : -1, !backwards);
}

void TBXCollectionTableView::moveFocusByTab(int stop, bool forward)
{
    // The stops are each shelf's "See All" button and then its strip, when
    // the strip has items.
    const int sections = numberOfRowsInSection(m_tableView, 0);
    const Qt::FocusReason reason = forward ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    for (int next = stop + (forward ? 1 : -1); next >= 0 && next < 2 * sections;
         next += forward ? 1 : -1) {
        const int section = next / 2;
        const bool toStrip = next % 2 == 1;
        // Asks the data source, not the strip, since a shelf that is scrolled away may have no
        // strip.
        if (toStrip && (!m_dataSource || m_dataSource->numberOfItemsInSection(this, section) <= 0))
            continue;
        // Scrolling comes first so that the table has a row for the shelf when it is looked up
        // next; if there is still none, the focus stays where it is.
        m_tableView->scrollToRowAtIndexPath(TBXIndexPath(0, section),
                                            TBXTableView::ScrollPosition::None);
        auto *row = qobject_cast<TBXCollectionTableViewRow *>(
            m_tableView->cellForRowAtIndexPath(TBXIndexPath(0, section)));
        if (!row)
            return;
        if (!toStrip) {
            row->seeAllButton()->setFocus(reason);
            return;
        }
        TBXCollectionView *strip = row->collectionView();
        // A strip that still has a focused item keeps it, so tabbing away and back returns to the
        // same place.
        if (strip->focusedIndex() < 0) {
            const QList<int> shown = strip->indexesForVisibleItems();
            strip->setFocusedIndex(shown.isEmpty() ? 0 : shown.first());
        }
        strip->setFocus(reason);
        return;
    }
    // Past the first or the last shelf: on to what comes before or after the
    // shelves in the window.
    QWidget *candidate = this;
    // The focus chain is a ring, so the walk normally ends on coming back to this view; the count
    // is a further bound on it.
    for (int guard = 0; guard < 10000; ++guard) {
        candidate = forward ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (!candidate || candidate == this)
            return;
        // Widgets inside the shelves are passed over, or the focus would land back in the rows it
        // is leaving.
        if (isAncestorOf(candidate) || candidate == this)
            continue;
        if ((candidate->focusPolicy() & Qt::TabFocus) && candidate->isVisible()
            && candidate->isEnabled() && candidate->window() == window()) {
            candidate->setFocus(reason);
            return;
        }
    }
}

void TBXCollectionTableView::moveFocusToShelf(TBXCollectionView *from, int section)
{
    if (section < 0 || section >= numberOfRowsInSection(m_tableView, 0))
        return;
    m_tableView->scrollToRowAtIndexPath(TBXIndexPath(0, section),
                                        TBXTableView::ScrollPosition::None);
    // Looked up after scrolling, which may have bound strips to other shelves.
    TBXCollectionView *strip = collectionViewForSection(section);
    if (!strip || strip == from)
        return;
    // Keep the column: the same place on screen as on the shelf left.
    const QList<int> fromShown = from->indexesForVisibleItems();
    const QList<int> toShown = strip->indexesForVisibleItems();
    int index = 0;
    if (!toShown.isEmpty()) {
        // If the shelf left shows items from 4 on and item 6 has the focus, the column is 2; a
        // target showing items from 0 on then gets item 2. A focused item scrolled out to the left
        // would give a negative column and counts as 0.
        const int column
            = fromShown.isEmpty() ? 0 : std::max(0, from->focusedIndex() - fromShown.first());
        index = toShown.first() + column;
    }
    // A shorter shelf takes its last item instead: index 2 on a shelf of two items becomes 1. An
    // empty strip gets no focused item but still takes the focus below, so Up and Down can carry
    // on past it.
    if (strip->numberOfItems() > 0)
        strip->setFocusedIndex(std::min(index, strip->numberOfItems() - 1));
    strip->setFocus(Qt::OtherFocusReason);
}
