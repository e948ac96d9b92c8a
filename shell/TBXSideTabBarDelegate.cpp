#include "TBXSideTabBarDelegate.h"

#include "TBXNavigationBar.h"
#include "TBXNavigationController.h"
#include "TBXPopover.h"
#include "TBXSettingsViewController.h"
#include "TBXSideTabBarController.h"
#include "TBXTabBarButton.h"
#include "TBXTableView.h"
#include "TBXUserRootViewController.h"

#include <QWidget>

TBXSideTabBarDelegate::TBXSideTabBarDelegate(QObject *parent)
    : QObject(parent)
{}

TBXSideTabBarDelegate::~TBXSideTabBarDelegate()
{
    // The popover lives in the window's overlay layer, not under the main
    // area: it goes with the area that made it.
    delete m_popover;
    if (m_accountsSheet)
        m_accountsSheet->dismiss();
}

void TBXSideTabBarDelegate::attachTo(TBXSideTabBarController *sideTabBar)
{
    connect(sideTabBar,
            &TBXSideTabBarController::extraItemSelected,
            this,
            [this](int index, TBXTabBarButton *button) {
                if (index == kAccountsItem)
                    didSelectAccounts(button);
                else
                    didSelectSettings(button);
            });
}

void TBXSideTabBarDelegate::didSelectAccounts(TBXTabBarButton *button)
{
    if (!button || (m_accountsSheet && m_accountsSheet->isShowing()))
        return;
    // The User page beside it shows the account that is active now.
    m_accountsSheet = TBXUserRootViewController::showAccountsSheet(button, QString(), true);
}

void TBXSideTabBarDelegate::didSelectSettings(TBXTabBarButton *button)
{
    if (!button)
        return;
    m_button = button;
    button->setSelected(true);
    if (!m_popover) {
        m_navigation = new TBXNavigationController(new TBXSettingsViewController);
        m_navigation->setPreferredContentSize(QSize(kPopoverWidth, kPopoverHeight));
        m_popover = new TBXPopover(m_navigation);
        m_popover->setPopoverContentSize(QSize(kPopoverWidth, kPopoverHeight));
        TBXPopover *popover = m_popover;
        m_popover->setShouldDismissHandler(
            [this, popover] { return popoverControllerShouldDismissPopover(popover); });
    } else if (m_navigation) {
        m_navigation->popToRootViewController(false);
    }
    // Tall enough for every row and a margin below the last ("Log Out …",
    // which touched the bottom edge); the popover keeps inside the window
    // and the list scrolls when the text is large.
    if (auto *settings = qobject_cast<TBXSettingsViewController *>(
            m_navigation ? m_navigation->topViewController() : nullptr)) {
        settings->loadViewIfNeeded();
        TBXTableView *table = settings->tableView();
        table->resize(kPopoverWidth, table->height());
        const int fitted = m_navigation->navigationBar()->height() + table->contentHeight()
                           + kPopoverBottomMargin;
        const QSize size(kPopoverWidth, qMax(kPopoverHeight, fitted));
        m_navigation->setPreferredContentSize(size);
        m_popover->setPopoverContentSize(size);
    }
    const QRect anchor = button->iconRect().translated(kArrowShift, 0);
    m_popover->presentFromRect(anchor, button, TBXPopover::ArrowLeft, true);
}

bool TBXSideTabBarDelegate::popoverControllerShouldDismissPopover(TBXPopover *)
{
    if (m_button)
        m_button->setSelected(false);
    return true;
}
