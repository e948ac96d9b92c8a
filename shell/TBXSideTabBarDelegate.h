#pragma once

#include "TBXAlertController.h"
#include "TBXNavigationController.h"
#include "TBXPopover.h"
#include "TBXTabBarButton.h"
#include "TBXTabBarItem.h"

#include <QObject>
#include <QPointer>

class TBXSideTabBarController;

// The tablet side tab bar's delegate: its extra "Settings" item opens the
// settings popover next to the item's button; its "Accounts" item the sheet
// of the device's accounts (switch to one, add one).
class TBXSideTabBarDelegate : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPopoverWidth = 320;
    static constexpr int kPopoverHeight = 360;
    // Room below the settings' last row.
    static constexpr int kPopoverBottomMargin = 20;
    static constexpr int kArrowShift = 15;
    // The extra items' order: "Settings", then "Accounts".
    static constexpr int kAccountsItem = 1;

    explicit TBXSideTabBarDelegate(QObject *parent = nullptr);
    ~TBXSideTabBarDelegate() override;

    // Listens to the side tab bar's extra items.
    void attachTo(TBXSideTabBarController *sideTabBar);

    // The "Settings" item was chosen with that button.
    void didSelectSettings(TBXTabBarButton *button);
    // The "Accounts" item was chosen.
    void didSelectAccounts(TBXTabBarButton *button);
    TBXAlertController *accountsSheet() const { return m_accountsSheet; }
    // Asked before the popover closes: unmarks the button, always allows it.
    bool popoverControllerShouldDismissPopover(TBXPopover *popover);

    TBXPopover *popover() const { return m_popover; }
    TBXNavigationController *settingsNavigation() const { return m_navigation; }
    TBXTabBarButton *settingsButton() const { return m_button; }

private:
    QPointer<TBXPopover> m_popover;
    QPointer<TBXNavigationController> m_navigation;
    QPointer<TBXTabBarButton> m_button;
    QPointer<TBXAlertController> m_accountsSheet;
};
