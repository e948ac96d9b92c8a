/*
 * Searches the public library's catalogue and loads the hits page by page while the user scrolls.
 * The page size is taken once from the table's real height, so a search given in advance waits
 * until the table is shown and laid out. A new text raises a generation number and empties the
 * list; replies that carry an older number are dropped. The number of hits held is the offset of
 * the next page, and a set of offsets already asked for stops repeated requests. A later page that
 * fails adds a row at the end that asks for it again.
 */
#include "TBXPLSearchViewController.h"

#include "TBXAlertController.h"
#include "TBXAppearance.h"
#include "TBXDefaultCell.h"
#include "TBXItemViewController.h"
#include "TBXListItemCell.h"
#include "TBXLocalization.h"
#include "TBXOBSearchResult.h"
#include "TBXOBSearchResults.h"
#include "TBXPalette.h"
#include "TBXSearchBar.h"
#include "TBXSettings.h"
#include "TBXTextColor.h"
#include "TBXTitledEmptyView.h"
#include "TBXTransform.h"
#include "TBXURLOpener.h"
#include "TBXViewController.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>

#include <cmath>

namespace {
const QString kPLResultCell = QStringLiteral("SearchResultCell");
const QString kPLRetryCell = QStringLiteral("PLRetryCell");
} // namespace

TBXPLSearchViewController::TBXPLSearchViewController(QWidget *parent)
    : TBXTableViewController(parent)
{
    setObjectName(QStringLiteral("TBXPLSearchViewController"));
}

TBXPLSearchViewController::~TBXPLSearchViewController() = default;

unsigned TBXPLSearchViewController::loadSizeForHeight(qreal height)
{
    // The quotient in single precision, the product in double, rounded up in
    // single precision; a table without height yet asks for one row, never
    // for none.
    const float rows = float(height) / 98.0f;
    const double wanted = double(rows) * 1.2;
    const float size = std::ceil(float(wanted));
    return size < 1 ? 1u : unsigned(size);
}

bool TBXPLSearchViewController::needsNextPage(int row, int count, int numResults)
{
    // With 20 hits held of 50, rows 18 and 19 ask for more and row 17 does not; with all 50 held
    // no row does.
    return count >= 2 && row >= count - 2 && count < numResults;
}

void TBXPLSearchViewController::setSearchTerms(const QString &text)
{
    // Only stored here: viewDidLoad copies it into the search field and fixLoadSize starts the
    // search, so it has to be set before the view loads.
    m_initialTerms = text;
}

void TBXPLSearchViewController::viewDidLoad()
{
    TBXTableViewController::viewDidLoad();
    TBXTableView *table = tableView();
    auto *bar = new TBXSearchBar;
    bar->setPlaceholder(TBXTr("discovery", "Search Library"));
    m_searchController = bar;
    // Return searches the same text again, while merely leaving the field does not. The generation
    // is 0 until the first search, so before that the comparison with the latest terms is not
    // used.
    connect(bar, &TBXSearchBar::editingEnded, this, [this] {
        // Leaving the field (a hit pressed, say) with the text searched
        // already must not start the list again from the first page.
        if (m_searchController && !m_searchController->editingEndedByReturn() && m_generation != 0
            && m_searchController->text() == m_latestTerms)
            return;
        searchBarMustUpdateResults(m_searchController);
    });
    table->setTableHeaderView(bar);
    auto *emptyView = new TBXTitledEmptyView;
    emptyView->setObjectName(QStringLiteral("plSearchOutcome"));
    m_plEmptyView = emptyView;
    table->setEmptyView(emptyView);

    // Without settings the title stays empty.
    const auto settings = TBXSettings::sharedSettings();
    setTitle(settings ? settings->libraryname() : QString());
    table->setSeparatorStyle(TBXTableView::SeparatorStyle::None);
    table->setEstimatedRowHeight(TBXListItemCell::rowHeight);
    m_numResults = 0;
    table->registerClass<TBXListItemCell>(kPLResultCell);
    table->registerClass<TBXDefaultCell>(kPLRetryCell);
    // Lets eventFilter see the resize that gives the table its first height, in case the queued
    // call below comes too early.
    table->installEventFilter(this);

    if (m_initialTerms)
        bar->setText(*m_initialTerms);
    // The page size needs the table's real height: taken once the layout
    // that showing the screen started has been done (see fixLoadSize).
    QMetaObject::invokeMethod(this, &TBXPLSearchViewController::fixLoadSize, Qt::QueuedConnection);
}

bool TBXPLSearchViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Once the page size is set, later resizes are ignored, so it stays the same for the life of
    // the screen. The event is only observed and goes on to the base class.
    if (m_loadSize == 0 && event->type() == QEvent::Resize && watched == tableView()
        && tableView()->height() > 0 && isVisible())
        fixLoadSize();
    return TBXTableViewController::eventFilter(watched, event);
}

void TBXPLSearchViewController::fixLoadSize()
{
    // The queued call and a resize can both get here; the first one that finds a usable height
    // decides.
    if (m_loadSize != 0)
        return;
    // Carries out a pending layout now, so that the height read below is the final one.
    if (layout())
        layout()->activate();
    // Not shown or not laid out yet: the first resize with a height decides.
    if (!isVisible() || tableView()->height() <= 0)
        return;
    m_loadSize = loadSizeForHeight(tableView()->height());
    // The flag makes sure the initial terms are searched once only.
    if (m_initialTerms && !m_initialSearchDone) {
        m_initialSearchDone = true;
        // Initial terms are searched as they are, also an empty text.
        searchForText(*m_initialTerms);
    }
}

void TBXPLSearchViewController::searchBarMustUpdateResults(TBXSearchBar *searchBar)
{
    if (!searchBar || searchBar->text().isEmpty())
        return;
    searchForText(searchBar->text());
}

void TBXPLSearchViewController::searchForText(const QString &text)
{
    // Replies still on the way carry the old number and are ignored when they arrive. All state of
    // the old text is reset before the request at the end, which takes its offset from the number
    // of hits held and would be refused by a leftover failure flag or offset.
    ++m_generation;
    m_askedOffsets.clear();
    m_moreFailed = false;
    m_searchResults.clear();
    m_numResults = 0;
    if (m_plEmptyView) {
        m_plEmptyView->setText(TBXTr("ui", "Loading..."));
        m_plEmptyView->setError(false);
        m_plEmptyView->setAccessibleName(m_plEmptyView->text());
    }
    // The hits of the previous text go at once.
    tableView()->setSeparatorStyle(TBXTableView::SeparatorStyle::None);
    tableView()->reloadData();
    getMoreResultsForText(text);
}

void TBXPLSearchViewController::getMoreResultsForText(const QString &text)
{
    // A search typed before fixLoadSize found a height sets the size here; the result is at least
    // 1, so this happens once.
    if (m_loadSize == 0)
        m_loadSize = loadSizeForHeight(tableView()->height());
    m_latestTerms = text;
    // With pages of 8 full hits the offsets are 0, 8, 16 and so on. An empty page leaves the
    // offset as it was, and the set below then ends the paging.
    const int offset = int(m_searchResults.size());
    // A row shown again while its page is on the way, or after it came back
    // empty or failed, asks for nothing more: each page once per text.
    if (m_moreFailed || m_askedOffsets.contains(offset))
        return;
    m_askedOffsets.insert(offset);
    // Copied for the reply to compare with the member, which a newer search will have raised by
    // then.
    const quint64 generation = m_generation;
    QPointer<TBXPLSearchViewController> self(this);
    TBXOBSearchResults::getWithParameters(
        {{QStringLiteral("searchterm"), text},
         {QStringLiteral("maxrecords"), m_loadSize},
         {QStringLiteral("offset"), offset}},
        [self, generation, offset, text](std::shared_ptr<TBXOBSearchResults> page,
                                         const TBXError &error) {
            if (!self || generation != self->m_generation)
                return; // a page of an earlier search text
            // Only a later page gets the retry row; when the first one fails there are no hits,
            // and the note in the empty table tells the error.
            if (!page && offset > 0)
                self->m_moreFailed = true;
            if (self->m_plEmptyView) {
                TBXTitledEmptyView *note = self->m_plEmptyView;
                // The note is written after every page, but it is meant for a table without rows.
                // An error without a description gets a general sentence instead.
                note->setError(!page);
                note->setText(
                    page ? TBXTr("discovery", "Nothing found for \u201C%1\u201D").arg(text)
                         : (error.description().isEmpty() ? TBXTr(
                                "discovery", "The search could not be done. Please try again.")
                                                          : error.description()));
                note->setAccessibleName(note->text());
            }
            if (page) {
                const auto &items = page->items();
                for (qsizetype i = 0; i < items.size(); ++i) {
                    const std::shared_ptr<TBXOBSearchResult> hit = items.at(i);
                    if (!hit)
                        continue;
                    self->m_searchResults.append(hit);
                    // Each hit carries a count, and the last one read stays as the total that
                    // needsNextPage compares with.
                    self->m_numResults = hit->count();
                }
            }
            TBXTableView *table = self->tableView();
            table->setSeparatorStyle(self->m_searchResults.isEmpty()
                                         ? TBXTableView::SeparatorStyle::None
                                         : TBXTableView::SeparatorStyle::SingleLine);
            table->reloadData();
        });
}

QString TBXPLSearchViewController::emptyText() const
{
    return m_plEmptyView ? m_plEmptyView->text() : QString();
}

int TBXPLSearchViewController::numberOfRowsInSection(TBXTableView *, int)
{
    // The retry row comes after the hits: with 16 hits it is row 16, the index tested when cells
    // are made and rows are pressed.
    return int(m_searchResults.size()) + (m_moreFailed ? 1 : 0);
}

TBXTableViewCell *TBXPLSearchViewController::cellForRowAtIndexPath(TBXTableView *tableView,
                                                                   const TBXIndexPath &indexPath)
{
    if (m_moreFailed && indexPath.row() == int(m_searchResults.size())) {
        TBXTableViewCell *retry
            = tableView->dequeueReusableCellWithIdentifier(kPLRetryCell, indexPath);
        retry->textLabel()->setText(
            TBXTr("discovery", "Could not load more results. Tap to try again."));
        retry->textLabel()->setAlignment(Qt::AlignCenter);
        retry->textLabel()->setWordWrap(true);
        retry->setAccessibleName(retry->textLabel()->text());
        return retry;
    }
    auto *cell = static_cast<TBXListItemCell *>(
        tableView->dequeueReusableCellWithIdentifier(kPLResultCell, indexPath));
    // Cells are reused, so the cover's constraint and the rating are put back before the hit is
    // filled in.
    cell->resetCoverConstraint();
    cell->setShowRating(false);
    const std::shared_ptr<TBXOBSearchResult> hit = m_searchResults.value(indexPath.row());
    if (!hit)
        return cell;
    cell->setTitle(hit->title());
    cell->setAuthor(hit->author());
    QLabel *accessory = cell->accessoryLabel();
    accessory->setText(TBXTransform::stringByTrimmingWhitespace(hit->collation()));
    TBXTextColor::setTextColor(accessory, TBXAppearance::ColorRole::DetailText);
    accessory->setVisible(true);
    cell->setCover(hit);
    return cell;
}

void TBXPLSearchViewController::willDisplayCell(TBXTableView *,
                                                TBXTableViewCell *,
                                                const TBXIndexPath &indexPath)
{
    // Uses the text of the running search and not that of the field, which may have been edited
    // since; pages of two texts would otherwise mix.
    if (needsNextPage(indexPath.row(), int(m_searchResults.size()), m_numResults))
        getMoreResultsForText(m_latestTerms);
}

qreal TBXPLSearchViewController::heightForRowAtIndexPath(TBXTableView *, const TBXIndexPath &)
{
    // Each hit's row is as tall as its cover and lines need (a wrapped title
    // keeps its author and collation below it), as the catalogue's hits are.
    return TBXTableView::automaticDimension;
}

void TBXPLSearchViewController::didSelectRowAtIndexPath(TBXTableView *tableView,
                                                        const TBXIndexPath &indexPath)
{
    // Leaving the field can start a new search when its text was changed. That empties the list,
    // so the lookup below finds no hit and nothing opens.
    if (m_searchController)
        m_searchController->resignFirstResponder();
    if (m_moreFailed && indexPath.row() == int(m_searchResults.size())) {
        // Asked again: the failed page once more, the row goes meanwhile.
        m_moreFailed = false;
        m_askedOffsets.remove(int(m_searchResults.size()));
        tableView->reloadData();
        getMoreResultsForText(m_latestTerms);
        return;
    }
    if (const std::shared_ptr<TBXOBSearchResult> hit = m_searchResults.value(indexPath.row()))
        openHit(hit);
    tableView->deselectRowAtIndexPath(indexPath, true);
}

// Shows a hit in the detail screen, whose button opens the hit's own URL instead of making a
// reservation.
void TBXPLSearchViewController::openHit(const std::shared_ptr<TBXOBSearchResult> &hit)
{
    auto *detail = new TBXItemViewController;
    detail->setGenericListItem(hit);
    detail->setActionButtonTitle(TBXTr("discovery", "Open"));
    detail->setActionButtonColor(TBXPalette::tbx_cobaltBlue());
    // The action block is handed to the screen itself, so it holds only a guarded pointer to it.
    // The hit is held as shared and stays valid after a new search clears the list.
    QPointer<TBXItemViewController> screen(detail);
    // The button keeps its title and colour either way; the action stays.
    detail->setActionBlock([screen, hit](const std::shared_ptr<TBXGenericListItem> &) {
        if (TBXURLOpener::openURL(hit->ob_url()))
            return;
        // If the screen is gone by now, the message is shown without a parent widget.
        QWidget *context = screen ? static_cast<QWidget *>(screen) : nullptr;
        TBXAlertController::showMessage(
            context, QString(), TBXTr("discovery", "Failed to open URL"), TBXTr("discovery", "OK"));
    });
    detail->loadDataFromOBSearch(hit);
    TBXViewController::pushViewController(this, detail, true);
}
