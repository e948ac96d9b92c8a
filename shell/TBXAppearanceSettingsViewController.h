#pragma once

#include "TBXTableViewController.h"

// "Appearance": the rows "Automatic", "Light" and "Dark", the chosen one
// checked. Automatic follows the desktop's colour scheme; the choice is the
// application object's (TBXAppDelegate::setAppearanceChoice) and shows at
// once.
class TBXAppearanceSettingsViewController : public TBXTableViewController
{
    Q_OBJECT
public:
    explicit TBXAppearanceSettingsViewController(QWidget *parent = nullptr);

    TBXTableView::Style tableViewStyle() const override { return TBXTableView::Style::Grouped; }

    int numberOfRowsInSection(TBXTableView *tableView, int section) override;
    TBXTableViewCell *cellForRowAtIndexPath(TBXTableView *tableView,
                                            const TBXIndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &indexPath) override;
};
