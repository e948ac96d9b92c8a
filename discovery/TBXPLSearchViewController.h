#pragma once

#include "TBXSearchBar.h"
#include "TBXTableViewController.h"

#include <QList>
#include <QPointer>
#include <QSet>

#include <memory>
#include <optional>

class TBXOBSearchResult;
class TBXTitledEmptyView;

// The public library's catalogue, searched page by page: a page holds as
// many hits as fit on the screen and a fifth more, and the next page is
// asked for when one of the last two rows is about to show; each page of a
// text is asked for once. A page that fails ends the paging with a row that
// asks again when chosen. A hit opens the item detail screen with "Open",
// which hands its link to the desktop.
class TBXPLSearchViewController : public TBXTableViewController
{
    Q_OBJECT
public:
    explicit TBXPLSearchViewController(QWidget *parent = nullptr);
    ~TBXPLSearchViewController() override;

    TBXSearchBar *searchController() const { return m_searchController; }
    QList<std::shared_ptr<TBXOBSearchResult>> searchResults() const { return m_searchResults; }
    std::optional<QString> initialTerms() const { return m_initialTerms; }
    // 0 until the screen knows its height.
    unsigned loadSize() const { return m_loadSize; }
    QString latestTerms() const { return m_latestTerms; }
    int numResults() const { return m_numResults; }
    // Whether the last row is "Could not load more results. Tap to try again."
    bool isShowingRetryRow() const { return m_moreFailed; }
    // What the screen says while it has no hits to show (loading, nothing
    // found, the error); empty before the first search.
    QString emptyText() const;

    // The text searched as soon as the screen shows; set before that.
    void setSearchTerms(const QString &text);
    void searchBarMustUpdateResults(TBXSearchBar *searchBar);
    // Empties the list and asks for the first page.
    void searchForText(const QString &text);
    // Asks for the page after the hits in the list.
    void getMoreResultsForText(const QString &text);

    // Rows of 98 points that fit in the height, and a fifth more, rounded
    // up; at least 1.
    static unsigned loadSizeForHeight(qreal height);
    // Whether showing row `row` of `count` hits asks for the next page.
    static bool needsNextPage(int row, int count, int numResults);

    int numberOfRowsInSection(TBXTableView *tableView, int section) override;
    TBXTableViewCell *cellForRowAtIndexPath(TBXTableView *tableView,
                                            const TBXIndexPath &indexPath) override;
    void willDisplayCell(TBXTableView *tableView,
                         TBXTableViewCell *cell,
                         const TBXIndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fixLoadSize();
    void openHit(const std::shared_ptr<TBXOBSearchResult> &hit);

    QPointer<TBXSearchBar> m_searchController;
    QList<std::shared_ptr<TBXOBSearchResult>> m_searchResults;
    std::optional<QString> m_initialTerms;
    unsigned m_loadSize = 0;
    QString m_latestTerms;
    int m_numResults = 0;
    // The search the list belongs to; replies of earlier ones are dropped.
    quint64 m_generation = 0;
    // Offsets asked for in the current search: each is asked for once.
    QSet<int> m_askedOffsets;
    // A next page failed: no more paging until the retry row is chosen.
    bool m_moreFailed = false;
    QPointer<TBXTitledEmptyView> m_plEmptyView;
    bool m_initialSearchDone = false;
};
