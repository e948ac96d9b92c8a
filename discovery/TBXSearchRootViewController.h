#pragma once

#include "TBXDefaultCell.h"
#include "TBXRootTableViewController.h"
#include "TBXSearchBar.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

#include <memory>

class TBXSearchResults;
class TBXSearchResult;

// Root screen of the "Search" tab: searches the school's catalogue by one of
// four fields (the scope buttons under the search field) and, where the
// school allows it, offers the public library's catalogue in its first row.
// A hit opens the item detail screen with "Reserve".
class TBXSearchRootViewController : public TBXRootTableViewController
{
    Q_OBJECT
public:
    explicit TBXSearchRootViewController(const QVariantMap &attributes, QWidget *parent = nullptr);
    ~TBXSearchRootViewController() override;
    // The attributes of this tab.
    static QVariantMap defaultAttributes();

    TBXTableView::Style tableViewStyle() const override { return TBXTableView::Style::Grouped; }

    TBXSearchBar *searchController() const { return m_searchController; }
    // Displayed scope button title to the parameter key it searches.
    QHash<QString, QString> scopes() const { return m_scopes; }
    // The reply of the latest search that completed (none before the first,
    // or after a failed one).
    std::shared_ptr<TBXSearchResults> searchResults() const { return m_searchResults; }
    // The public library's row, present while the school allows its search.
    TBXDefaultCell *obCell() const { return m_obCell; }

    // Re-reads whether the public library's search is allowed and adds or
    // removes its row.
    void settingsChanged();
    static bool isOBAllowed();
    void updateOBText(const QString &text);
    // Starts a search of the field's text with the selected scope, unless
    // the text is empty.
    void searchBarMustUpdateResults(TBXSearchBar *searchBar);
    void searchForText(const QString &text, const QString &scope);
    void openPublicLibrarySearch();
    // The tab's field hides while the library's page, with its own, is beside.
    void showSearchField(bool shown);

    // Reopening at start: a title opened from the hits is saved as
    // "search-book:<book>?scope=<key>&text=<text>"; the same search runs
    // again and the title reopens over it once its book is in.
    bool restoreScreenWithIdentifier(const QString &identifier);
    // The line under the rows after a search that found nothing or failed
    // (null while there are hits or before the first search).
    QWidget *outcomeView() const;

    int numberOfRowsInSection(TBXTableView *tableView, int section) override;
    TBXTableViewCell *cellForRowAtIndexPath(TBXTableView *tableView,
                                            const TBXIndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<TBXSearchResult> hitAtRow(int row) const;
    void openHit(const std::shared_ptr<TBXSearchResult> &hit);
    void showOutcome(const QString &text, bool failed);

    QPointer<TBXSearchBar> m_searchController;
    QHash<QString, QString> m_scopes;
    QStringList m_scopeTitles;
    // The search whose hits show.
    QString m_searchedText;
    QString m_searchedScope;
    std::shared_ptr<TBXSearchResults> m_searchResults;
    QPointer<TBXDefaultCell> m_obCell;
    // Replies of searches started before the latest one are dropped.
    quint64 m_searchSerial = 0;
    QPointer<QWidget> m_outcomeView;
};
