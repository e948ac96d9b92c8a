#pragma once

#include "TBXTabBarController.h"

class TBXTabBarButton;

// The tablet's tabs: the tab column at the left, and below the tabs extra
// items (such as settings) that are not tabs: choosing one only reports it,
// with the button that was touched, so that a popover can point at it.
class TBXSideTabBarController : public TBXTabBarController
{
    Q_OBJECT
public:
    explicit TBXSideTabBarController(QWidget *parent = nullptr);

    // The item is adopted when it has no parent yet; returns its index.
    int addExtraItem(TBXTabBarItem *item);
    QList<TBXTabBarItem *> extraItems() const;
    TBXTabBarButton *buttonForExtraItem(int index) const;

    bool reservesStatusBarRoom() const;
    void setReservesStatusBarRoom(bool reserves);

    QColor tabBarBackgroundColor() const;
    void setTabBarBackgroundColor(const QColor &color);

signals:
    void extraItemSelected(int index, TBXTabBarButton *button);
};
