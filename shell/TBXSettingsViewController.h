#pragma once

#include "TBXAlertController.h"

#include "TBXTableViewController.h"
#include "TBXTitledEmptyView.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>

// "Settings": the sub-screens "Push Notifications", "About" and
// "Appearance" (each made once and kept), "Add account", and "Log Out
// <name>" with its confirmation sheet (which also offers "Log out of all
// accounts" while other accounts are kept on the device).
class TBXSettingsViewController : public TBXTableViewController
{
    Q_OBJECT
public:
    explicit TBXSettingsViewController(QWidget *parent = nullptr);
    ~TBXSettingsViewController() override;

    TBXTableView::Style tableViewStyle() const override { return TBXTableView::Style::Grouped; }

    // Rows: "title", "icon", "class".
    QList<QVariantMap> submenus() const { return m_submenus; }
    // The sub-screen of a row, once it was opened.
    TBXScreen *controller(int row) const { return m_controllers.value(row); }
    TBXAlertController *logoutSheet() const { return m_logoutSheet; }
    // The text of the log out row.
    QString logoutTitle() const;

    enum Section { SubmenuSection, AddAccountSection, LogoutSection };

    void openSubmenu(int row);
    void showLogoutSheet();

    int numberOfSections(TBXTableView *tableView) override;
    int numberOfRowsInSection(TBXTableView *tableView, int section) override;
    TBXTableViewCell *cellForRowAtIndexPath(TBXTableView *tableView,
                                            const TBXIndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &indexPath) override;

protected:
    void viewWillAppear(bool animated) override;

private:
    QList<QVariantMap> m_submenus;
    QList<QPointer<TBXScreen>> m_controllers;
    QPointer<TBXAlertController> m_logoutSheet;
};
