#pragma once

#include "TBXTableViewController.h"
#include "TBXTitledEmptyView.h"

// The settings screen. Its rows come with the settings work; until then it
// shows its title in place of the rows.
class TBXSettingsViewController : public TBXTableViewController
{
    Q_OBJECT
public:
    explicit TBXSettingsViewController(QWidget *parent = nullptr);

    TBXTableView::Style tableViewStyle() const override { return TBXTableView::Style::Grouped; }

protected:
    void viewDidLoad() override;
};
