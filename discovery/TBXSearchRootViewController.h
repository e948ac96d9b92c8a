#pragma once

#include "TBXRootTableViewController.h"

// Root screen of the "Search" tab.
class TBXSearchRootViewController : public TBXRootTableViewController
{
    Q_OBJECT
public:
    explicit TBXSearchRootViewController(const QVariantMap &attributes, QWidget *parent = nullptr);
    // The attributes of this tab.
    static QVariantMap defaultAttributes();
};
