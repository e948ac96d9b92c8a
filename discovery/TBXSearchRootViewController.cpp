/*
 * Searches a catalogue by text and scope, lists the hits and, where allowed, puts a row above them
 * that leads to a separate search screen. The field's text and scope go to searchForText, whose
 * reply replaces the hits, records which search they belong to, reloads the table and sets the
 * note under the rows. The extra row moves the hits down by one, so the row methods depend on
 * whether m_obCell is set. Opening a hit packs book, scope and text into an identifier from which
 * restoreScreenWithIdentifier repeats the search and reopens the title.
 */
#include "TBXSearchRootViewController.h"

#include "TBXAccessibility.h"
#include "TBXActionFlow.h"
#include "TBXAppearance.h"
#include "TBXDefaultCell.h"
#include "TBXItemViewController.h"
#include "TBXListItemCell.h"
#include "TBXLocalization.h"
#include "TBXNotificationCenter.h"
#include "TBXPLSearchViewController.h"
#include "TBXPalette.h"
#include "TBXSearchBar.h"
#include "TBXSearchResult.h"
#include "TBXSearchResults.h"
#include "TBXSettings.h"
#include "TBXTextMetrics.h"
#include "TBXTitledEmptyView.h"
#include "TBXViewController.h"

#include <QCoreApplication>
#include <QLabel>
#include <QUrlQuery>

#include <cmath>

namespace {
const QString kResultCell = QStringLiteral("SearchResultCell");
const QString kSettingsChanged = QStringLiteral("SettingsChanged");
constexpr qreal kOBRowHeight = 40;
// Room for two lines: beside a page, the library's name goes on a line of its
// own rather than being cut.
constexpr qreal kOBPadRowHeight = 62;

// The scope buttons in their order, with the parameter key each searches.
struct Scope
{
    const char *title;
    const char *key;
};
// The titles are only marked for translation here and are translated in the constructor; the keys
// go into requests and saved identifiers, so they must stay the same in each language.
constexpr Scope kScopes[] = {
    {QT_TRANSLATE_NOOP("discovery", "Title"), "title"},
    {QT_TRANSLATE_NOOP("discovery", "Keywords"), "keyword"},
    {QT_TRANSLATE_NOOP("discovery", "Abstract"), "abstract"},
    {QT_TRANSLATE_NOOP("discovery", "Author"), "author"},
};
} // namespace

TBXSearchRootViewController::TBXSearchRootViewController(const QVariantMap &attributes,
                                                         QWidget *parent)
    : TBXRootTableViewController(attributes, parent)
{
    setTypeIdentifier(staticMetaObject.className());
    // The list keeps the button order, while the hash leads from the translated title to its key.
    // Two scopes with the same translated title would share one hash entry, and the later key
    // would win.
    for (const Scope &scope : kScopes) {
        const QString title = TBXTr("discovery", scope.title);
        m_scopeTitles.append(title);
        m_scopes.insert(title, QString::fromLatin1(scope.key));
    }
}

TBXSearchRootViewController::~TBXSearchRootViewController()
{
    // The cell may not belong to the table at this point, so it is deleted here. If it has already
    // been destroyed, the QPointer is null and the delete does nothing.
    delete m_obCell;
}

QVariantMap TBXSearchRootViewController::defaultAttributes()
{
    // The title stays in its source wording here, since the macro marks it for translation without
    // translating it.
    return {{QStringLiteral("title"), QStringLiteral(QT_TRANSLATE_NOOP("ui", "Search"))},
            {QStringLiteral("tabBarImage"), QStringLiteral("search")}};
}

void TBXSearchRootViewController::viewDidLoad()
{
    TBXRootTableViewController::viewDidLoad();
    TBXTableView *table = tableView();
    // Until there is a row to show the table stays blank under the field.
    table->setEmptyView(nullptr);

    auto *bar = new TBXSearchBar;
    bar->setPlaceholder(TBXTr("discovery", "Search Library"));
    bar->setScopeButtonTitles(m_scopeTitles);
    m_searchController = bar;
    // The extra row's caption is brought up to date even when the field is empty, a case in which
    // no search is started.
    connect(bar, &TBXSearchBar::editingEnded, this, [this] {
        updateOBText(m_searchController->text());
        searchBarMustUpdateResults(m_searchController);
    });
    connect(bar, &TBXSearchBar::selectedScopeButtonIndexChanged, this, [this] {
        searchBarMustUpdateResults(m_searchController);
    });
    // Down from the field goes on to the rows, as from any field to the
    // list under it (the first hit, or the public library's row).
    connect(bar, &TBXSearchBar::downFromField, this, [this] {
        // With no rows there is nothing to move to, so the focus stays in the field.
        if (tableView()->numberOfRowsInSection(0) > 0)
            tableView()->setFocus(Qt::TabFocusReason);
    });
    table->setTableHeaderView(bar);

    table->setSeparatorStyle(TBXTableView::SeparatorStyle::None);
    table->setEstimatedRowHeight(TBXListItemCell::rowHeight);
    table->registerClass<TBXListItemCell>(kResultCell);

    // This reloads the table, so it comes after the cell class is registered and the header is in
    // place.
    settingsChanged();
    connect(&TBXNotificationCenter::defaultCenter(),
            &TBXNotificationCenter::posted,
            this,
            [this](const QString &name) {
                if (name == kSettingsChanged)
                    settingsChanged();
            });
}

bool TBXSearchRootViewController::isOBAllowed()
{
    const auto settings = TBXSettings::sharedSettings();
    return settings && settings->allow_publiclibrary();
}

// Safe to repeat: the row is created or removed only when the permission and the presence of the
// cell disagree; otherwise the table is just reloaded.
void TBXSearchRootViewController::settingsChanged()
{
    const bool allowed = isOBAllowed();
    if (allowed && !m_obCell) {
        auto *cell = new TBXDefaultCell;
        cell->textLabel()->setAlignment(Qt::AlignCenter);
        cell->textLabel()->setWordWrap(TBXViewController::isOnPad());
        TBXAppearance::setTextColor(cell->textLabel(), TBXAppearance::ColorRole::Tint);
        m_obCell = cell;
        updateOBText(QString());
    } else if (!allowed && m_obCell) {
        // The member is cleared before the reload so that the row count and the row lookup no
        // longer include the cell: with three hits the count goes from four to three. Deletion
        // waits for the event loop, as the table may still be using the cell.
        TBXDefaultCell *cell = m_obCell;
        m_obCell = nullptr;
        cell->hide();
        cell->deleteLater();
    }
    tableView()->reloadData();
}

void TBXSearchRootViewController::updateOBText(const QString &text)
{
    if (!m_obCell)
        return;
    const auto settings = TBXSettings::sharedSettings();
    const QString library = settings ? settings->libraryname() : QString();
    // Both values go in with one arg call, which replaces the markers in a single pass. A typed
    // text such as "a%2" therefore appears as typed instead of having the library's name put into
    // it.
    m_obCell->textLabel()->setText(
        text.isEmpty() ? TBXTr("discovery", "Search in %1").arg(library)
                       : TBXTr("discovery", "Search '%1' in %2").arg(text, library));
}

void TBXSearchRootViewController::searchBarMustUpdateResults(TBXSearchBar *searchBar)
{
    if (!searchBar)
        return;
    const QString text = searchBar->text();
    // An empty field sends nothing and leaves the present hits and the note under them as they
    // are.
    if (text.isEmpty())
        return;
    searchForText(text, m_scopes.value(searchBar->selectedScopeButtonTitle()));
}

void TBXSearchRootViewController::searchForText(const QString &text, const QString &scope)
{
    // Each search takes the next number and its reply carries it. If searches 4 and 5 are under
    // way and the reply to 4 comes last, it no longer matches the member and is dropped.
    const quint64 serial = ++m_searchSerial;
    // The reply can arrive after the screen is gone, so the callback holds it weakly and tests it
    // before touching a member.
    QPointer<TBXSearchRootViewController> self(this);
    TBXSearchResults::getWithParameters(
        {{scope, text}},
        [self, serial, text, scope](std::shared_ptr<TBXSearchResults> results, const TBXError &) {
            // A reply to a search that a newer one replaced would put older
            // hits over newer ones.
            if (!self || serial != self->m_searchSerial)
                return;
            // Text and scope are recorded with the reply, not when the search starts, so they
            // describe the listed hits even while a newer search is under way. The identifier made
            // in openHit relies on this.
            self->m_searchedText = text;
            self->m_searchedScope = scope;
            // Read before the move below, which leaves the pointer null. A null reply means
            // failure, while a reply without items means that nothing was found.
            const bool failed = !results;
            self->m_searchResults = std::move(results);
            const bool hits = self->m_searchResults && !self->m_searchResults->items().isEmpty();
            self->tableView()->setSeparatorStyle(hits ? TBXTableView::SeparatorStyle::SingleLine
                                                      : TBXTableView::SeparatorStyle::None);
            self->tableView()->reloadData();
            // With hits, the empty text takes away the note left by an earlier search.
            self->showOutcome(hits ? QString() : text, failed);
            // Said where the member is (the focus stays in the field).
            if (hits) {
                const qsizetype count = self->m_searchResults->items().size();
                TBXAccessibility::announce(self,
                                           count == 1
                                               ? TBXTr("discovery", "1 result")
                                               : TBXTr("discovery", "%1 results").arg(count));
            }
        });
}

bool TBXSearchRootViewController::restoreScreenWithIdentifier(const QString &identifier)
{
    const QLatin1String prefix("search-book:");
    if (!identifier.startsWith(prefix))
        return false;
    // For "search-book:42?scope=author&text=Twain" the book is "42" and the query is
    // "scope=author&text=Twain". The second section runs to the end, so a further question mark
    // stays in the query.
    const QString rest = identifier.mid(prefix.size());
    const QString bookid = rest.section(QLatin1Char('?'), 0, 0);
    const QUrlQuery search(rest.section(QLatin1Char('?'), 1));
    const QString text = search.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded);
    const QString scope = search.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded);
    // The search field is created in viewDidLoad, so the view has to exist before text and scope
    // can be put back.
    loadViewIfNeeded();
    // Only a scope of this screen's buttons becomes a request parameter.
    const int index = int(m_scopeTitles.indexOf(m_scopes.key(scope)));
    if (!text.isEmpty() && index >= 0 && m_searchController) {
        m_searchController->setText(text);
        m_searchController->setSelectedScopeButtonIndex(index);
        updateOBText(text);
        searchBarMustUpdateResults(m_searchController);
    }
    // The title is reopened even when the search part could not be used.
    TBXActionFlow::reopenReservable(this, bookid, identifier);
    return true;
}

QWidget *TBXSearchRootViewController::outcomeView() const
{
    return m_outcomeView;
}

// A search without hits says so under the rows (the public library's row
// stays above it); a failed one says it could not be done. No alert: the
// member simply searches again.
void TBXSearchRootViewController::showOutcome(const QString &text, bool failed)
{
    // An empty text means there is nothing to report, so the note is removed and nothing is
    // announced.
    if (text.isEmpty()) {
        tableView()->setTableFooterView(nullptr);
        return;
    }
    auto *note = new TBXTitledEmptyView;
    note->setObjectName(QStringLiteral("searchOutcome"));
    note->setText(failed ? TBXTr("discovery", "The search could not be done. Please try again.")
                         : TBXTr("discovery", "Nothing found for \u201C%1\u201D").arg(text));
    note->setError(failed);
    note->setFixedHeight(110);
    note->setAccessibleName(note->text());
    tableView()->setTableFooterView(note);
    m_outcomeView = note;
    TBXAccessibility::announce(this, note->text());
}

void TBXSearchRootViewController::openPublicLibrarySearch()
{
    auto *screen = new TBXPLSearchViewController;
    // The text must be set before the push, because the new screen searches for it as soon as it
    // shows.
    screen->setSearchTerms(m_searchController ? m_searchController->text() : QString());
    const QPointer<TBXPLSearchViewController> opened = screen;
    TBXViewController::pushViewController(this, screen, true);
    // The page is held weakly across the push and tested afterwards. The field is hidden only if
    // the page still exists and stands among stacked pages; otherwise nothing would need to bring
    // the field back.
    if (!TBXViewController::isOnPad() || !opened || !opened->stackedPagesController())
        return;
    // Beside this list, the library's page brings its own field: one search
    // field on the screen, this one back when that page goes.
    showSearchField(false);
    // With this screen as the context object, the connection ends if this screen is destroyed
    // before the page.
    connect(opened, &QObject::destroyed, this, [this] { showSearchField(true); });
}

void TBXSearchRootViewController::showSearchField(bool shown)
{
    TBXSearchBar *bar = m_searchController;
    // The enabled state doubles as the record of whether the field is shown, so a repeated call
    // changes nothing.
    if (!bar || bar->isEnabled() == shown)
        return;
    if (shown) {
        // A fixed height of 0 sets both the minimum and the maximum, so both limits have to be
        // lifted to let the field grow again.
        bar->setMinimumHeight(0);
        bar->setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        bar->setFixedHeight(0);
    }
    // Neither seen nor reached with Tab.
    bar->setEnabled(shown);
    bar->setVisible(shown);
    // The table measures its header again when the header asks for it.
    QEvent request(QEvent::LayoutRequest);
    // Sending delivers the event at once and does not take ownership, so it can live on the stack
    // and the table can measure before this method returns.
    QCoreApplication::sendEvent(bar, &request);
}

std::shared_ptr<TBXSearchResult> TBXSearchRootViewController::hitAtRow(int row) const
{
    // With the extra row present, row 0 becomes -1 and has no hit, and row 3 is the hit at index
    // 2. There is no upper check, so the row must lie within the current row count.
    const int index = m_obCell ? row - 1 : row;
    if (!m_searchResults || index < 0)
        return nullptr;
    return m_searchResults->items().at(index);
}

int TBXSearchRootViewController::numberOfRowsInSection(TBXTableView *, int)
{
    const int hits = m_searchResults ? int(m_searchResults->items().size()) : 0;
    return hits + (m_obCell ? 1 : 0);
}

TBXTableViewCell *TBXSearchRootViewController::cellForRowAtIndexPath(TBXTableView *tableView,
                                                                     const TBXIndexPath &indexPath)
{
    // This row has one cell of its own, kept by the screen instead of being taken from the
    // reusable ones.
    if (m_obCell && indexPath.row() == 0)
        return m_obCell;
    // The cast holds because viewDidLoad registers this identifier with TBXListItemCell.
    auto *cell = static_cast<TBXListItemCell *>(
        tableView->dequeueReusableCellWithIdentifier(kResultCell, indexPath));
    cell->resetCoverConstraint();
    cell->setShowRating(true);
    const std::shared_ptr<TBXSearchResult> hit = hitAtRow(indexPath.row());
    // A reused cell may still show another hit, so title, author, cover and rating count are
    // cleared when there is none for this row.
    if (!hit) {
        cell->setTitle(QString());
        cell->setAuthor(QString());
        cell->setCover(nullptr);
        cell->setNumRatings(0);
        return cell;
    }
    cell->setTitle(hit->title());
    cell->setAuthor(hit->author());
    cell->setCover(hit);
    cell->setNumRatings(hit->num_ratings());
    cell->setStarRating(float(hit->stars()));
    // Read out as title, author and rating.
    const QString rating = hit->num_ratings() == 0 ? cell->noRatingsLabel()->text()
                           : hit->num_ratings() == 1
                               ? TBXTr("discovery", "%1 of 5 stars, 1 rating").arg(hit->stars())
                               : TBXTr("discovery", "%1 of 5 stars, %2 ratings")
                                     .arg(hit->stars())
                                     .arg(hit->num_ratings());
    // An empty author is left out so that no stray comma is read. A full name looks like "Title,
    // Author, 4 of 5 stars, 12 ratings".
    QStringList parts{cell->title()};
    if (!cell->author().isEmpty())
        parts.append(cell->author());
    parts.append(rating);
    cell->setAccessibleName(parts.join(QStringLiteral(", ")));
    return cell;
}

qreal TBXSearchRootViewController::heightForRowAtIndexPath(TBXTableView *,
                                                           const TBXIndexPath &indexPath)
{
    if (m_obCell && indexPath.row() == 0) {
        if (!TBXViewController::isOnPad())
            return kOBRowHeight;
        // The wrapped line grows the row at larger text.
        const QLabel *label = m_obCell->textLabel();
        // The text is measured at the cell's width less both insets and 8 points, never below 0. A
        // height of 30.4 gives 31 + 24 = 55, so the minimum of 62 applies; 45.2 gives 46 + 24 =
        // 70, and the row grows.
        const qreal text = TBXTextMetrics::wrappedHeight(
            label->font(),
            label->text(),
            std::max(0, tableView()->cellWidth() - 2 * TBXAppearance::kRowInset - 8));
        return std::max(kOBPadRowHeight, std::ceil(text) + 24);
    }
    return TBXTableView::automaticDimension;
}

void TBXSearchRootViewController::didSelectRowAtIndexPath(TBXTableView *tableView,
                                                          const TBXIndexPath &indexPath)
{
    if (m_obCell && indexPath.row() == 0) {
        if (m_searchController)
            m_searchController->resignFirstResponder();
        tableView->deselectRowAtIndexPath(indexPath, true);
        openPublicLibrarySearch();
        return;
    }
    // The hit is taken and held before the field gives up the focus, so the chosen title opens
    // even if the list is replaced in the meantime.
    const std::shared_ptr<TBXSearchResult> hit = hitAtRow(indexPath.row());
    if (m_searchController)
        m_searchController->resignFirstResponder();
    if (hit)
        openHit(hit);
    tableView->deselectRowAtIndexPath(indexPath, true);
}

void TBXSearchRootViewController::openHit(const std::shared_ptr<TBXSearchResult> &hit)
{
    auto *detail = new TBXItemViewController;
    QUrlQuery search;
    // These come from the search whose hits are listed, not from the field, which may have been
    // edited since. Book 42 found by author "Twain" gives
    // "search-book:42?scope=author&text=Twain", the form restoreScreenWithIdentifier takes apart.
    search.addQueryItem(QStringLiteral("scope"), m_searchedScope);
    search.addQueryItem(QStringLiteral("text"), m_searchedText);
    detail->setRestorationIdentifier(QStringLiteral("search-book:%1?%2")
                                         .arg(hit->bookid(), search.toString(QUrl::FullyEncoded)));
    detail->setGenericListItem(hit);
    // The shared reservation flow; it refers to the screen weakly and keeps the hit.
    TBXActionFlow::installOn(
        detail, TBXActionFlow::Kind::Reservation, hit, TBXActionFlow::itemsTabOfApplication());
    // Loading and pushing come last, so the detail screen already has its identifier, its item and
    // the reservation flow when they begin.
    detail->loadDataForBookid(hit->bookid());
    TBXViewController::pushViewController(this, detail, true);
}
