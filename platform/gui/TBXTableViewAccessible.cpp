/*
 * Presents a table to assistive technology as a flat list. Its children are the widgets laid out
 * in the viewport, in reading order, followed by one placeholder for each remaining row.
 * Registered factories create the interfaces for tables and for the header titles inside them.
 * Counting, fetching and finding a child each work out the shown widgets and the number of unseen
 * rows afresh, so an index holds only until the table scrolls or changes. Placeholders are created
 * on demand and kept by id until the table's interface is destroyed.
 */
#include "TBXTableViewAccessible.h"

#include "TBXAccessibility.h"
#include "TBXTableView.h"
#include "TBXTableViewCell.h"

#include <QLabel>
#include <QPointer>

#include <algorithm>

namespace {

bool isTableViewport(const QWidget *widget)
{
    // Being a child of a table is not enough, since scroll bars sit under it too; the widget must
    // be the viewport itself.
    return widget && widget->parentWidget() && qobject_cast<TBXTableView *>(widget->parentWidget())
           && static_cast<TBXTableView *>(widget->parentWidget())->viewport() == widget;
}

// A section header title the table made: a heading.
class HeadingAccessible : public QAccessibleWidget
{
public:
    explicit HeadingAccessible(QLabel *label)
        : QAccessibleWidget(label, QAccessible::Heading)
    {}

    QString text(QAccessible::Text t) const override
    {
        // An accessible name set on the label wins over its visible text.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<QLabel *>(widget())->text();
        return QAccessibleWidget::text(t);
    }

    QAccessibleInterface *parent() const override
    {
        // Goes from label to viewport to table, leaving out the viewport, so that the parent
        // matches the table that lists this heading as its child.
        return QAccessible::queryAccessibleInterface(widget()->parentWidget()->parentWidget());
    }
};

// A row without a widget (scrolled out of sight): counted, never shown.
class TBXTableRowOutOfSightAccessible : public QAccessibleInterface
{
public:
    explicit TBXTableRowOutOfSightAccessible(TBXTableView *table)
        : m_table(table)
    {}

    // The guarded pointer turns null when the table is destroyed, which makes a leftover
    // placeholder invalid and parentless.
    bool isValid() const override { return m_table; }
    // indexOfChild() recognises placeholders by this null object.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override
    {
        return m_table ? QAccessible::queryAccessibleInterface(m_table.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text) const override { return QString(); }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return QRect(); }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = true;
        s.offscreen = true;
        return s;
    }

private:
    QPointer<TBXTableView> m_table;
};

QAccessibleInterface *tableAccessible(QObject *object)
{
    return new TBXTableViewAccessible(static_cast<TBXTableView *>(object));
}

QAccessibleInterface *labelAccessible(QObject *object)
{
    auto *label = static_cast<QLabel *>(object);
    // The table marks the titles it makes for its sections: false for a header.
    const QVariant footer = label->property("tbxFooter");
    // An unset property also converts to false, so validity is tested first to keep unmarked
    // labels from passing as headers.
    if (!footer.isValid() || footer.toBool() || !isTableViewport(label->parentWidget()))
        return nullptr;
    return new HeadingAccessible(label);
}

} // namespace

TBXTableViewAccessible::TBXTableViewAccessible(TBXTableView *table)
    : QAccessibleWidget(table, QAccessible::List)
{}

TBXTableViewAccessible::~TBXTableViewAccessible()
{
    // Placeholders have no QObject whose destruction would release them, so they are removed from
    // Qt's cache here.
    for (QAccessible::Id id : std::as_const(m_outOfSight))
        QAccessible::deleteAccessibleInterface(id);
}

int TBXTableViewAccessible::rowsOutOfSight(const QList<QWidget *> &shown) const
{
    int rows = 0;
    for (int section = 0; section < table()->numberOfSections(); ++section)
        rows += table()->numberOfRowsInSection(section);
    int cells = 0;
    for (QWidget *w : shown) {
        if (qobject_cast<TBXTableViewCell *>(w))
            ++cells;
    }
    // Titles and other views are not subtracted: 100 rows with 8 cells and 2 titles shown leave
    // 92. The result stays at 0 if there are more cells than rows.
    return std::max(0, rows - cells);
}

void TBXTableViewAccessible::registerInterfaces()
{
    // The static initialiser runs once, so repeated calls register nothing more.
    static const bool registered = [] {
        TBXAccessibility::registerClass("TBXTableView", tableAccessible);
        TBXAccessibility::registerClass("QLabel", labelAccessible);
        return true;
    }();
    Q_UNUSED(registered);
}

TBXTableView *TBXTableViewAccessible::table() const
{
    return static_cast<TBXTableView *>(widget());
}

QList<QWidget *> TBXTableViewAccessible::items() const
{
    QList<QWidget *> result;
    QWidget *viewport = table()->viewport();
    for (QObject *child : viewport->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        // Visibility is judged relative to the viewport, so the list does not empty when the
        // window itself is hidden.
        if (w && !w->isWindow() && w->isVisibleTo(viewport) && w->height() > 0)
            result.append(w);
    }
    // Child order follows creation and stacking, not position, so sort top to bottom, then left to
    // right.
    std::stable_sort(result.begin(), result.end(), [](QWidget *a, QWidget *b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    return result;
}

int TBXTableViewAccessible::childCount() const
{
    const QList<QWidget *> shown = items();
    // With 10 widgets shown and 92 rows unseen this gives 102: indexes 0 to 9 are widgets, 10 to
    // 101 placeholders.
    return int(shown.size()) + rowsOutOfSight(shown);
}

QAccessibleInterface *TBXTableViewAccessible::child(int index) const
{
    const QList<QWidget *> shown = items();
    if (index < 0)
        return nullptr;
    if (index < shown.size())
        return QAccessible::queryAccessibleInterface(shown.at(index));
    // The rows out of sight come after the ones shown.
    const int extra = index - int(shown.size());
    if (extra >= rowsOutOfSight(shown))
        return nullptr;
    // The key is the offset past the shown widgets, not a row number, so a placeholder can be
    // reused after scrolling.
    auto it = m_outOfSight.constFind(extra);
    if (it != m_outOfSight.constEnd())
        return QAccessible::accessibleInterface(*it);
    auto *row = new TBXTableRowOutOfSightAccessible(table());
    // Qt's cache owns the registered interface; only its id is kept here.
    m_outOfSight.insert(extra, QAccessible::registerAccessibleInterface(row));
    return row;
}

int TBXTableViewAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    if (!child->object()) {
        for (auto it = m_outOfSight.constBegin(); it != m_outOfSight.constEnd(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child) {
                const QList<QWidget *> shown = items();
                // A kept placeholder can lie beyond the current count: key 91 has no index once
                // only 90 rows are unseen.
                return it.key() < rowsOutOfSight(shown) ? int(shown.size()) + it.key() : -1;
            }
        }
        return -1;
    }
    if (!child->object()->isWidgetType())
        return -1;
    return int(items().indexOf(static_cast<QWidget *>(child->object())));
}

QAccessibleInterface *TBXTableViewAccessible::focusChild() const
{
    if (!table()->hasFocus())
        return nullptr;
    TBXTableViewCell *cell = table()->cellForRowAtIndexPath(table()->indexPathForFocusedRow());
    // The focused row may have no widget at the moment, in which case no child is reported.
    return cell ? QAccessible::queryAccessibleInterface(cell) : nullptr;
}

QString TBXTableViewAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return TBXAccessibility::nearestName(widget());
    return QAccessibleWidget::text(t);
}
