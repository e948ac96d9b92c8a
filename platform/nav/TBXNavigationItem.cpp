/*
 * Stores what a screen wants in the bar and announces changes through two signals. The setters
 * emit changed(), on which the navigation controller refreshes its bar, while a change inside an
 * adopted button is passed on as barButtonChanged().
 */
#include "TBXNavigationItem.h"

#include "TBXBarButtonItem.h"

TBXNavigationItem::TBXNavigationItem(QObject *parent)
    : QObject(parent)
{}

void TBXNavigationItem::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit changed();
}

void TBXNavigationItem::setTitleView(QWidget *view)
{
    // Emits even for the same widget. The guarded pointer turns null by itself if the widget is
    // deleted elsewhere.
    m_titleView = view;
    emit changed();
}

void TBXNavigationItem::setBackButtonTitle(const QString &title)
{
    if (m_backButtonTitle == title)
        return;
    m_backButtonTitle = title;
    emit changed();
}

void TBXNavigationItem::setHidesBackButton(bool hides)
{
    if (m_hidesBackButton == hides)
        return;
    m_hidesBackButton = hides;
    emit changed();
}

void TBXNavigationItem::setLeftItemsSupplementBackButton(bool supplement)
{
    if (m_supplement == supplement)
        return;
    m_supplement = supplement;
    emit changed();
}

void TBXNavigationItem::setLeftBarButtonItem(TBXBarButtonItem *item)
{
    // Null gives an empty list, which clears that side.
    setLeftBarButtonItems(item ? QList<TBXBarButtonItem *>{item} : QList<TBXBarButtonItem *>{});
}

void TBXNavigationItem::setRightBarButtonItem(TBXBarButtonItem *item)
{
    setRightBarButtonItems(item ? QList<TBXBarButtonItem *>{item} : QList<TBXBarButtonItem *>{});
}

void TBXNavigationItem::setLeftBarButtonItems(const QList<TBXBarButtonItem *> &items)
{
    adopt(items);
    m_left = items;
    emit changed();
}

void TBXNavigationItem::setRightBarButtonItems(const QList<TBXBarButtonItem *> &items)
{
    adopt(items);
    m_right = items;
    emit changed();
}

void TBXNavigationItem::adopt(const QList<TBXBarButtonItem *> &items)
{
    for (TBXBarButtonItem *item : items) {
        if (!item)
            continue;
        // An item that already has a parent keeps it; others are deleted with this object.
        if (!item->parent())
            item->setParent(this);
        // An item set again, or used on both sides, would otherwise report each change twice.
        connect(item,
                &TBXBarButtonItem::changed,
                this,
                &TBXNavigationItem::barButtonChanged,
                Qt::UniqueConnection);
    }
}
