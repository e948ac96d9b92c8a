/*
 * Passes extra items, colour and status bar room straight to the vertical tab bar, which holds all
 * of that state, and turns the bar's index-only tap signal into one that also carries the button.
 */
#include "TBXSideTabBarController.h"

#include "TBXTabBar.h"
#include "TBXTabBarButton.h"
#include "TBXTabBarItem.h"

TBXSideTabBarController::TBXSideTabBarController(QWidget *parent)
    : TBXTabBarController(Qt::Vertical, parent)
{
    // Lets the button pointer travel through queued connections and QVariant.
    qRegisterMetaType<TBXTabBarButton *>();
    connect(tabBar(), &TBXTabBar::extraItemTapped, this, [this](int index) {
        emit extraItemSelected(index, buttonForExtraItem(index));
    });
}

int TBXSideTabBarController::addExtraItem(TBXTabBarItem *item)
{
    // An item that already has a parent keeps it.
    if (!item->parent())
        item->setParent(this);
    tabBar()->addExtraItem(item);
    // Extras are only appended, so this index stays valid and matches the one in
    // extraItemSelected.
    return tabBar()->extraItems().size() - 1;
}

QList<TBXTabBarItem *> TBXSideTabBarController::extraItems() const
{
    return tabBar()->extraItems();
}

TBXTabBarButton *TBXSideTabBarController::buttonForExtraItem(int index) const
{
    return tabBar()->extraButtonAt(index);
}

bool TBXSideTabBarController::reservesStatusBarRoom() const
{
    return tabBar()->reservesStatusBarRoom();
}

void TBXSideTabBarController::setReservesStatusBarRoom(bool reserves)
{
    tabBar()->setReservesStatusBarRoom(reserves);
}

QColor TBXSideTabBarController::tabBarBackgroundColor() const
{
    return tabBar()->backgroundColor();
}

void TBXSideTabBarController::setTabBarBackgroundColor(const QColor &color)
{
    tabBar()->setBackgroundColor(color);
}
