#pragma once

#include "TBXRootTableViewController.h"

// Root screen of the "Items" tab.
class TBXBooksRootViewController : public TBXRootTableViewController
{
    Q_OBJECT
public:
    explicit TBXBooksRootViewController(const QVariantMap &attributes, QWidget *parent = nullptr);
    // The attributes of this tab.
    static QVariantMap defaultAttributes();
};
