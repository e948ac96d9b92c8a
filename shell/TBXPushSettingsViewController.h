#pragma once

#include "TBXSwitchTableViewCell.h"
#include "TBXTableViewController.h"
#include "TBXTitledEmptyView.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>

// "Push Notifications": a switch row for the member's push choice, read from
// the push installation when the screen is created, and one for the due-date
// reminders, read from the stored state.
class TBXPushSettingsViewController : public TBXTableViewController,
                                      public TBXSwitchTableViewCellDelegate
{
    Q_OBJECT
public:
    explicit TBXPushSettingsViewController(QWidget *parent = nullptr);
    ~TBXPushSettingsViewController() override;

    TBXTableView::Style tableViewStyle() const override { return TBXTableView::Style::Grouped; }

    // Rows: "title", "value" (bool), "storeKey".
    QList<QVariantMap> switches() const { return m_switches; }
    TBXSwitchTableViewCell *cellForSwitch(int row) const { return m_cells.value(row); }

    int numberOfRowsInSection(TBXTableView *tableView, int section) override;
    TBXTableViewCell *cellForRowAtIndexPath(TBXTableView *tableView,
                                            const TBXIndexPath &indexPath) override;
    bool shouldHighlightRowAtIndexPath(TBXTableView *tableView,
                                       const TBXIndexPath &indexPath) override;
    void switchTableCellDidChangeValue(TBXSwitchTableViewCell *cell) override;

private:
    QList<QVariantMap> m_switches;
    QList<QPointer<TBXSwitchTableViewCell>> m_cells;
};
