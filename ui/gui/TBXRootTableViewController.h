#pragma once

#include "TBXTableViewController.h"
#include "TBXTitledEmptyView.h"

#include <QVariantMap>

class TBXTitledEmptyView;

// Base of the table tab root screens; created with the same attributes as
// TBXRootViewController. A full page on tablets.
class TBXRootTableViewController : public TBXTableViewController
{
    Q_OBJECT
public:
    explicit TBXRootTableViewController(const QVariantMap &attributes, QWidget *parent = nullptr);

    PageSize stackedPageSize() const override { return FullPage; }
    QString nibName() const { return m_nibName; }
    // The view that stands in for the rows until the tab has contents.
    TBXTitledEmptyView *placeholderView() const { return m_placeholder; }

protected:
    void viewDidLoad() override;
    void setTypeIdentifier(const char *typeName);

private:
    QString m_nibName;
    TBXTitledEmptyView *m_placeholder = nullptr;
};
