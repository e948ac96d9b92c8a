#include "TBXTableView.h"

#include "TBXRefreshControl.h"
#include "TBXTableViewDataSource.h"
#include "TBXTableViewDelegate.h"

#include <QScroller>

struct TBXTableView::Private
{
    Style style = Style::Plain;
    TBXTableViewDataSource *dataSource = nullptr;
    TBXTableViewDelegate *delegate = nullptr;
    qreal rowHeight = 44;
    qreal estimatedRowHeight = 0;
    qreal headerHeight = automaticDimension;
    qreal footerHeight = automaticDimension;
};

TBXTableView::TBXTableView(Style style, QWidget *parent) : QAbstractScrollArea(parent), d(new Private)
{
    d->style = style;
}
TBXTableView::~TBXTableView() = default;
TBXTableView::Style TBXTableView::style() const { return d->style; }
TBXTableViewDataSource *TBXTableView::dataSource() const { return d->dataSource; }
void TBXTableView::setDataSource(TBXTableViewDataSource *s) { d->dataSource = s; }
TBXTableViewDelegate *TBXTableView::delegate() const { return d->delegate; }
void TBXTableView::setDelegate(TBXTableViewDelegate *s) { d->delegate = s; }
void TBXTableView::registerCell(const QString &, CellFactory) {}
TBXTableViewCell *TBXTableView::dequeueReusableCellWithIdentifier(const QString &) { return nullptr; }
TBXTableViewCell *TBXTableView::dequeueReusableCellWithIdentifier(const QString &id, const TBXIndexPath &) { return new TBXTableViewCell(TBXTableViewCell::CellStyle::Default, id); }
void TBXTableView::reloadData() {}
int TBXTableView::numberOfSections() const { return 0; }
int TBXTableView::numberOfRowsInSection(int) const { return 0; }
void TBXTableView::beginUpdates() {}
void TBXTableView::endUpdates() {}
void TBXTableView::insertRowsAtIndexPaths(const QList<TBXIndexPath> &, RowAnimation) {}
void TBXTableView::deleteRowsAtIndexPaths(const QList<TBXIndexPath> &, RowAnimation) {}
void TBXTableView::reloadRowsAtIndexPaths(const QList<TBXIndexPath> &, RowAnimation) {}
void TBXTableView::insertSections(const QList<int> &, RowAnimation) {}
void TBXTableView::deleteSections(const QList<int> &, RowAnimation) {}
void TBXTableView::reloadSections(const QList<int> &, RowAnimation) {}
qreal TBXTableView::rowHeight() const { return d->rowHeight; }
void TBXTableView::setRowHeight(qreal h) { d->rowHeight = h; }
qreal TBXTableView::estimatedRowHeight() const { return d->estimatedRowHeight; }
void TBXTableView::setEstimatedRowHeight(qreal h) { d->estimatedRowHeight = h; }
qreal TBXTableView::sectionHeaderHeight() const { return d->headerHeight; }
void TBXTableView::setSectionHeaderHeight(qreal h) { d->headerHeight = h; }
qreal TBXTableView::sectionFooterHeight() const { return d->footerHeight; }
void TBXTableView::setSectionFooterHeight(qreal h) { d->footerHeight = h; }
QRect TBXTableView::rectForRowAtIndexPath(const TBXIndexPath &) const { return {}; }
QRect TBXTableView::rectForSection(int) const { return {}; }
TBXIndexPath TBXTableView::indexPathForRowAtPoint(const QPoint &) const { return {}; }
int TBXTableView::contentHeight() const { return 0; }
int TBXTableView::contentOffset() const { return 0; }
void TBXTableView::setContentOffset(int, bool) {}
void TBXTableView::scrollToRowAtIndexPath(const TBXIndexPath &, ScrollPosition, bool) {}
bool TBXTableView::isScrollEnabled() const { return true; }
void TBXTableView::setScrollEnabled(bool) {}
TBXTableViewCell *TBXTableView::cellForRowAtIndexPath(const TBXIndexPath &) const { return nullptr; }
TBXIndexPath TBXTableView::indexPathForCell(const TBXTableViewCell *) const { return {}; }
QList<TBXTableViewCell *> TBXTableView::visibleCells() const { return {}; }
QList<TBXIndexPath> TBXTableView::indexPathsForVisibleRows() const { return {}; }
int TBXTableView::numberOfRowWidgets() const { return 0; }
bool TBXTableView::allowsSelection() const { return true; }
void TBXTableView::setAllowsSelection(bool) {}
TBXIndexPath TBXTableView::indexPathForSelectedRow() const { return {}; }
void TBXTableView::selectRowAtIndexPath(const TBXIndexPath &, bool, ScrollPosition) {}
void TBXTableView::deselectRowAtIndexPath(const TBXIndexPath &, bool) {}
TBXIndexPath TBXTableView::indexPathForFocusedRow() const { return {}; }
TBXTableView::SeparatorStyle TBXTableView::separatorStyle() const { return SeparatorStyle::SingleLine; }
void TBXTableView::setSeparatorStyle(SeparatorStyle) {}
QColor TBXTableView::separatorColor() const { return {}; }
void TBXTableView::setSeparatorColor(const QColor &) {}
QMargins TBXTableView::separatorInset() const { return {}; }
void TBXTableView::setSeparatorInset(const QMargins &) {}
QColor TBXTableView::backgroundColor() const { return {}; }
void TBXTableView::setBackgroundColor(const QColor &) {}
QWidget *TBXTableView::tableHeaderView() const { return nullptr; }
void TBXTableView::setTableHeaderView(QWidget *) {}
QWidget *TBXTableView::tableFooterView() const { return nullptr; }
void TBXTableView::setTableFooterView(QWidget *) {}
QWidget *TBXTableView::backgroundView() const { return nullptr; }
void TBXTableView::setBackgroundView(QWidget *) {}
QWidget *TBXTableView::emptyView() const { return nullptr; }
void TBXTableView::setEmptyView(QWidget *, bool) {}
bool TBXTableView::isEmptyViewVisible() const { return false; }
bool TBXTableView::isRefreshEnabled() const { return false; }
void TBXTableView::setRefreshEnabled(bool) {}
bool TBXTableView::isRefreshing() const { return false; }
void TBXTableView::beginRefreshing() {}
void TBXTableView::endRefreshing() {}
TBXRefreshControl *TBXTableView::refreshControl() const { return nullptr; }
bool TBXTableView::isEditing() const { return false; }
void TBXTableView::setEditing(bool, bool) {}
QScroller *TBXTableView::scroller() const { return nullptr; }
bool TBXTableView::viewportEvent(QEvent *e) { return QAbstractScrollArea::viewportEvent(e); }
bool TBXTableView::event(QEvent *e) { return QAbstractScrollArea::event(e); }
void TBXTableView::resizeEvent(QResizeEvent *e) { QAbstractScrollArea::resizeEvent(e); }
void TBXTableView::scrollContentsBy(int, int) {}
void TBXTableView::keyPressEvent(QKeyEvent *e) { QAbstractScrollArea::keyPressEvent(e); }
void TBXTableView::focusInEvent(QFocusEvent *e) { QAbstractScrollArea::focusInEvent(e); }
void TBXTableView::focusOutEvent(QFocusEvent *e) { QAbstractScrollArea::focusOutEvent(e); }
bool TBXTableView::eventFilter(QObject *o, QEvent *e) { return QAbstractScrollArea::eventFilter(o, e); }
