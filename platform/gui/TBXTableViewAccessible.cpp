/*
 * Presents a table to assistive technology as a flat list, leaving out the viewport widget that
 * sits between the table and its rows. registerInterfaces() sets up one factory for tables and one
 * for the section titles that become headings. Counting children, fetching one and finding its
 * index all go through items(), which reads the viewport afresh on each call, so an index holds
 * only until the rows on screen change.
 */
#include "TBXTableViewAccessible.h"

#include "TBXAccessibility.h"
#include "TBXTableView.h"

#include <QLabel>

#include <algorithm>

namespace {

bool isTableViewport(const QWidget *widget)
{
    // Scroll bars are inside a scroll area too, so having a table as parent is not enough; the
    // widget must be its viewport.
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
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<QLabel *>(widget())->text();
        return QAccessibleWidget::text(t);
    }

    QAccessibleInterface *parent() const override
    {
        // Two steps up: the label's parent is the viewport, whose parent is the table, as
        // labelAccessible() checked when it made this object.
        return QAccessible::queryAccessibleInterface(widget()->parentWidget()->parentWidget());
    }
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
    // Ordinary labels lack the property and are turned down here, as are footer titles.
    if (!footer.isValid() || footer.toBool() || !isTableViewport(label->parentWidget()))
        return nullptr;
    return new HeadingAccessible(label);
}

} // namespace

TBXTableViewAccessible::TBXTableViewAccessible(TBXTableView *table)
    : QAccessibleWidget(table, QAccessible::List)
{}

void TBXTableViewAccessible::registerInterfaces()
{
    // The static makes the registration run on the first call alone, however many tables follow.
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
        // Visibility is judged relative to the viewport, so rows still count while the table
        // itself is hidden.
        if (w && !w->isWindow() && w->isVisibleTo(viewport) && w->height() > 0)
            result.append(w);
    }
    // Child order follows creation and stacking, not position, so a recycled row can come anywhere
    // in it.
    std::stable_sort(result.begin(), result.end(), [](QWidget *a, QWidget *b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    return result;
}

int TBXTableViewAccessible::childCount() const
{
    return int(items().size());
}

QAccessibleInterface *TBXTableViewAccessible::child(int index) const
{
    const QList<QWidget *> all = items();
    if (index < 0 || index >= all.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(all.at(index));
}

int TBXTableViewAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child || !child->object() || !child->object()->isWidgetType())
        return -1;
    return int(items().indexOf(static_cast<QWidget *>(child->object())));
}

QAccessibleInterface *TBXTableViewAccessible::focusChild() const
{
    if (!table()->hasFocus())
        return nullptr;
    // The table holds the keyboard focus, not the row. A focused row without a widget gives null.
    TBXTableViewCell *cell = table()->cellForRowAtIndexPath(table()->indexPathForFocusedRow());
    return cell ? QAccessible::queryAccessibleInterface(cell) : nullptr;
}

QString TBXTableViewAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return TBXAccessibility::nearestName(widget());
    return QAccessibleWidget::text(t);
}
