#include "TBXSettingsViewController.h"

#include "TBXLocalization.h"
#include "TBXTitledEmptyView.h"

TBXSettingsViewController::TBXSettingsViewController(QWidget *parent)
    : TBXTableViewController(parent)
{
    setTitle(TBXTr("shell", "Settings"));
    setRestorationIdentifier(QStringLiteral("TBXSettingsViewController"));
}

void TBXSettingsViewController::viewDidLoad()
{
    TBXTableViewController::viewDidLoad();
    auto *empty = new TBXTitledEmptyView;
    empty->setText(title());
    tableView()->setEmptyView(empty);
}
