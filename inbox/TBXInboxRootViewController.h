#pragma once

#include "TBXRootTableViewController.h"

// Root screen of the "Inbox" tab.
class TBXInboxRootViewController : public TBXRootTableViewController
{
    Q_OBJECT
public:
    explicit TBXInboxRootViewController(const QVariantMap &attributes, QWidget *parent = nullptr);
    // The attributes of this tab.
    static QVariantMap defaultAttributes();

    // A half page again, so that a message opens beside the list.
    PageSize stackedPageSize() const override { return HalfPage; }
};
