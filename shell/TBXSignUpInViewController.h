/*
 * Declares a table screen with two named rows, answering the table's questions about row count,
 * cells and selection by overriding the base controller's methods.
 */
#pragma once

#include "TBXTableViewController.h"
#include "TBXTitledEmptyView.h"

// The choice between logging in and signing up.
class TBXSignUpInViewController : public TBXTableViewController
{
    Q_OBJECT
public:
    // The values are fixed, so LogInRow stays 0 and SignUpRow stays 1 however the names are
    // ordered.
    enum Row { LogInRow = 0, SignUpRow = 1 };

    explicit TBXSignUpInViewController(QWidget *parent = nullptr);

    TBXTableView::Style tableViewStyle() const override { return TBXTableView::Style::Grouped; }
    int numberOfRowsInSection(TBXTableView *tableView, int section) override;
    TBXTableViewCell *cellForRowAtIndexPath(TBXTableView *tableView,
                                            const TBXIndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &indexPath) override;
};
