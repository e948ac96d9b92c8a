#pragma once

#include <QAccessibleWidget>
#include <QHash>

class TBXTableView;

// A table reads as a list named after its screen: its rows (list items, see
// TBXTableViewCell) and section headers (headings) are its children in
// reading order, whatever widgets hold them. Rows scrolled out of sight have
// no widget; each stands in as a list item out of sight, so that a reader
// counts the list's rows, not the widgets that show some of them.
class TBXTableViewAccessible : public QAccessibleWidget
{
public:
    explicit TBXTableViewAccessible(TBXTableView *table);
    ~TBXTableViewAccessible() override;

    // Registers the interfaces of tables and their section headers; called
    // by every table.
    static void registerInterfaces();

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *focusChild() const override;
    QString text(QAccessible::Text t) const override;

private:
    QList<QWidget *> items() const;
    TBXTableView *table() const;
    int rowsOutOfSight(const QList<QWidget *> &shown) const;

    mutable QHash<int, QAccessible::Id> m_outOfSight;
};
