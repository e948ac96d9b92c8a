/*
 * Shows the featured lists as shelves and opens a book or a whole shelf from them. One reply
 * object feeds the data source and delegate methods, which use section and item numbers directly
 * as indexes into it; a reload replaces it only on success. Opened screens get text identifiers,
 * and the two restore methods take these apart again to rebuild the screens at the next start. A
 * list screen has to be rebuilt before a book that was opened from it, because the book is placed
 * on top of that list.
 */
#include "TBXFeaturedRootViewController.h"

#include "TBXActionFlow.h"
#include "TBXBookListViewController.h"
#include "TBXCollectionTableView.h"
#include "TBXCollectionTableViewRow.h"
#include "TBXFeaturedItem.h"
#include "TBXFeaturedItemCell.h"
#include "TBXFeaturedList.h"
#include "TBXFeaturedLists.h"
#include "TBXItemViewController.h"
#include "TBXLocalization.h"
#include "TBXNavigationController.h"
#include "TBXOfflineLine.h"
#include "TBXPalette.h"
#include "TBXStackedPagesController.h"
#include "TBXTitledEmptyView.h"
#include "TBXViewController.h"

#include <QBoxLayout>
#include <QLayout>
#include <QUrl>

namespace {
const QString kItemCell = QStringLiteral("item");
} // namespace

TBXFeaturedRootViewController::TBXFeaturedRootViewController(const QVariantMap &attributes,
                                                             QWidget *parent)
    : TBXRootViewController(attributes, parent)
{
    setTypeIdentifier(staticMetaObject.className());
}

TBXFeaturedRootViewController::~TBXFeaturedRootViewController()
{
    // The shelves are a child widget and are destroyed only after this destructor has run, so they
    // must not keep pointers to a data source and delegate that are already gone.
    if (m_collectionTableView) {
        m_collectionTableView->setDataSource(nullptr);
        m_collectionTableView->setDelegate(nullptr);
    }
}

QVariantMap TBXFeaturedRootViewController::defaultAttributes()
{
    // The title is only marked for translation here; the map holds the untranslated text.
    return {{QStringLiteral("title"), QString::fromLatin1(QT_TRANSLATE_NOOP("ui", "Featured"))},
            {QStringLiteral("tabBarImage"), QStringLiteral("star")}};
}

void TBXFeaturedRootViewController::viewDidLoad()
{
    TBXRootViewController::viewDidLoad();
    // The shelves take the place of the tab's stand-in view.
    if (TBXTitledEmptyView *standIn = emptyView()) {
        layout()->removeWidget(standIn);
        standIn->hide();
    }
    auto *shelves = new TBXCollectionTableView(this);
    layout()->addWidget(shelves);
    m_collectionTableView = shelves;
    // Both are set before reloadData() below, whose reply makes the shelves ask this object for
    // their content.
    shelves->setDataSource(this);
    shelves->setDelegate(this);
    // Larger text makes the shelves taller: title and author stay whole
    // under the covers.
    shelves->setSectionHeight(std::max(
        215, TBXCollectionTableViewRow::headerHeight() + TBXFeaturedItemCell::contentHeight() + 4));
    shelves->setItemWidth(75);
    shelves->registerClass<TBXFeaturedItemCell>(kItemCell);
    // No separator lines below the last shelf.
    shelves->setTableFooterView(new QWidget);
    auto *message = new TBXTitledEmptyView;
    message->setText(TBXTr("discovery", "Loading..."));
    m_messageView = message;
    shelves->setEmptyView(message);
    reloadData();
}

void TBXFeaturedRootViewController::reloadData()
{
    // The reply can arrive after the screen was destroyed; the guarded pointer is then null and
    // the reply is dropped.
    QPointer<TBXFeaturedRootViewController> self(this);
    TBXFeaturedLists::getWithCompletion(
        [self](std::shared_ptr<TBXFeaturedLists> lists, const TBXError &error) {
            if (!self)
                return;
            if (!lists) {
                // The shelves shown stay; the message shows only without any.
                if (self->m_messageView) {
                    self->m_messageView->setText(error.description());
                    self->m_messageView->setError(true);
                }
                return;
            }
            // Set on every successful load, also to replace an earlier error text; it is what a
            // reply without lists leaves on view.
            if (self->m_messageView) {
                self->m_messageView->setText(TBXTr("discovery", "No Lists"));
                self->m_messageView->setError(false);
            }
            // An answer from the server after an offline spell loads the lists again. Each load
            // passes here, and the unique connection keeps a line that is already connected from
            // starting several reloads per signal.
            if (TBXOfflineLine *line = TBXOfflineLine::place(
                    self, qobject_cast<QBoxLayout *>(self->layout()), lists->cachedAt()))
                connect(line,
                        &TBXOfflineLine::serverAnsweredAgain,
                        self,
                        &TBXFeaturedRootViewController::reloadData,
                        Qt::UniqueConnection);
            // Moved only now, because cachedAt() was still read from the local pointer above.
            self->m_lists = std::move(lists);
            if (self->m_collectionTableView)
                self->m_collectionTableView->reloadData();
        });
}

int TBXFeaturedRootViewController::numberOfSectionsInCollectionTableView(TBXCollectionTableView *)
{
    return m_lists ? int(m_lists->lists().size()) : 0;
}

int TBXFeaturedRootViewController::numberOfItemsInSection(TBXCollectionTableView *, int section)
{
    // A list that reads as null keeps its section with no items and no title, so the later
    // sections still match their indexes.
    const auto list = m_lists ? m_lists->lists().value(section) : nullptr;
    return list ? int(list->items().size()) : 0;
}

QString TBXFeaturedRootViewController::titleForSection(TBXCollectionTableView *, int section)
{
    const auto list = m_lists ? m_lists->lists().value(section) : nullptr;
    return list ? list->title() : QString();
}

TBXCollectionTableViewCell *
TBXFeaturedRootViewController::cellForItemAtIndexPath(TBXCollectionTableView *view,
                                                      const TBXIndexPath &indexPath)
{
    // The cast relies on viewDidLoad having registered this identifier with TBXFeaturedItemCell.
    auto *cell = static_cast<TBXFeaturedItemCell *>(
        view->dequeueReusableCellWithIdentifier(kItemCell, indexPath));
    if (!cell)
        return nullptr;
    const auto list = m_lists ? m_lists->lists().value(indexPath.section()) : nullptr;
    const auto item = list ? list->items().value(indexPath.item()) : nullptr;
    // A reused cell may still show another book, so all three parts are cleared.
    if (!item) {
        cell->setTitle(QString());
        cell->setAuthor(QString());
        cell->setCover(nullptr);
        return cell;
    }
    cell->setTitle(item->title());
    cell->setAuthor(item->author());
    cell->setCover(item);
    return cell;
}

namespace {

// A book with the identifier 12 is saved as "featured-book:12" from a shelf, and as
// "featured-list:New%20books/book:12" from the list titled "New books".
const QLatin1String kBookPrefix("featured-book:");
const QLatin1String kListPrefix("featured-list:");
const QLatin1String kListBookPart("/book:");
// The navigation stack a tablet shows a shelf's list in, as a page.
const QLatin1String kWrapperSuffix("_NC");

// A shelf's list by its title, encoded so that no "/" or "_" of the title
// reads as one of the parts above.
QString listIdentifierFor(const QString &title)
{
    // "/" is encoded by default, but "_" has to be asked for: "A_B/C" becomes "A%5FB%2FC". Without
    // that, a title ending in "_NC" would read as a wrapper stack.
    return kListPrefix + QString::fromLatin1(QUrl::toPercentEncoding(title, {}, "_"));
}

QList<std::shared_ptr<TBXGenericListItem>> rowsOf(const TBXFeaturedList &list)
{
    QList<std::shared_ptr<TBXGenericListItem>> items;
    for (const auto &item : list.items())
        items.append(item);
    return items;
}

// Used for a list that is opened and for one that is restored, so both carry the same identifier
// and their books the same prefix.
TBXBookListViewController *makeListScreen(const QString &title, const QString &identifier)
{
    auto *screen = new TBXBookListViewController;
    screen->setTitle(title);
    screen->setRestorationIdentifier(identifier);
    screen->setBookRestorationPrefix(identifier + kListBookPart);
    return screen;
}

} // namespace

void TBXFeaturedRootViewController::didSelectSection(TBXCollectionTableView *, int section)
{
    // The shared pointer goes into the data block below, so the list screen keeps its rows even
    // when a reload replaces m_lists.
    const auto list = m_lists ? m_lists->lists().value(section) : nullptr;
    if (!list)
        return;
    auto *screen = makeListScreen(list->title(), listIdentifierFor(list->title()));
    // The whole list is here already: no request.
    screen->setDataBlock([list](TBXBookListViewController::DataCompletion completion) {
        completion(rowsOf(*list), TBXError());
    });
    TBXViewController::pushViewController(this, screen, true, true);
    // A tablet's page wraps the list in a stack of its own, saved with it.
    TBXNavigationController *stack = screen->navigationController();
    if (stack && stack->restorationIdentifier().isEmpty())
        stack->setRestorationIdentifier(screen->restorationIdentifier() + kWrapperSuffix);
}

// Returns true when the identifier has the form of a book of this tab, even if the book is not
// reopened because its list is not on top; false leaves the identifier to others.
bool TBXFeaturedRootViewController::restoreScreenWithIdentifier(const QString &identifier)
{
    if (identifier.startsWith(kBookPrefix)) {
        TBXActionFlow::reopenReservable(this, identifier.mid(kBookPrefix.size()), identifier);
        return true;
    }
    // A title of a shelf list: it opens on the list, when the list was
    // reopened and is still on top.
    const qsizetype part = identifier.indexOf(kListBookPart);
    if (!identifier.startsWith(kListPrefix) || part < 0)
        return false;
    const QString listIdentifier = identifier.first(part);
    TBXScreen *top = nullptr;
    if (const TBXStackedPagesController *pages = stackedPagesController())
        top = pages->topViewController();
    else if (const TBXNavigationController *stack = navigationController())
        top = stack->topViewController();
    // A wrapped list is one level deeper: the stack carries the "_NC" identifier, the list inside
    // it the one compared below.
    if (const auto *wrapper = qobject_cast<const TBXNavigationController *>(top))
        top = wrapper->topViewController();
    if (top && top->restorationIdentifier() == listIdentifier)
        TBXActionFlow::reopenReservable(
            top, identifier.mid(part + kListBookPart.size()), identifier);
    return true;
}

TBXScreen *TBXFeaturedRootViewController::screenWithIdentifier(const QString &identifier)
{
    // Books are refused here, since restoreScreenWithIdentifier handles them.
    if (!identifier.startsWith(kListPrefix) || identifier.contains(kListBookPart))
        return nullptr;
    // On a tablet the list comes in its page's stack.
    if (identifier.endsWith(kWrapperSuffix)) {
        // The call without the suffix builds the list itself. "featured-list:News_NC" gives a
        // stack of that name around a list named "featured-list:News".
        TBXScreen *list = screenWithIdentifier(identifier.chopped(kWrapperSuffix.size()));
        auto *stack = new TBXNavigationController(list);
        stack->setRestorationIdentifier(identifier);
        return stack;
    }
    const QString title = QUrl::fromPercentEncoding(identifier.mid(kListPrefix.size()).toLatin1());
    TBXBookListViewController *screen = makeListScreen(title, identifier);
    // The list screen exists before its rows do, and either screen can be closed while the request
    // runs; the pointers are therefore checked before going back.
    QPointer<TBXFeaturedRootViewController> root(this);
    QPointer<TBXBookListViewController> guard(screen);
    screen->setDataBlock(
        [root, guard, title](TBXBookListViewController::DataCompletion completion) {
            TBXFeaturedLists::getWithCompletion(
                [root, guard, title, completion](std::shared_ptr<TBXFeaturedLists> lists,
                                                 const TBXError &error) {
                    if (!lists) {
                        completion({}, error);
                        return;
                    }
                    // Shelves are matched by title alone; of two with the same title the first one
                    // is shown.
                    for (const auto &list : lists->lists()) {
                        if (list && list->title() == title) {
                            completion(rowsOf(*list), TBXError());
                            return;
                        }
                    }
                    // The shelf is gone: back to the shelves.
                    completion({}, TBXError());
                    if (!root || !guard)
                        return;
                    if (TBXStackedPagesController *pages = root->stackedPagesController())
                        pages->popToViewController(root, false);
                    else if (TBXNavigationController *stack = guard->navigationController())
                        stack->popToViewController(root, false);
                });
        });
    return screen;
}

void TBXFeaturedRootViewController::didSelectItemAtIndexPath(TBXCollectionTableView *,
                                                             const TBXIndexPath &indexPath)
{
    const auto list = m_lists ? m_lists->lists().value(indexPath.section()) : nullptr;
    const auto item = list ? list->items().value(indexPath.item()) : nullptr;
    if (!item)
        return;
    auto *detail = new TBXItemViewController;
    // The text before the book must stay equal to kBookPrefix, or restoreScreenWithIdentifier no
    // longer recognises a saved book.
    detail->setRestorationIdentifier(QStringLiteral("featured-book:") + item->bookid());
    detail->setGenericListItem(item);
    TBXActionFlow::installOn(
        detail, TBXActionFlow::Kind::Reservation, item, TBXActionFlow::itemsTabOfApplication());
    detail->loadDataForBookid(item->bookid());
    TBXViewController::pushViewController(this, detail, true);
}
