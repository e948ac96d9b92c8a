#pragma once

#include "TBXScreen.h"

class TBXTabBar;
class TBXTabBarItem;

// Screens side by side as tabs, one showing at a time, chosen with the tab
// bar at the bottom. Each tab shows its screen's tab bar item, or that of
// the first screen in it when the tab is a container without its own.
class TBXTabBarController : public TBXScreen
{
    Q_OBJECT
public:
    explicit TBXTabBarController(QWidget *parent = nullptr);
    ~TBXTabBarController() override;

    void setViewControllers(const QList<TBXScreen *> &screens);
    QList<TBXScreen *> viewControllers() const { return m_screens; }
    QList<TBXScreen *> childViewControllers() const override { return m_screens; }
    // The selected tab's button.
    QWidget *preferredFocusWidget() const override;

    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    TBXScreen *selectedViewController() const { return m_screens.value(m_selected); }

    TBXTabBar *tabBar() const { return m_tabBar; }
    static TBXTabBarItem *tabBarItemFor(TBXScreen *screen);

signals:
    void didSelectViewController(TBXScreen *screen);

protected:
    TBXTabBarController(Qt::Orientation barOrientation, QWidget *parent);
    QList<TBXScreen *> visibleChildViewControllers() const override;
    void resizeEvent(QResizeEvent *event) override;
    void relayout();

private:
    void itemTapped(int index);

    QWidget *m_content = nullptr;
    TBXTabBar *m_tabBar = nullptr;
    QList<TBXScreen *> m_screens;
    int m_selected = -1;
};
