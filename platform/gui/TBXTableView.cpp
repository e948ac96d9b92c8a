#include "TBXTableView.h"

#include "TBXAppearance.h"

#include "TBXRefreshControl.h"
#include "TBXTableViewDataSource.h"
#include "TBXTableViewDelegate.h"

#include "TBXTableViewAccessible.h"

#include <QAccessible>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QScroller>
#include <QScrollerProperties>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kDragThreshold = 8;
constexpr int kSwipeRevealDistance = 40;
constexpr int kPullThreshold = 70;
constexpr int kRefreshAreaHeight = 60;
constexpr int kPlainHeaderHeight = 28;
constexpr int kGroupedHeaderGap = 24;
constexpr int kGroupedFooterGap = 12;
constexpr int kFadeMsecs = 250;
constexpr int kMinimumPool = 4;

using Role = TBXAppearance::ColorRole;

enum class HeightState : quint8 { Fixed, Estimated, Measured };

struct SectionModel
{
    int rowCount = 0;
    std::vector<float> heights;
    std::vector<HeightState> states;
    std::vector<double> offsets; // rowCount + 1 prefix sums, relative to rowsTop
    QString headerTitle;
    QString footerTitle;
    QPointer<QWidget> headerView;
    QPointer<QWidget> footerView;
    double top = 0;
    double headerHeight = 0;
    double rowsTop = 0;
    double footerTop = 0;
    double footerHeight = 0;
    double bottom = 0;
};

// Key of a section header (even) or footer (odd) widget.
int supplementaryKey(int section, bool footer)
{
    return section * 2 + (footer ? 1 : 0);
}

int viewHeightForWidth(QWidget *view, int width)
{
    if (!view)
        return 0;
    if (view->minimumHeight() == view->maximumHeight())
        return view->minimumHeight();
    if (view->hasHeightForWidth())
        return view->heightForWidth(width);
    const int hint = view->sizeHint().height();
    return hint > 0 ? hint : view->height();
}

} // namespace

struct TBXTableView::Private
{
    TBXTableView *q = nullptr;
    Style style = Style::Plain;
    TBXTableViewDataSource *dataSource = nullptr;
    TBXTableViewDelegate *delegate = nullptr;

    qreal rowHeight = 44;
    qreal estimatedRowHeight = 0;
    qreal headerHeight = automaticDimension;
    qreal footerHeight = automaticDimension;

    // Model and geometry.
    std::vector<SectionModel> sections;
    bool modelDirty = true;
    bool geometryDirty = true;
    int geometryWidth = -1;
    double tableHeaderHeight = 0;
    double tableFooterTop = 0;
    double tableFooterHeight = 0;
    double emptyTop = 0;
    double contentHeight = 0;
    bool emptyShown = false;

    // Widgets.
    QHash<QString, CellFactory> factories;
    QHash<QString, QList<TBXTableViewCell *>> pool;
    QHash<TBXIndexPath, TBXTableViewCell *> visible;
    QSet<TBXTableViewCell *> adopted;
    QHash<int, QPointer<QWidget>> shownSupplementary;
    QList<QLabel *> titleLabelPool;
    QSet<TBXIndexPath> fadeIn;
    QPointer<QWidget> tableHeaderView;
    QPointer<QWidget> tableFooterView;
    QPointer<QWidget> backgroundView;
    QPointer<QWidget> emptyView;
    bool emptyHidesSeparators = true;
    TBXRefreshControl *refreshControl = nullptr;
    bool refreshEnabled = false;
    bool refreshInset = false;

    // Settings.
    SeparatorStyle separatorStyle = SeparatorStyle::SingleLine;
    QColor separatorColor = TBXAppearance::color(Role::Separator);
    QMargins separatorInset{15, 0, 0, 0};
    QColor backgroundColor;
    bool allowsSelection = true;
    bool scrollEnabled = true;
    bool editing = false;

    // State.
    TBXIndexPath selected;
    TBXIndexPath focused;
    QPointer<TBXTableViewCell> swipedCell;
    int updateDepth = 0;
    QList<TBXIndexPath> pendingInserts;
    QList<TBXIndexPath> pendingDeletes;
    QList<TBXIndexPath> pendingReloads;
    bool pendingFullReload = false;
    RowAnimation pendingAnimation = RowAnimation::None;
    bool inLayout = false;
    bool layoutScheduled = false;
    bool layoutPending = false;
    int mostVisible = 0; // most rows on screen at once: the pool's bound
    // Thin position bar at the right edge, shown while the list moves.
    QWidget *indicator = nullptr;
    QTimer *indicatorTimer = nullptr;
    // The focused row is highlighted only while the keyboard is in use.
    bool keyboardFocus = false;
    bool showsFocus() const { return keyboardFocus && q->hasFocus(); }

    // Touch / mouse gesture.
    enum class Gesture { None, Undecided, Scroll, Swipe, Consumed };
    Gesture gesture = Gesture::None;
    QPoint pressPos;
    QPointF pressScrollerPos;
    qint64 pressTime = 0;
    int pressOffset = 0;
    TBXIndexPath pressPath;
    QPointer<TBXTableViewCell> pressCell;
    int pullDistance = 0;

    // --- model ---------------------------------------------------------

    int sectionCount() const { return int(sections.size()); }

    int totalRows() const
    {
        int total = 0;
        for (const SectionModel &s : sections)
            total += s.rowCount;
        return total;
    }

    bool isValidPath(const TBXIndexPath &p) const
    {
        return p.isValid() && p.section() < sectionCount()
               && p.row() < sections[p.section()].rowCount;
    }

    int cellWidth() const
    {
        const int w = q->viewport()->width();
        return style == Style::Grouped ? std::max(0, w - 2 * groupMargin()) : w;
    }

    int groupMargin() const
    {
        if (style != Style::Grouped)
            return 0;
        return q->viewport()->width() >= 600 ? 20 : 16;
    }

    // Height of a row as the delegate wants it; measures at once when the row
    // is automatic without an estimate.
    std::pair<float, HeightState> queryHeight(const TBXIndexPath &p)
    {
        const qreal h = delegate ? delegate->heightForRowAtIndexPath(q, p) : rowHeight;
        if (h >= 0)
            return {float(h), HeightState::Fixed};
        const qreal estimate
            = delegate ? delegate->estimatedHeightForRowAtIndexPath(q, p) : estimatedRowHeight;
        if (estimate > 0)
            return {float(estimate), HeightState::Estimated};
        return {float(measureRow(p)), HeightState::Measured};
    }

    int measureCell(TBXTableViewCell *cell) const
    {
        return std::max(0, cell->heightForWidth(cellWidth()));
    }

    int measureRow(const TBXIndexPath &p)
    {
        if (TBXTableViewCell *cell = visible.value(p))
            return measureCell(cell);
        if (!dataSource)
            return int(rowHeight > 0 ? rowHeight : 44);
        TBXTableViewCell *cell = dataSource->cellForRowAtIndexPath(q, p);
        if (!cell)
            return 44;
        adopt(cell);
        const int h = measureCell(cell);
        park(cell);
        return h;
    }

    void loadSectionInfo(int s)
    {
        SectionModel &m = sections[s];
        m.headerTitle = dataSource ? dataSource->titleForHeaderInSection(q, s) : QString();
        m.footerTitle = dataSource ? dataSource->titleForFooterInSection(q, s) : QString();
        m.headerView = delegate ? delegate->viewForHeaderInSection(q, s) : nullptr;
        m.footerView = delegate ? delegate->viewForFooterInSection(q, s) : nullptr;
        for (QWidget *view : {m.headerView.data(), m.footerView.data()}) {
            if (view && view->parentWidget() != q->viewport()) {
                view->setParent(q->viewport());
                view->hide();
                view->installEventFilter(q);
            }
        }
    }

    void loadSection(int s)
    {
        SectionModel &m = sections[s];
        m.rowCount = dataSource ? std::max(0, dataSource->numberOfRowsInSection(q, s)) : 0;
        m.heights.assign(size_t(m.rowCount), 0.f);
        m.states.assign(size_t(m.rowCount), HeightState::Fixed);
        for (int r = 0; r < m.rowCount; ++r) {
            const auto [h, state] = queryHeight(TBXIndexPath(s, r));
            m.heights[size_t(r)] = h;
            m.states[size_t(r)] = state;
        }
        loadSectionInfo(s);
    }

    void buildModel()
    {
        sections.clear();
        const int count = dataSource ? std::max(0, dataSource->numberOfSections(q)) : 0;
        sections.resize(size_t(count));
        for (int s = 0; s < count; ++s)
            loadSection(s);
        modelDirty = false;
        geometryDirty = true;
    }

    void ensureModel()
    {
        if (modelDirty)
            buildModel();
    }

    // --- geometry ------------------------------------------------------

    double supplementaryHeight(const SectionModel &m, int s, bool footer) const
    {
        const qreal explicitHeight = delegate ? (footer ? delegate->heightForFooterInSection(q, s)
                                                        : delegate->heightForHeaderInSection(q, s))
                                              : automaticDimension;
        if (explicitHeight >= 0)
            return explicitHeight;
        QWidget *view = footer ? m.footerView : m.headerView;
        const QString &title = footer ? m.footerTitle : m.headerTitle;
        const qreal tableValue = footer ? footerHeight : headerHeight;
        if (view)
            return viewHeightForWidth(view, q->viewport()->width());
        if (tableValue >= 0 && !title.isEmpty())
            return tableValue;
        if (style == Style::Plain)
            return title.isEmpty() ? 0 : kPlainHeaderHeight;
        if (title.isEmpty())
            return footer ? kGroupedFooterGap : kGroupedHeaderGap;
        const int textWidth = std::max(10, q->viewport()->width() - 2 * groupMargin() - 32);
        const QFontMetrics metrics(TBXAppearance::font(13));
        const QString shown = footer ? title : title.toUpper();
        const int textHeight
            = metrics.boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, shown).height();
        return footer ? 7 + textHeight + 10 : 17 + textHeight + 7;
    }

    void computeGeometry()
    {
        const int width = q->viewport()->width();
        geometryWidth = width;
        double y = 0;
        tableHeaderHeight = viewHeightForWidth(tableHeaderView, width);
        y += tableHeaderHeight;
        emptyShown = emptyView && totalRows() == 0;
        emptyTop = y;
        if (emptyShown)
            y += std::max(0.0, q->viewport()->height() - y);
        for (int s = 0; s < sectionCount(); ++s) {
            SectionModel &m = sections[size_t(s)];
            m.offsets.resize(size_t(m.rowCount) + 1);
            double acc = 0;
            m.offsets[0] = 0;
            for (int r = 0; r < m.rowCount; ++r) {
                acc += m.heights[size_t(r)];
                m.offsets[size_t(r) + 1] = acc;
            }
            if (emptyShown) {
                m.top = m.rowsTop = m.footerTop = m.bottom = y;
                m.headerHeight = m.footerHeight = 0;
                continue;
            }
            m.top = y;
            m.headerHeight = supplementaryHeight(m, s, false);
            m.rowsTop = y + m.headerHeight;
            m.footerTop = m.rowsTop + acc;
            m.footerHeight = supplementaryHeight(m, s, true);
            m.bottom = m.footerTop + m.footerHeight;
            y = m.bottom;
        }
        tableFooterTop = y;
        tableFooterHeight = viewHeightForWidth(tableFooterView, width);
        y += tableFooterHeight;
        contentHeight = y;
        geometryDirty = false;
        updateScrollRange();
    }

    void ensureGeometry()
    {
        ensureModel();
        if (geometryDirty || geometryWidth != q->viewport()->width())
            computeGeometry();
    }

    void updateScrollRange()
    {
        QScrollBar *bar = q->verticalScrollBar();
        const int maximum = std::max(0, int(std::ceil(contentHeight)) - q->viewport()->height());
        const QSignalBlocker blocker(bar);
        bar->setRange(0, maximum);
        bar->setPageStep(q->viewport()->height());
        bar->setSingleStep(20);
    }

    QRect rowRect(const TBXIndexPath &p) const
    {
        const SectionModel &m = sections[size_t(p.section())];
        const int top = int(std::lround(m.rowsTop + m.offsets[size_t(p.row())]));
        const int bottom = int(std::lround(m.rowsTop + m.offsets[size_t(p.row()) + 1]));
        return QRect(groupMargin(), top, cellWidth(), bottom - top);
    }

    // Rows that intersect [top, bottom) in content coordinates.
    QList<TBXIndexPath> rowsIn(double top, double bottom) const
    {
        QList<TBXIndexPath> result;
        if (emptyShown)
            return result;
        for (int s = 0; s < sectionCount(); ++s) {
            const SectionModel &m = sections[size_t(s)];
            if (m.rowCount == 0 || m.footerTop <= top || m.rowsTop >= bottom)
                continue;
            const double localTop = top - m.rowsTop;
            auto it = std::upper_bound(m.offsets.begin() + 1, m.offsets.end(), localTop);
            int r = int(it - m.offsets.begin()) - 1;
            r = std::max(r, 0);
            for (; r < m.rowCount && m.rowsTop + m.offsets[size_t(r)] < bottom; ++r) {
                if (m.heights[size_t(r)] > 0 || m.rowsTop + m.offsets[size_t(r)] >= top)
                    result.append(TBXIndexPath(s, r));
            }
        }
        return result;
    }

    int offset() const { return q->verticalScrollBar()->value(); }

    // --- cells -----------------------------------------------------------

    void adopt(TBXTableViewCell *cell)
    {
        if (cell->parentWidget() != q->viewport()) {
            cell->setParent(q->viewport());
            cell->hide();
        }
        if (adopted.contains(cell))
            return;
        adopted.insert(cell);
        QPointer<TBXTableViewCell> guard(cell);
        QObject::connect(cell, &QObject::destroyed, q, [this, cell] { forget(cell); });
        QObject::connect(cell, &TBXTableViewCell::deleteConfirmed, q, [this, guard] {
            if (guard)
                commitDelete(guard);
        });
    }

    void forget(TBXTableViewCell *cell)
    {
        adopted.remove(cell);
        for (auto it = visible.begin(); it != visible.end();) {
            if (it.value() == cell)
                it = visible.erase(it);
            else
                ++it;
        }
        for (auto &list : pool)
            list.removeAll(cell);
    }

    // Takes a cell off screen: into the pool, or hidden when it is a
    // ready-made row, or deleted when the pool is full.
    void park(TBXTableViewCell *cell)
    {
        cell->setGraphicsEffect(nullptr);
        cell->hide();
        const QString id = cell->reuseIdentifier();
        if (id.isEmpty())
            return;
        QList<TBXTableViewCell *> &list = pool[id];
        if (list.contains(cell))
            return;
        const int cap = std::max(kMinimumPool, mostVisible);
        if (list.size() >= cap) {
            adopted.remove(cell);
            cell->deleteLater();
            QObject::disconnect(cell, nullptr, q, nullptr);
            return;
        }
        list.append(cell);
    }

    void recycle(const TBXIndexPath &p, TBXTableViewCell *cell)
    {
        if (swipedCell == cell)
            swipedCell = nullptr;
        if (delegate)
            delegate->didEndDisplayingCell(q, cell, p);
        park(cell);
    }

    void configure(TBXTableViewCell *cell, const TBXIndexPath &p)
    {
        const SectionModel &m = sections[size_t(p.section())];
        cell->setSelected(p == selected);
        cell->setHighlighted(p == focused && showsFocus());
        const bool canEdit = dataSource && dataSource->canEditRowAtIndexPath(q, p);
        cell->setCanEdit(canEdit);
        cell->setEditing(editing && canEdit);
        const bool hideSeparators = separatorStyle == SeparatorStyle::None;
        cell->setSeparatorVisible(!hideSeparators);
        cell->setSeparatorColor(separatorColor);
        cell->setTableInset(separatorInset);
        if (style == Style::Grouped) {
            const bool first = p.row() == 0;
            const bool last = p.row() == m.rowCount - 1;
            cell->setGroupPosition(first && last ? TBXTableViewCell::GroupPosition::Single
                                   : first       ? TBXTableViewCell::GroupPosition::Top
                                   : last        ? TBXTableViewCell::GroupPosition::Bottom
                                                 : TBXTableViewCell::GroupPosition::Middle);
        } else {
            cell->setGroupPosition(TBXTableViewCell::GroupPosition::None);
        }
    }

    TBXTableViewCell *obtain(const TBXIndexPath &p)
    {
        if (TBXTableViewCell *cell = visible.value(p))
            return cell;
        TBXTableViewCell *cell = dataSource ? dataSource->cellForRowAtIndexPath(q, p) : nullptr;
        if (!cell) {
            qWarning("TBXTableView: the data source gave no row for section %d row %d",
                     p.section(),
                     p.row());
            cell = new TBXTableViewCell(TBXTableViewCell::CellStyle::Default, QString());
        }
        adopt(cell);
        for (const auto &list : std::as_const(pool)) {
            if (list.contains(cell)) {
                pool[cell->reuseIdentifier()].removeAll(cell);
                break;
            }
        }
        // A ready-made row handed out again for another position moves there.
        for (auto it = visible.begin(); it != visible.end(); ++it) {
            if (it.value() == cell) {
                visible.erase(it);
                break;
            }
        }
        visible.insert(p, cell);
        configure(cell, p);
        if (delegate)
            delegate->willDisplayCell(q, cell, p);
        if (fadeIn.remove(p))
            fade(cell);
        return cell;
    }

    void fade(QWidget *widget)
    {
        auto *effect = new QGraphicsOpacityEffect(widget);
        effect->setOpacity(0);
        widget->setGraphicsEffect(effect);
        auto *animation = new QPropertyAnimation(effect, "opacity", effect);
        animation->setDuration(kFadeMsecs);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        QPointer<QWidget> guard(widget);
        QObject::connect(animation, &QPropertyAnimation::finished, q, [guard, effect] {
            if (guard && guard->graphicsEffect() == effect)
                guard->setGraphicsEffect(nullptr);
        });
        animation->start();
    }

    // A picture of a leaving row that fades out where the row was.
    void fadeOut(TBXTableViewCell *cell)
    {
        if (!cell->isVisible() || cell->width() <= 0 || cell->height() <= 0)
            return;
        auto *ghost = new QLabel(q->viewport());
        ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
        ghost->setPixmap(cell->grab());
        ghost->setGeometry(cell->geometry());
        ghost->show();
        ghost->raise();
        auto *effect = new QGraphicsOpacityEffect(ghost);
        ghost->setGraphicsEffect(effect);
        auto *animation = new QPropertyAnimation(effect, "opacity", ghost);
        animation->setDuration(kFadeMsecs);
        animation->setStartValue(1.0);
        animation->setEndValue(0.0);
        QObject::connect(animation, &QPropertyAnimation::finished, ghost, &QObject::deleteLater);
        animation->start();
    }

    // --- supplementary views -------------------------------------------

    QLabel *titleLabel(bool footer)
    {
        QLabel *label = titleLabelPool.isEmpty() ? nullptr : titleLabelPool.takeLast();
        if (!label) {
            label = new QLabel(q->viewport());
            label->setTextFormat(Qt::PlainText); // section titles may come from a server
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        label->setFont(TBXAppearance::font(style == Style::Plain && !footer ? 15 : 13,
                                           style == Style::Plain && !footer));
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText,
                     style == Style::Plain && !footer ? TBXAppearance::color(Role::PrimaryText)
                                                      : TBXAppearance::color(Role::SecondaryText));
        pal.setColor(QPalette::Window, TBXAppearance::color(Role::PlainHeaderBackground));
        label->setPalette(pal);
        label->setAutoFillBackground(style == Style::Plain);
        label->setWordWrap(style == Style::Grouped);
        const int inset = groupMargin() + (style == Style::Grouped ? 16 : 15);
        if (style == Style::Plain)
            label->setContentsMargins(inset, 0, 15, 0);
        else if (footer)
            label->setContentsMargins(inset, 7, inset, 10);
        else
            label->setContentsMargins(inset, 17, inset, 7);
        label->setAlignment(style == Style::Plain ? (Qt::AlignLeft | Qt::AlignVCenter)
                            : footer              ? (Qt::AlignLeft | Qt::AlignTop)
                                                  : (Qt::AlignLeft | Qt::AlignBottom));
        label->setProperty("tbxFooter", footer);
        return label;
    }

    void layoutSupplementary(int top, int bottom)
    {
        QHash<int, QPointer<QWidget>> wanted;
        const int width = q->viewport()->width();
        const int off = offset();
        for (int s = 0; s < sectionCount() && !emptyShown; ++s) {
            const SectionModel &m = sections[size_t(s)];
            if (m.bottom <= top || m.top >= bottom)
                continue;
            for (bool footer : {false, true}) {
                const double h = footer ? m.footerHeight : m.headerHeight;
                QWidget *view = footer ? m.footerView : m.headerView;
                const QString &title = footer ? m.footerTitle : m.headerTitle;
                if (h <= 0 || (!view && title.isEmpty()))
                    continue;
                double y = footer ? m.footerTop : m.top;
                // Plain headers stay at the top while their section scrolls under them.
                if (!footer && style == Style::Plain && y < off)
                    y = std::min<double>(off, m.footerTop - h);
                if (y + h <= top || y >= bottom)
                    continue;
                const int key = supplementaryKey(s, footer);
                QWidget *widget = view;
                if (!widget) {
                    widget = shownSupplementary.value(key);
                    auto *label = qobject_cast<QLabel *>(widget);
                    if (!label || widget == m.headerView || widget == m.footerView
                        || label->property("tbxFooter").toBool() != footer)
                        widget = titleLabel(footer);
                    static_cast<QLabel *>(widget)->setText(
                        style == Style::Grouped && !footer ? title.toUpper() : title);
                }
                widget->setGeometry(0, int(std::lround(y)) - off, width, int(std::lround(h)));
                widget->show();
                widget->raise();
                wanted.insert(key, widget);
            }
        }
        for (auto it = shownSupplementary.cbegin(); it != shownSupplementary.cend(); ++it) {
            QWidget *widget = it.value();
            if (!widget || std::find(wanted.cbegin(), wanted.cend(), widget) != wanted.cend())
                continue;
            widget->hide();
            auto *label = qobject_cast<QLabel *>(widget);
            if (label && !isSectionView(widget) && !titleLabelPool.contains(label))
                titleLabelPool.append(label);
        }
        shownSupplementary = wanted;
    }

    bool isSectionView(QWidget *widget) const
    {
        for (const SectionModel &m : sections) {
            if (m.headerView == widget || m.footerView == widget)
                return true;
        }
        return false;
    }

    // --- layout ----------------------------------------------------------

    void layout()
    {
        if (inLayout) {
            scheduleLayout();
            return;
        }
        inLayout = true;
        layoutPending = false;
        ensureGeometry();
        const int vh = q->viewport()->height();

        // Rows with estimated heights are measured when they come on screen;
        // a change above the visible area moves the offset so the rows in view
        // stay where they are.
        for (int pass = 0; pass < 4; ++pass) {
            const int off = offset();
            bool changed = false;
            int shift = 0;
            const QList<TBXIndexPath> rows = rowsIn(off, off + vh);
            for (const TBXIndexPath &p : rows) {
                SectionModel &m = sections[size_t(p.section())];
                if (m.states[size_t(p.row())] != HeightState::Estimated)
                    continue;
                TBXTableViewCell *cell = obtain(p);
                const float h = float(measureCell(cell));
                m.states[size_t(p.row())] = HeightState::Measured;
                const float old = m.heights[size_t(p.row())];
                if (std::abs(h - old) < 0.5f)
                    continue;
                m.heights[size_t(p.row())] = h;
                changed = true;
                if (m.rowsTop + m.offsets[size_t(p.row())] < off)
                    shift += int(std::lround(h - old));
            }
            if (!changed)
                break;
            computeGeometry();
            if (shift != 0) {
                QScrollBar *bar = q->verticalScrollBar();
                const QSignalBlocker blocker(bar);
                bar->setValue(off + shift);
            }
        }

        const int off = offset();
        const QList<TBXIndexPath> rows = rowsIn(off, off + vh);
        const QSet<TBXIndexPath> wanted(rows.cbegin(), rows.cend());
        for (auto it = visible.begin(); it != visible.end();) {
            if (!wanted.contains(it.key())) {
                TBXTableViewCell *cell = it.value();
                const TBXIndexPath p = it.key();
                it = visible.erase(it);
                recycle(p, cell);
            } else {
                ++it;
            }
        }
        for (const TBXIndexPath &p : rows) {
            TBXTableViewCell *cell = obtain(p);
            QRect r = rowRect(p);
            r.translate(0, -off);
            if (cell->geometry() != r)
                cell->setGeometry(r);
            // A row of no height is not on screen (nor on the accessibility bus).
            if (cell->isVisible() != (r.height() > 0))
                cell->setVisible(r.height() > 0);
        }

        mostVisible = std::max(mostVisible, int(visible.size()));
        layoutSupplementary(off, off + vh);

        const int width = q->viewport()->width();
        if (tableHeaderView) {
            tableHeaderView->setGeometry(0, -off, width, int(std::lround(tableHeaderHeight)));
            tableHeaderView->show();
        }
        if (tableFooterView) {
            tableFooterView->setGeometry(0,
                                         int(std::lround(tableFooterTop)) - off,
                                         width,
                                         int(std::lround(tableFooterHeight)));
            tableFooterView->show();
        }
        if (emptyView) {
            if (emptyShown) {
                emptyView->setGeometry(0,
                                       int(std::lround(emptyTop)) - off,
                                       width,
                                       std::max(0, vh - int(std::lround(emptyTop))));
                emptyView->show();
                emptyView->raise();
            } else {
                emptyView->hide();
            }
        }
        if (backgroundView) {
            backgroundView->setGeometry(q->viewport()->rect());
            backgroundView->lower();
        }
        layoutRefreshControl();
        inLayout = false;
        q->viewport()->update();
    }

    void scheduleLayout()
    {
        layoutPending = true;
        if (layoutScheduled)
            return;
        layoutScheduled = true;
        QMetaObject::invokeMethod(
            q,
            [this] {
                layoutScheduled = false;
                if (layoutPending)
                    layout();
            },
            Qt::QueuedConnection);
    }

    // Questions about the rows on screen see the latest state.
    void flushLayout()
    {
        if (layoutPending && !inLayout)
            layout();
    }

    // Takes every row off screen without telling anyone: the data source or
    // delegate being replaced may be half destroyed.
    void detachRows()
    {
        const auto shown = visible;
        visible.clear();
        for (TBXTableViewCell *cell : shown)
            park(cell);
        for (auto it = shownSupplementary.cbegin(); it != shownSupplementary.cend(); ++it) {
            if (QWidget *widget = it.value())
                widget->hide();
        }
        shownSupplementary.clear();
        sections.clear();
        selected = TBXIndexPath();
        focused = TBXIndexPath();
        swipedCell = nullptr;
        pendingInserts.clear();
        pendingDeletes.clear();
        pendingReloads.clear();
        pendingFullReload = false;
        modelDirty = true;
        geometryDirty = true;
    }

    void layoutRefreshControl()
    {
        if (!refreshControl)
            return;
        const QRect area = q->contentsRect();
        refreshControl->setGeometry(area.left(), area.top(), area.width(), kRefreshAreaHeight);
        refreshControl->setVisible(refreshEnabled);
        if (refreshInset)
            refreshControl->raise();
        else
            refreshControl->lower();
    }

    void setRefreshInset(bool inset)
    {
        if (refreshInset == inset)
            return;
        refreshInset = inset;
        q->setViewportMargins(0, inset ? kRefreshAreaHeight : 0, 0, 0);
        layoutRefreshControl();
    }

    void showIndicator()
    {
        const int vh = q->viewport()->height();
        const double content = contentHeight;
        if (content <= vh + 1 || vh <= 0) {
            if (indicator)
                indicator->hide();
            return;
        }
        if (!indicator) {
            indicator = new QWidget(q);
            indicator->setObjectName(QStringLiteral("scrollIndicator"));
            indicator->setAttribute(Qt::WA_TransparentForMouseEvents);
            indicator->setAutoFillBackground(true);
            QPalette palette = indicator->palette();
            palette.setColor(QPalette::Window, TBXAppearance::color(Role::ScrollIndicator));
            indicator->setPalette(palette);
            indicatorTimer = new QTimer(q);
            indicatorTimer->setSingleShot(true);
            indicatorTimer->setInterval(700);
            QObject::connect(indicatorTimer, &QTimer::timeout, indicator, &QWidget::hide);
        }
        const QRect area = q->viewport()->geometry();
        const int length = std::max(36, int(vh * double(vh) / content));
        const int maximum = std::max(1, q->verticalScrollBar()->maximum());
        const double fraction = std::clamp(double(offset()) / maximum, 0.0, 1.0);
        const int y = area.top() + 3 + int(fraction * (vh - 6 - length));
        indicator->setGeometry(area.right() - 4, y, 3, length);
        indicator->show();
        indicator->raise();
        indicatorTimer->start();
    }

    // --- selection and editing -------------------------------------------

    void setCellSelected(const TBXIndexPath &p, bool on, bool animated)
    {
        if (TBXTableViewCell *cell = visible.value(p))
            cell->setSelected(on, animated);
    }

    void selectFromUser(const TBXIndexPath &path)
    {
        if (!allowsSelection || editing || !isValidPath(path))
            return;
        TBXIndexPath target = delegate ? delegate->willSelectRowAtIndexPath(q, path) : path;
        if (!isValidPath(target))
            return;
        if (selected.isValid() && selected != target) {
            const TBXIndexPath old = selected;
            selected = TBXIndexPath();
            setCellSelected(old, false, false);
            if (delegate)
                delegate->didDeselectRowAtIndexPath(q, old);
            emit q->rowDeselected(old);
        }
        selected = target;
        setCellSelected(target, true, false);
        if (delegate)
            delegate->didSelectRowAtIndexPath(q, target);
        emit q->rowSelected(target);
    }

    void setFocused(const TBXIndexPath &p)
    {
        if (focused == p)
            return;
        if (TBXTableViewCell *old = visible.value(focused))
            old->setHighlighted(false);
        focused = p;
        if (!isValidPath(p))
            return;
        q->scrollToRowAtIndexPath(p, ScrollPosition::None, false);
        if (TBXTableViewCell *cell = visible.value(p)) {
            cell->setHighlighted(showsFocus());
            if (QAccessible::isActive()) {
                QAccessibleEvent event(cell, QAccessible::Focus);
                QAccessible::updateAccessibility(&event);
            }
        }
    }

    TBXIndexPath stepFrom(const TBXIndexPath &p, int direction) const
    {
        if (sections.empty())
            return {};
        if (!isValidPath(p)) {
            // First or last row of the table.
            if (direction > 0) {
                for (int s = 0; s < sectionCount(); ++s)
                    if (sections[size_t(s)].rowCount > 0)
                        return {s, 0};
            } else {
                for (int s = sectionCount() - 1; s >= 0; --s)
                    if (sections[size_t(s)].rowCount > 0)
                        return {s, sections[size_t(s)].rowCount - 1};
            }
            return {};
        }
        int s = p.section();
        int r = p.row() + direction;
        while (s >= 0 && s < sectionCount()) {
            if (r >= 0 && r < sections[size_t(s)].rowCount) {
                // Rows of no height are skipped, as the eye skips them.
                if (rowRect({s, r}).height() > 0)
                    return {s, r};
                r += direction;
                continue;
            }
            s += direction;
            if (s < 0 || s >= sectionCount())
                break;
            r = direction > 0 ? 0 : sections[size_t(s)].rowCount - 1;
        }
        return p;
    }

    void hideSwipe()
    {
        if (swipedCell && !editing)
            swipedCell->setShowingDeleteConfirmation(false, true);
        swipedCell = nullptr;
    }

    void commitDelete(TBXTableViewCell *cell)
    {
        const TBXIndexPath p = q->indexPathForCell(cell);
        if (!p.isValid() || !dataSource)
            return;
        cell->setShowingDeleteConfirmation(false);
        if (swipedCell == cell)
            swipedCell = nullptr;
        dataSource->commitDeleteForRowAtIndexPath(q, p);
    }

    // --- updates -----------------------------------------------------------

    void applyUpdates()
    {
        const RowAnimation animation = pendingAnimation;
        const QList<TBXIndexPath> inserts = pendingInserts;
        const QList<TBXIndexPath> deletes = pendingDeletes;
        const QList<TBXIndexPath> reloads = pendingReloads;
        const bool full = pendingFullReload;
        pendingInserts.clear();
        pendingDeletes.clear();
        pendingReloads.clear();
        pendingFullReload = false;
        pendingAnimation = RowAnimation::None;

        if (full || modelDirty) {
            q->reloadData();
            return;
        }
        const int newSectionCount = dataSource ? std::max(0, dataSource->numberOfSections(q)) : 0;
        if (newSectionCount != sectionCount()) {
            qWarning("TBXTableView: section count changed without a section update; reloading");
            q->reloadData();
            return;
        }

        std::vector<SectionModel> old = std::move(sections);
        sections.clear();
        sections.resize(old.size());
        QHash<TBXIndexPath, TBXIndexPath> moved; // old path -> new path
        QSet<TBXIndexPath> deletedSet(deletes.cbegin(), deletes.cend());
        QSet<TBXIndexPath> insertedSet(inserts.cbegin(), inserts.cend());
        QSet<TBXIndexPath> reloadedSet(reloads.cbegin(), reloads.cend());

        for (int s = 0; s < sectionCount(); ++s) {
            const SectionModel &o = old[size_t(s)];
            SectionModel &m = sections[size_t(s)];
            m.rowCount = dataSource ? std::max(0, dataSource->numberOfRowsInSection(q, s)) : 0;
            int deleted = 0;
            int inserted = 0;
            for (const TBXIndexPath &p : deletes)
                deleted += (p.section() == s && p.row() < o.rowCount) ? 1 : 0;
            for (const TBXIndexPath &p : inserts)
                inserted += (p.section() == s) ? 1 : 0;
            if (m.rowCount != o.rowCount - deleted + inserted) {
                qWarning("TBXTableView: section %d has %d rows after the update, expected %d; "
                         "reloading",
                         s,
                         m.rowCount,
                         o.rowCount - deleted + inserted);
                sections = std::move(old);
                q->reloadData();
                return;
            }
            m.heights.assign(size_t(m.rowCount), 0.f);
            m.states.assign(size_t(m.rowCount), HeightState::Fixed);
            std::vector<int> oldForNew(size_t(m.rowCount), -1);
            int oldRow = 0;
            for (int r = 0; r < m.rowCount; ++r) {
                if (insertedSet.contains(TBXIndexPath(s, r)))
                    continue;
                while (oldRow < o.rowCount && deletedSet.contains(TBXIndexPath(s, oldRow)))
                    ++oldRow;
                if (oldRow >= o.rowCount)
                    break;
                oldForNew[size_t(r)] = oldRow;
                moved.insert(TBXIndexPath(s, oldRow), TBXIndexPath(s, r));
                ++oldRow;
            }
            for (int r = 0; r < m.rowCount; ++r) {
                const TBXIndexPath p(s, r);
                const int from = oldForNew[size_t(r)];
                const bool fresh = from < 0 || reloadedSet.contains(TBXIndexPath(s, from));
                const qreal h = delegate ? delegate->heightForRowAtIndexPath(q, p) : rowHeight;
                if (h >= 0) {
                    m.heights[size_t(r)] = float(h);
                    m.states[size_t(r)] = HeightState::Fixed;
                } else if (!fresh && o.states[size_t(from)] == HeightState::Measured
                           && !visible.contains(TBXIndexPath(s, from))) {
                    m.heights[size_t(r)] = o.heights[size_t(from)];
                    m.states[size_t(r)] = HeightState::Measured;
                } else {
                    const qreal estimate = delegate
                                               ? delegate->estimatedHeightForRowAtIndexPath(q, p)
                                               : estimatedRowHeight;
                    if (estimate > 0) {
                        // Rows on screen keep their old height as the estimate,
                        // so an unchanged row does not jump.
                        m.heights[size_t(r)] = (!fresh) ? o.heights[size_t(from)] : float(estimate);
                        m.states[size_t(r)] = HeightState::Estimated;
                    } else {
                        m.heights[size_t(r)] = 0;
                        m.states[size_t(r)] = HeightState::Measured; // measured below
                    }
                }
            }
            loadSectionInfo(s);
        }

        // Move the rows on screen to their new positions.
        QHash<TBXIndexPath, TBXTableViewCell *> remaining;
        for (auto it = visible.cbegin(); it != visible.cend(); ++it) {
            const TBXIndexPath p = it.key();
            TBXTableViewCell *cell = it.value();
            if (deletedSet.contains(p) || reloadedSet.contains(p) || !moved.contains(p)) {
                if (animation != RowAnimation::None && deletedSet.contains(p))
                    fadeOut(cell);
                recycle(p, cell);
            } else {
                remaining.insert(moved.value(p), cell);
            }
        }
        visible = remaining;
        auto remap = [&](TBXIndexPath &p) {
            if (!p.isValid())
                return;
            p = moved.value(p, TBXIndexPath());
        };
        remap(selected);
        remap(focused);

        // Measure automatic rows that have no estimate now that the cells are
        // at their new positions.
        for (int s = 0; s < sectionCount(); ++s) {
            SectionModel &m = sections[size_t(s)];
            for (int r = 0; r < m.rowCount; ++r) {
                if (m.states[size_t(r)] == HeightState::Measured && m.heights[size_t(r)] == 0)
                    m.heights[size_t(r)] = float(measureRow(TBXIndexPath(s, r)));
            }
        }
        if (animation != RowAnimation::None) {
            for (const TBXIndexPath &p : inserts)
                fadeIn.insert(p);
            for (const TBXIndexPath &p : reloads)
                if (moved.contains(p))
                    fadeIn.insert(moved.value(p));
        }
        geometryDirty = true;
        layout();
        fadeIn.clear();
    }

    void queue(QList<TBXIndexPath> &list, const QList<TBXIndexPath> &paths, RowAnimation animation)
    {
        list.append(paths);
        if (animation != RowAnimation::None)
            pendingAnimation = animation;
        if (updateDepth == 0)
            applyUpdates();
    }
};

TBXTableView::TBXTableView(Style style, QWidget *parent)
    : QAbstractScrollArea(parent)
    , d(new Private)
{
    d->q = this;
    d->style = style;
    TBXTableViewAccessible::registerInterfaces();
    d->backgroundColor = TBXAppearance::color(style == Style::Grouped ? Role::GroupedBackground
                                                                      : Role::PlainBackground);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    viewport()->setAutoFillBackground(true);
    setBackgroundColor(d->backgroundColor);
    if (style == Style::Grouped)
        d->separatorInset = QMargins(15, 0, 0, 0);

    QScroller *scroller = QScroller::scroller(viewport());
    QScrollerProperties properties = scroller->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    properties.setScrollMetric(QScrollerProperties::OvershootDragResistanceFactor, 0.5);
    properties.setScrollMetric(QScrollerProperties::OvershootScrollDistanceFactor, 0.1);
    properties.setScrollMetric(QScrollerProperties::DecelerationFactor, 0.2);
    scroller->setScrollerProperties(properties);
}

TBXTableView::~TBXTableView()
{
    // Ready-made rows and section views belong to the screen; they are
    // children of the viewport only while shown here. The screen may outlive
    // the table, so nothing of ours calls back into it from here on.
    d->dataSource = nullptr;
    d->delegate = nullptr;
    for (TBXTableViewCell *cell : std::as_const(d->adopted))
        QObject::disconnect(cell, nullptr, this, nullptr);
}

TBXTableView::Style TBXTableView::style() const
{
    return d->style;
}

TBXTableViewDataSource *TBXTableView::dataSource() const
{
    return d->dataSource;
}

void TBXTableView::setDataSource(TBXTableViewDataSource *dataSource)
{
    if (d->dataSource == dataSource)
        return;
    d->detachRows();
    d->dataSource = dataSource;
    d->scheduleLayout();
}

TBXTableViewDelegate *TBXTableView::delegate() const
{
    return d->delegate;
}

void TBXTableView::setDelegate(TBXTableViewDelegate *delegate)
{
    if (d->delegate == delegate)
        return;
    d->detachRows();
    d->delegate = delegate;
    d->scheduleLayout();
}

void TBXTableView::registerCell(const QString &identifier, CellFactory factory)
{
    d->factories.insert(identifier, std::move(factory));
    // Pooled rows of an earlier registration are of the old type.
    const QList<TBXTableViewCell *> old = d->pool.take(identifier);
    for (TBXTableViewCell *cell : old) {
        d->adopted.remove(cell);
        QObject::disconnect(cell, nullptr, this, nullptr);
        cell->deleteLater();
    }
}

TBXTableViewCell *TBXTableView::dequeueReusableCellWithIdentifier(const QString &identifier)
{
    QList<TBXTableViewCell *> &list = d->pool[identifier];
    if (!list.isEmpty()) {
        TBXTableViewCell *cell = list.takeLast();
        cell->prepareForReuse();
        return cell;
    }
    const auto factory = d->factories.constFind(identifier);
    if (factory == d->factories.cend() || !*factory)
        return nullptr;
    TBXTableViewCell *cell = (*factory)();
    if (!cell)
        return nullptr;
    if (cell->reuseIdentifier().isEmpty())
        cell->setReuseIdentifier(identifier);
    d->adopt(cell);
    return cell;
}

TBXTableViewCell *TBXTableView::dequeueReusableCellWithIdentifier(const QString &identifier,
                                                                  const TBXIndexPath &)
{
    if (TBXTableViewCell *cell = dequeueReusableCellWithIdentifier(identifier))
        return cell;
    auto *cell = new TBXTableViewCell(TBXTableViewCell::CellStyle::Default, identifier);
    d->adopt(cell);
    return cell;
}

void TBXTableView::reloadData()
{
    const auto shown = d->visible;
    d->visible.clear();
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        d->recycle(it.key(), it.value());
    d->selected = TBXIndexPath();
    d->swipedCell = nullptr;
    d->modelDirty = true;
    d->pendingInserts.clear();
    d->pendingDeletes.clear();
    d->pendingReloads.clear();
    d->pendingFullReload = false;
    if (d->inLayout) {
        d->scheduleLayout();
        return;
    }
    d->ensureModel();
    if (!d->isValidPath(d->focused))
        d->focused = TBXIndexPath();
    d->layout();
}

int TBXTableView::numberOfSections() const
{
    d->ensureModel();
    return d->sectionCount();
}

int TBXTableView::numberOfRowsInSection(int section) const
{
    d->ensureModel();
    if (section < 0 || section >= d->sectionCount())
        return 0;
    return d->sections[size_t(section)].rowCount;
}

void TBXTableView::beginUpdates()
{
    ++d->updateDepth;
}

void TBXTableView::endUpdates()
{
    if (d->updateDepth > 0 && --d->updateDepth > 0)
        return;
    d->applyUpdates();
}

void TBXTableView::insertRowsAtIndexPaths(const QList<TBXIndexPath> &paths, RowAnimation animation)
{
    d->queue(d->pendingInserts, paths, animation);
}

void TBXTableView::deleteRowsAtIndexPaths(const QList<TBXIndexPath> &paths, RowAnimation animation)
{
    d->queue(d->pendingDeletes, paths, animation);
}

void TBXTableView::reloadRowsAtIndexPaths(const QList<TBXIndexPath> &paths, RowAnimation animation)
{
    d->queue(d->pendingReloads, paths, animation);
}

void TBXTableView::insertSections(const QList<int> &, RowAnimation)
{
    d->pendingFullReload = true;
    if (d->updateDepth == 0)
        d->applyUpdates();
}

void TBXTableView::deleteSections(const QList<int> &, RowAnimation)
{
    d->pendingFullReload = true;
    if (d->updateDepth == 0)
        d->applyUpdates();
}

void TBXTableView::reloadSections(const QList<int> &sections, RowAnimation animation)
{
    d->ensureModel();
    const int newSectionCount = d->dataSource ? d->dataSource->numberOfSections(this) : 0;
    if (newSectionCount != d->sectionCount()) {
        d->pendingFullReload = true;
        if (d->updateDepth == 0)
            d->applyUpdates();
        return;
    }
    // A reloaded section is its old rows deleted and its new rows inserted.
    QList<TBXIndexPath> deletes;
    QList<TBXIndexPath> inserts;
    for (int s : sections) {
        if (s < 0 || s >= d->sectionCount())
            continue;
        for (int r = 0; r < d->sections[size_t(s)].rowCount; ++r)
            deletes.append(TBXIndexPath(s, r));
        const int count = d->dataSource ? d->dataSource->numberOfRowsInSection(this, s) : 0;
        for (int r = 0; r < count; ++r)
            inserts.append(TBXIndexPath(s, r));
    }
    ++d->updateDepth;
    d->queue(d->pendingDeletes, deletes, RowAnimation::None);
    d->queue(d->pendingInserts, inserts, animation);
    endUpdates();
}

qreal TBXTableView::rowHeight() const
{
    return d->rowHeight;
}

void TBXTableView::setRowHeight(qreal height)
{
    d->rowHeight = height;
    d->modelDirty = true;
    d->scheduleLayout();
}

qreal TBXTableView::estimatedRowHeight() const
{
    return d->estimatedRowHeight;
}

void TBXTableView::setEstimatedRowHeight(qreal height)
{
    d->estimatedRowHeight = height;
    d->modelDirty = true;
    d->scheduleLayout();
}

qreal TBXTableView::sectionHeaderHeight() const
{
    return d->headerHeight;
}

void TBXTableView::setSectionHeaderHeight(qreal height)
{
    d->headerHeight = height;
    d->geometryDirty = true;
    d->scheduleLayout();
}

qreal TBXTableView::sectionFooterHeight() const
{
    return d->footerHeight;
}

void TBXTableView::setSectionFooterHeight(qreal height)
{
    d->footerHeight = height;
    d->geometryDirty = true;
    d->scheduleLayout();
}

QRect TBXTableView::rectForRowAtIndexPath(const TBXIndexPath &indexPath) const
{
    d->ensureGeometry();
    if (!d->isValidPath(indexPath))
        return {};
    return d->rowRect(indexPath);
}

QRect TBXTableView::rectForSection(int section) const
{
    d->ensureGeometry();
    if (section < 0 || section >= d->sectionCount())
        return {};
    const SectionModel &m = d->sections[size_t(section)];
    const int top = int(std::lround(m.top));
    return QRect(0, top, viewport()->width(), int(std::lround(m.bottom)) - top);
}

TBXIndexPath TBXTableView::indexPathForRowAtPoint(const QPoint &viewportPoint) const
{
    d->ensureGeometry();
    const int y = viewportPoint.y() + d->offset();
    const QList<TBXIndexPath> rows = d->rowsIn(y, y + 1);
    for (const TBXIndexPath &p : rows) {
        const QRect r = d->rowRect(p);
        if (viewportPoint.x() >= r.left() && viewportPoint.x() <= r.right())
            return p;
    }
    return {};
}

int TBXTableView::contentHeight() const
{
    d->ensureGeometry();
    return int(std::ceil(d->contentHeight));
}

int TBXTableView::contentOffset() const
{
    return d->offset();
}

void TBXTableView::setContentOffset(int offset, bool animated)
{
    d->ensureGeometry();
    if (animated) {
        QScroller::scroller(viewport())->scrollTo(QPointF(0, offset), 300);
        return;
    }
    verticalScrollBar()->setValue(offset);
}

void TBXTableView::scrollToRowAtIndexPath(const TBXIndexPath &indexPath,
                                          ScrollPosition position,
                                          bool animated)
{
    // Estimated rows change height as they are measured, so settle in a few passes.
    for (int pass = 0; pass < 3; ++pass) {
        d->ensureGeometry();
        if (!d->isValidPath(indexPath))
            return;
        const QRect r = d->rowRect(indexPath);
        const int vh = viewport()->height();
        const int off = d->offset();
        int target = off;
        switch (position) {
        case ScrollPosition::Top:
            target = r.top();
            break;
        case ScrollPosition::Middle:
            target = r.center().y() - vh / 2;
            break;
        case ScrollPosition::Bottom:
            target = r.bottom() + 1 - vh;
            break;
        case ScrollPosition::None:
            if (r.top() < off)
                target = r.top();
            else if (r.bottom() + 1 > off + vh)
                target = r.bottom() + 1 - vh;
            break;
        }
        target = std::clamp(target, 0, verticalScrollBar()->maximum());
        if (target == off)
            return;
        if (animated) {
            setContentOffset(target, true);
            return;
        }
        verticalScrollBar()->setValue(target);
    }
}

bool TBXTableView::isScrollEnabled() const
{
    return d->scrollEnabled;
}

void TBXTableView::setScrollEnabled(bool enabled)
{
    d->scrollEnabled = enabled;
}

TBXTableViewCell *TBXTableView::cellForRowAtIndexPath(const TBXIndexPath &indexPath) const
{
    d->flushLayout();
    return d->visible.value(indexPath);
}

TBXIndexPath TBXTableView::indexPathForCell(const TBXTableViewCell *cell) const
{
    d->flushLayout();
    for (auto it = d->visible.cbegin(); it != d->visible.cend(); ++it) {
        if (it.value() == cell)
            return it.key();
    }
    return {};
}

QList<TBXTableViewCell *> TBXTableView::visibleCells() const
{
    d->flushLayout();
    QList<TBXIndexPath> paths = d->visible.keys();
    std::sort(paths.begin(), paths.end());
    QList<TBXTableViewCell *> cells;
    cells.reserve(paths.size());
    for (const TBXIndexPath &p : paths)
        cells.append(d->visible.value(p));
    return cells;
}

QList<TBXIndexPath> TBXTableView::indexPathsForVisibleRows() const
{
    d->flushLayout();
    QList<TBXIndexPath> paths = d->visible.keys();
    std::sort(paths.begin(), paths.end());
    return paths;
}

int TBXTableView::numberOfRowWidgets() const
{
    d->flushLayout();
    return int(d->adopted.size());
}

bool TBXTableView::allowsSelection() const
{
    return d->allowsSelection;
}

void TBXTableView::setAllowsSelection(bool allows)
{
    d->allowsSelection = allows;
}

TBXIndexPath TBXTableView::indexPathForSelectedRow() const
{
    return d->selected;
}

void TBXTableView::selectRowAtIndexPath(const TBXIndexPath &indexPath,
                                        bool animated,
                                        ScrollPosition position)
{
    d->ensureModel();
    if (d->selected.isValid() && d->selected != indexPath)
        d->setCellSelected(d->selected, false, animated);
    d->selected = d->isValidPath(indexPath) ? indexPath : TBXIndexPath();
    if (!d->selected.isValid())
        return;
    if (position != ScrollPosition::None)
        scrollToRowAtIndexPath(indexPath, position, animated);
    d->setCellSelected(indexPath, true, animated);
}

void TBXTableView::deselectRowAtIndexPath(const TBXIndexPath &indexPath, bool animated)
{
    if (!indexPath.isValid() || indexPath != d->selected)
        return;
    d->selected = TBXIndexPath();
    TBXTableViewCell *cell = d->visible.value(indexPath);
    if (!cell)
        return;
    if (!animated) {
        cell->setSelected(false, false);
        return;
    }
    // The highlight stays a moment so the member sees which row was touched.
    QPointer<TBXTableViewCell> guard(cell);
    QTimer::singleShot(kFadeMsecs, this, [this, guard] {
        if (guard && d->selected != indexPathForCell(guard))
            guard->setSelected(false, true);
    });
}

TBXIndexPath TBXTableView::indexPathForFocusedRow() const
{
    return d->focused;
}

void TBXTableView::activateRowAtIndexPath(const TBXIndexPath &indexPath)
{
    d->ensureModel();
    d->selectFromUser(indexPath);
}

TBXTableView::SeparatorStyle TBXTableView::separatorStyle() const
{
    return d->separatorStyle;
}

void TBXTableView::setSeparatorStyle(SeparatorStyle style)
{
    d->separatorStyle = style;
    for (auto it = d->visible.cbegin(); it != d->visible.cend(); ++it)
        d->configure(it.value(), it.key());
    viewport()->update();
}

QColor TBXTableView::separatorColor() const
{
    return d->separatorColor;
}

void TBXTableView::setSeparatorColor(const QColor &color)
{
    d->separatorColor = color;
    for (TBXTableViewCell *cell : std::as_const(d->visible))
        cell->setSeparatorColor(color);
    viewport()->update();
}

QMargins TBXTableView::separatorInset() const
{
    return d->separatorInset;
}

void TBXTableView::setSeparatorInset(const QMargins &inset)
{
    d->separatorInset = inset;
    for (TBXTableViewCell *cell : std::as_const(d->visible))
        cell->setTableInset(inset);
    viewport()->update();
}

QColor TBXTableView::backgroundColor() const
{
    return d->backgroundColor;
}

void TBXTableView::setBackgroundColor(const QColor &color)
{
    d->backgroundColor = color;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    pal.setColor(QPalette::Base, color);
    setPalette(pal);
    QPalette vp = viewport()->palette();
    vp.setColor(QPalette::Window, color);
    vp.setColor(QPalette::Base, color);
    viewport()->setPalette(vp);
    viewport()->setBackgroundRole(QPalette::Base);
}

QWidget *TBXTableView::tableHeaderView() const
{
    return d->tableHeaderView;
}

void TBXTableView::setTableHeaderView(QWidget *view)
{
    if (d->tableHeaderView == view) {
        d->geometryDirty = true;
        d->layout();
        return;
    }
    delete d->tableHeaderView.data();
    d->tableHeaderView = view;
    if (view) {
        view->setParent(viewport());
        view->installEventFilter(this);
        view->show();
    }
    d->geometryDirty = true;
    d->layout();
}

QWidget *TBXTableView::tableFooterView() const
{
    return d->tableFooterView;
}

void TBXTableView::setTableFooterView(QWidget *view)
{
    if (d->tableFooterView == view) {
        d->geometryDirty = true;
        d->layout();
        return;
    }
    delete d->tableFooterView.data();
    d->tableFooterView = view;
    if (view) {
        view->setParent(viewport());
        view->installEventFilter(this);
        view->show();
    }
    d->geometryDirty = true;
    d->layout();
}

QWidget *TBXTableView::backgroundView() const
{
    return d->backgroundView;
}

void TBXTableView::setBackgroundView(QWidget *view)
{
    if (d->backgroundView == view)
        return;
    delete d->backgroundView.data();
    d->backgroundView = view;
    if (view) {
        view->setParent(viewport());
        view->setGeometry(viewport()->rect());
        view->lower();
        view->show();
    }
}

QWidget *TBXTableView::emptyView() const
{
    return d->emptyView;
}

void TBXTableView::setEmptyView(QWidget *view, bool hideSeparators)
{
    d->emptyHidesSeparators = hideSeparators;
    if (d->emptyView != view) {
        delete d->emptyView.data();
        d->emptyView = view;
        if (view) {
            view->setParent(viewport());
            view->hide();
        }
    }
    d->geometryDirty = true;
    d->layout();
}

bool TBXTableView::isEmptyViewVisible() const
{
    return d->emptyView && d->emptyShown && !d->emptyView->isHidden();
}

bool TBXTableView::isRefreshEnabled() const
{
    return d->refreshEnabled;
}

void TBXTableView::setRefreshEnabled(bool enabled)
{
    if (d->refreshEnabled == enabled)
        return;
    d->refreshEnabled = enabled;
    if (enabled && !d->refreshControl)
        d->refreshControl = new TBXRefreshControl(this);
    if (!enabled)
        endRefreshing();
    QScroller *scroller = QScroller::scroller(viewport());
    QScrollerProperties properties = scroller->scrollerProperties();
    // Pulling down must be possible even when the list fits the screen.
    properties.setScrollMetric(
        QScrollerProperties::VerticalOvershootPolicy,
        QVariant::fromValue(enabled ? QScrollerProperties::OvershootAlwaysOn
                                    : QScrollerProperties::OvershootWhenScrollable));
    scroller->setScrollerProperties(properties);
    d->layoutRefreshControl();
}

bool TBXTableView::isRefreshing() const
{
    return d->refreshControl && d->refreshControl->isRefreshing();
}

void TBXTableView::beginRefreshing()
{
    if (d->refreshControl)
        d->refreshControl->beginRefreshing();
}

void TBXTableView::endRefreshing()
{
    if (d->refreshControl) {
        d->refreshControl->endRefreshing();
        d->refreshControl->setPullProgress(0);
    }
    d->setRefreshInset(false);
}

TBXRefreshControl *TBXTableView::refreshControl() const
{
    return d->refreshControl;
}

bool TBXTableView::isEditing() const
{
    return d->editing;
}

void TBXTableView::setEditing(bool editing, bool animated)
{
    if (d->editing == editing)
        return;
    d->editing = editing;
    d->swipedCell = nullptr;
    for (auto it = d->visible.cbegin(); it != d->visible.cend(); ++it) {
        TBXTableViewCell *cell = it.value();
        const bool canEdit = d->dataSource && d->dataSource->canEditRowAtIndexPath(this, it.key());
        cell->setCanEdit(canEdit);
        if (canEdit && d->delegate)
            cell->setDeleteConfirmationTitle(
                d->delegate->titleForDeleteConfirmationButtonForRowAtIndexPath(this, it.key()));
        cell->setEditing(editing && canEdit, animated);
        if (!editing)
            cell->setShowingDeleteConfirmation(false, animated);
    }
    emit editingChanged(editing);
}

QScroller *TBXTableView::scroller() const
{
    return QScroller::scroller(viewport());
}

bool TBXTableView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Wheel:
        if (!d->scrollEnabled) {
            event->ignore();
            return false;
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        setFocus(Qt::MouseFocusReason);
        if (d->keyboardFocus) {
            d->keyboardFocus = false;
            if (TBXTableViewCell *focusedCell = d->visible.value(d->focused))
                focusedCell->setHighlighted(false);
        }
        QScroller *scroller = QScroller::scroller(viewport());
        d->pressPos = mouse->position().toPoint();
        d->pressScrollerPos = viewport()->mapTo(this, mouse->position());
        d->pressTime = qint64(mouse->timestamp());
        d->pressOffset = d->offset();
        d->pullDistance = 0;
        d->pressPath = indexPathForRowAtPoint(d->pressPos);
        d->pressCell = d->visible.value(d->pressPath);
        d->gesture = Private::Gesture::Undecided;
        if (scroller->state() == QScroller::Scrolling) {
            // A touch on a moving list stops it and does nothing else.
            scroller->stop();
            d->gesture = Private::Gesture::Consumed;
        } else if (d->swipedCell) {
            // A touch anywhere but on the revealed button closes it.
            d->hideSwipe();
            d->gesture = Private::Gesture::Consumed;
        } else if (d->pressCell && d->allowsSelection && !d->editing
                   && (!d->delegate
                       || d->delegate->shouldHighlightRowAtIndexPath(this, d->pressPath))) {
            d->pressCell->setHighlighted(true);
        }
        return true;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (d->gesture == Private::Gesture::None)
            break;
        const QPoint delta = mouse->position().toPoint() - d->pressPos;
        const QPointF scrollerPos = viewport()->mapTo(this, mouse->position());
        QScroller *scroller = QScroller::scroller(viewport());
        if (d->gesture == Private::Gesture::Undecided) {
            const bool vertical = std::abs(delta.y()) > kDragThreshold
                                  && std::abs(delta.y()) >= std::abs(delta.x());
            const bool horizontal
                = std::abs(delta.x()) > kDragThreshold && std::abs(delta.x()) > std::abs(delta.y());
            if (vertical || horizontal) {
                if (d->pressCell)
                    d->pressCell->setHighlighted(d->pressPath == d->focused && d->showsFocus());
            }
            if (vertical && d->scrollEnabled) {
                d->gesture = Private::Gesture::Scroll;
                scroller->handleInput(QScroller::InputPress, d->pressScrollerPos, d->pressTime);
            } else if (horizontal && delta.x() < 0 && !d->editing && d->pressCell && d->dataSource
                       && d->dataSource->canEditRowAtIndexPath(this, d->pressPath)) {
                d->gesture = Private::Gesture::Swipe;
            } else if (vertical || horizontal) {
                d->gesture = Private::Gesture::Consumed;
            }
        }
        if (d->gesture == Private::Gesture::Scroll) {
            scroller->handleInput(QScroller::InputMove, scrollerPos, qint64(mouse->timestamp()));
            if (d->refreshEnabled && !isRefreshing()) {
                d->pullDistance = std::max(0, delta.y() - d->pressOffset);
                if (d->refreshControl)
                    d->refreshControl->setPullProgress(d->pullDistance / qreal(kPullThreshold));
            }
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || d->gesture == Private::Gesture::None)
            break;
        const Private::Gesture gesture = d->gesture;
        d->gesture = Private::Gesture::None;
        const QPoint delta = mouse->position().toPoint() - d->pressPos;
        QPointer<TBXTableViewCell> cell = d->pressCell;
        if (cell && gesture != Private::Gesture::Undecided)
            cell->setHighlighted(d->pressPath == d->focused && d->showsFocus());
        switch (gesture) {
        case Private::Gesture::Scroll: {
            QScroller::scroller(viewport())
                ->handleInput(QScroller::InputRelease,
                              viewport()->mapTo(this, mouse->position()),
                              qint64(mouse->timestamp()));
            if (d->refreshEnabled && !isRefreshing()) {
                if (d->pullDistance >= kPullThreshold) {
                    d->setRefreshInset(true);
                    beginRefreshing();
                    emit refreshRequested();
                } else if (d->refreshControl) {
                    d->refreshControl->setPullProgress(0);
                }
            }
            break;
        }
        case Private::Gesture::Swipe:
            if (cell && delta.x() <= -kSwipeRevealDistance) {
                const TBXIndexPath p = indexPathForCell(cell);
                if (p.isValid()) {
                    if (d->delegate)
                        cell->setDeleteConfirmationTitle(
                            d->delegate->titleForDeleteConfirmationButtonForRowAtIndexPath(this,
                                                                                           p));
                    cell->setShowingDeleteConfirmation(true, true);
                    d->swipedCell = cell;
                }
            }
            break;
        case Private::Gesture::Undecided: {
            const TBXIndexPath p = indexPathForRowAtPoint(mouse->position().toPoint());
            if (cell)
                cell->setHighlighted(d->pressPath == d->focused && d->showsFocus());
            if (p.isValid() && p == d->pressPath) {
                d->focused = p;
                d->selectFromUser(p);
            }
            break;
        }
        case Private::Gesture::None:
        case Private::Gesture::Consumed:
            break;
        }
        d->pressCell = nullptr;
        return true;
    }
    case QEvent::Paint: {
        // Filler separators below the last row of a plain table without a
        // footer (and over the empty view's area unless it hides them).
        if (d->style == Style::Plain && !d->tableFooterView
            && d->separatorStyle == SeparatorStyle::SingleLine
            && !(d->emptyShown && d->emptyHidesSeparators)) {
            const double step = d->rowHeight > 0 ? d->rowHeight : 44;
            // Rows draw their own line; the first filler line is one row
            // below the last row (or below the empty view's top).
            double y = (d->emptyShown ? d->emptyTop : d->tableFooterTop) - d->offset() + step;
            QPainter painter(viewport());
            const qreal hairline = 1.0 / std::max<qreal>(1.0, devicePixelRatioF());
            for (; y - hairline < viewport()->height(); y += step) {
                if (y < 0)
                    continue;
                painter.fillRect(QRectF(d->separatorInset.left(),
                                        y - hairline,
                                        viewport()->width() - d->separatorInset.left(),
                                        hairline),
                                 d->separatorColor);
            }
        }
        return QAbstractScrollArea::viewportEvent(event);
    }
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool TBXTableView::event(QEvent *event)
{
    // A table that does not scroll leaves the wheel to whatever holds it.
    if (event->type() == QEvent::Wheel && !d->scrollEnabled) {
        event->ignore();
        return false;
    }
    return QAbstractScrollArea::event(event);
}

void TBXTableView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (d->geometryWidth != viewport()->width()) {
        // Measured heights depend on the width; estimate again from what was measured.
        for (SectionModel &m : d->sections) {
            for (size_t r = 0; r < m.states.size(); ++r) {
                if (m.states[r] == HeightState::Measured)
                    m.states[r] = HeightState::Estimated;
            }
        }
    }
    d->geometryDirty = true;
    d->layout();
}

void TBXTableView::scrollContentsBy(int, int)
{
    d->layout();
    d->showIndicator();
    emit scrolled(d->offset());
}

void TBXTableView::keyPressEvent(QKeyEvent *event)
{
    // A key a child passed on (a search field in the header ends editing on
    // Return and lets the key go) is not the list's: it would open the row
    // that last had the keyboard.
    if (!hasFocus()) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    d->ensureModel();
    d->keyboardFocus = true;
    switch (event->key()) {
    case Qt::Key_Down:
        d->setFocused(d->stepFrom(d->focused, 1));
        break;
    case Qt::Key_Up:
        d->setFocused(d->stepFrom(d->focused, -1));
        break;
    case Qt::Key_Home:
        d->setFocused(d->stepFrom(TBXIndexPath(), 1));
        break;
    case Qt::Key_End:
        d->setFocused(d->stepFrom(TBXIndexPath(), -1));
        break;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
        const int direction = event->key() == Qt::Key_PageDown ? 1 : -1;
        verticalScrollBar()->setValue(d->offset() + direction * viewport()->height());
        const QList<TBXIndexPath> rows = indexPathsForVisibleRows();
        if (!rows.isEmpty())
            d->setFocused(direction > 0 ? rows.last() : rows.first());
        break;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (d->isValidPath(d->focused))
            d->selectFromUser(d->focused);
        break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (d->isValidPath(d->focused) && d->dataSource
            && d->dataSource->canEditRowAtIndexPath(this, d->focused)) {
            if (TBXTableViewCell *cell = d->visible.value(d->focused)) {
                if (cell->showsDeleteConfirmation())
                    d->commitDelete(cell);
                else {
                    cell->setShowingDeleteConfirmation(true, true);
                    d->swipedCell = cell;
                }
            }
        }
        break;
    case Qt::Key_Escape:
        // Only a shown delete button is Escape's here; otherwise it goes on
        // (a navigation stack goes back).
        if (!d->swipedCell) {
            event->ignore();
            return;
        }
        d->hideSwipe();
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TBXTableView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    d->ensureModel();
    const bool byKeyboard = event->reason() == Qt::TabFocusReason
                            || event->reason() == Qt::BacktabFocusReason
                            || event->reason() == Qt::ShortcutFocusReason;
    if (byKeyboard)
        d->keyboardFocus = true;
    if (byKeyboard && !d->isValidPath(d->focused))
        d->setFocused(d->isValidPath(d->selected) ? d->selected : d->stepFrom(TBXIndexPath(), 1));
    else if (TBXTableViewCell *cell = d->visible.value(d->focused))
        cell->setHighlighted(d->showsFocus());
}

void TBXTableView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    if (TBXTableViewCell *cell = d->visible.value(d->focused))
        cell->setHighlighted(false);
}

bool TBXTableView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->parentWidget() == viewport()) {
        d->geometryDirty = true;
        d->scheduleLayout();
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}
