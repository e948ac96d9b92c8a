#pragma once

#include "TBXRootViewController.h"

// Root screen of the "Featured" tab.
class TBXFeaturedRootViewController : public TBXRootViewController
{
    Q_OBJECT
public:
    explicit TBXFeaturedRootViewController(const QVariantMap &attributes, QWidget *parent = nullptr);
    // The attributes of this tab.
    static QVariantMap defaultAttributes();
};
