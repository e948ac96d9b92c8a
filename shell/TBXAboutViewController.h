#pragma once

#include "TBXWebView.h"

#include "TBXTableViewController.h"
#include "TBXTitledEmptyView.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>

class TBXNavigationController;

// "About": the version, and the manual and the licences, each opened in a
// web view presented modally (the manual full screen, the licences as a form
// sheet).
class TBXAboutViewController : public TBXTableViewController
{
    Q_OBJECT
public:
    explicit TBXAboutViewController(QWidget *parent = nullptr);

    TBXTableView::Style tableViewStyle() const override { return TBXTableView::Style::Grouped; }

    static QString version() { return QStringLiteral("2.2.1"); }
    // Rows: "id", "title", "url" or "file", optional "fullscreen".
    QList<QVariantMap> pages() const { return m_pages; }

    // Opens the page of that row of section 1.
    void showPage(int row);
    void closeModal();
    // The web view of the page presented now.
    TBXWebView *presentedWebView() const { return m_webView; }

    int numberOfSections(TBXTableView *tableView) override;
    int numberOfRowsInSection(TBXTableView *tableView, int section) override;
    TBXTableViewCell *cellForRowAtIndexPath(TBXTableView *tableView,
                                            const TBXIndexPath &indexPath) override;
    bool shouldHighlightRowAtIndexPath(TBXTableView *tableView,
                                       const TBXIndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &indexPath) override;

private:
    QList<QVariantMap> m_pages;
    QPointer<TBXWebView> m_webView;
};
