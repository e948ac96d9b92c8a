#pragma once

#include "TBXRootTableViewController.h"

// Root screen of the "User" tab.
class TBXUserRootViewController : public TBXRootTableViewController
{
    Q_OBJECT
public:
    explicit TBXUserRootViewController(const QVariantMap &attributes, QWidget *parent = nullptr);
    // The attributes of this tab.
    static QVariantMap defaultAttributes();
};
