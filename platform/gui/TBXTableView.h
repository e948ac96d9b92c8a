#pragma once

#include "TBXIndexPath.h"
#include "TBXTableViewCell.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QMargins>
#include <QPointer>

#include <functional>
#include <memory>

class TBXRefreshControl;
class TBXTableViewDataSource;
class TBXTableViewDelegate;
class QScroller;

// A mobile-style list of sections and rows. Only the rows on screen exist as
// widgets (plus a small pool per reuse identifier), however long the list:
// positions are computed from row heights, which are asked of the delegate,
// measured from the rows, or estimated and measured when a row first shows.
class TBXTableView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum class Style { Plain, Grouped };
    enum class RowAnimation { None, Fade, Automatic };
    enum class ScrollPosition { None, Top, Middle, Bottom };
    enum class SeparatorStyle { None, SingleLine };
    using CellFactory = std::function<TBXTableViewCell *()>;

    // A height that asks the table to measure (rows) or to use the style's
    // own value (section headers and footers).
    static constexpr qreal automaticDimension = -1;

    explicit TBXTableView(Style style = Style::Plain, QWidget *parent = nullptr);
    explicit TBXTableView(QWidget *parent)
        : TBXTableView(Style::Plain, parent)
    {}
    ~TBXTableView() override;

    Style style() const;

    // Non-owning; the screen outlives its table or clears these first.
    TBXTableViewDataSource *dataSource() const;
    void setDataSource(TBXTableViewDataSource *dataSource);
    TBXTableViewDelegate *delegate() const;
    void setDelegate(TBXTableViewDelegate *delegate);

    // Row types by reuse identifier. A later registration replaces an earlier one.
    void registerCell(const QString &identifier, CellFactory factory);
    template<typename Cell>
    void registerClass(const QString &identifier)
    {
        registerCell(identifier, [] { return new Cell(); });
    }
    // A pooled row of that identifier (after prepareForReuse()), or a new one
    // from the registered factory, or nullptr when nothing is registered.
    TBXTableViewCell *dequeueReusableCellWithIdentifier(const QString &identifier);
    // The same, for a row that must exist: falls back to a Default-style row.
    TBXTableViewCell *dequeueReusableCellWithIdentifier(const QString &identifier,
                                                        const TBXIndexPath &indexPath);

    // Data.
    void reloadData();
    int numberOfSections() const;
    int numberOfRowsInSection(int section) const;
    void beginUpdates();
    void endUpdates();
    void insertRowsAtIndexPaths(const QList<TBXIndexPath> &paths, RowAnimation animation);
    void deleteRowsAtIndexPaths(const QList<TBXIndexPath> &paths, RowAnimation animation);
    void reloadRowsAtIndexPaths(const QList<TBXIndexPath> &paths, RowAnimation animation);
    void insertSections(const QList<int> &sections, RowAnimation animation);
    void deleteSections(const QList<int> &sections, RowAnimation animation);
    void reloadSections(const QList<int> &sections, RowAnimation animation);

    // Geometry; rectangles are in content coordinates (0 = top of the table
    // header view), points in viewport coordinates.
    qreal rowHeight() const;
    void setRowHeight(qreal height);
    qreal estimatedRowHeight() const;
    void setEstimatedRowHeight(qreal height);
    qreal sectionHeaderHeight() const;
    void setSectionHeaderHeight(qreal height);
    qreal sectionFooterHeight() const;
    void setSectionFooterHeight(qreal height);
    QRect rectForRowAtIndexPath(const TBXIndexPath &indexPath) const;
    // The width a row gets: the viewport's, less a grouped table's margins
    // on both sides. Rows that measure their own height measure at this one.
    int cellWidth() const;
    QRect rectForSection(int section) const;
    TBXIndexPath indexPathForRowAtPoint(const QPoint &viewportPoint) const;
    int contentHeight() const;
    int contentOffset() const;
    void setContentOffset(int offset, bool animated = false);
    void scrollToRowAtIndexPath(const TBXIndexPath &indexPath,
                                ScrollPosition position,
                                bool animated = false);
    bool isScrollEnabled() const;
    void setScrollEnabled(bool enabled);

    // Rows on screen.
    TBXTableViewCell *cellForRowAtIndexPath(const TBXIndexPath &indexPath) const;
    TBXIndexPath indexPathForCell(const TBXTableViewCell *cell) const;
    QList<TBXTableViewCell *> visibleCells() const;
    QList<TBXIndexPath> indexPathsForVisibleRows() const;
    // Every row widget this table currently holds: on screen, pooled, or hidden.
    int numberOfRowWidgets() const;

    // Selection.
    bool allowsSelection() const;
    void setAllowsSelection(bool allows);
    TBXIndexPath indexPathForSelectedRow() const;
    void selectRowAtIndexPath(const TBXIndexPath &indexPath,
                              bool animated,
                              ScrollPosition position = ScrollPosition::None);
    void deselectRowAtIndexPath(const TBXIndexPath &indexPath, bool animated);
    // The row that keyboard focus is on (highlighted while the table has focus).
    TBXIndexPath indexPathForFocusedRow() const;
    // Puts the keyboard's row there (scrolled into view), as the arrows do.
    void focusRowAtIndexPath(const TBXIndexPath &indexPath);
    // Selects the row as a tap would (asking the delegate, reporting the
    // selection); used by the keyboard and by assistive technology.
    void activateRowAtIndexPath(const TBXIndexPath &indexPath);

    // Decoration.
    SeparatorStyle separatorStyle() const;
    void setSeparatorStyle(SeparatorStyle style);
    QColor separatorColor() const;
    void setSeparatorColor(const QColor &color);
    QMargins separatorInset() const;
    void setSeparatorInset(const QMargins &inset);
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &color);

    // Views above the first section and below the last; the table takes
    // ownership and deletes a replaced view. A footer view (even an empty
    // one) stops the filler separator lines below the last row.
    QWidget *tableHeaderView() const;
    void setTableHeaderView(QWidget *view);
    QWidget *tableFooterView() const;
    void setTableFooterView(QWidget *view);
    // Shown behind the rows, filling the viewport.
    QWidget *backgroundView() const;
    void setBackgroundView(QWidget *view);

    // Shown in place of the rows while the table has none (taking ownership);
    // with hideSeparators the separator lines are hidden meanwhile.
    QWidget *emptyView() const;
    void setEmptyView(QWidget *view, bool hideSeparators = true);
    bool isEmptyViewVisible() const;

    // Pull-to-refresh: pulling the list down past the threshold starts the
    // spinner and emits refreshRequested() (so do F5 and Ctrl+R while the
    // list has the keyboard); the screen calls endRefreshing() when its
    // request has answered.
    bool isRefreshEnabled() const;
    void setRefreshEnabled(bool enabled);
    bool isRefreshing() const;
    void beginRefreshing();
    void endRefreshing();
    TBXRefreshControl *refreshControl() const;

    // Editing shows a delete control on every row the data source can edit.
    bool isEditing() const;
    void setEditing(bool editing, bool animated = false);

    QScroller *scroller() const;

signals:
    void refreshRequested();
    void rowSelected(const TBXIndexPath &indexPath);
    void rowDeselected(const TBXIndexPath &indexPath);
    void scrolled(int contentOffset);
    void editingChanged(bool editing);

protected:
    bool viewportEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void orderHeaderBeforeRows();

    struct Private;
    std::unique_ptr<Private> d;
    friend struct Private;
};
