#include "TBXBooksRootViewController.h"

#include "TBXAppearance.h"
#include "TBXBookListViewController.h"
#include "TBXBorrowedList.h"
#include "TBXCancellationFlow.h"
#include "TBXCirculation.h"
#include "TBXDefaultCell.h"
#include "TBXDeviceNotices.h"
#include "TBXHistoryList.h"
#include "TBXImageView.h"
#include "TBXImages.h"
#include "TBXItemViewController.h"
#include "TBXListItemCell.h"
#include "TBXLocalization.h"
#include "TBXPalette.h"
#include "TBXRenewalFlow.h"
#include "TBXReservationList.h"
#include "TBXViewController.h"

#include <QLabel>

namespace {

const QString kBookCell = QStringLiteral("BookCell");
const QString kHistoryCell = QStringLiteral("HistoryListCell");
constexpr qreal kHistoryRowHeight = 44;

void fillBookRow(TBXListItemCell *cell, const std::shared_ptr<TBXGenericListItem> &item)
{
    cell->resetCoverConstraint();
    cell->setTitle(item->title());
    cell->setAuthor(item->author());
    cell->setCover(item);
}

QImage historyImage(qreal devicePixelRatio)
{
    constexpr int kSide = 26;
    QImage image = TBXImages::imageNamed(QStringLiteral("clock"))
                       .pixmap(QSize(kSide, kSide), devicePixelRatio)
                       .toImage();
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

// What assistive technology reads for a book row: title, author, status.
QString rowName(const std::shared_ptr<TBXGenericListItem> &item, const QString &status)
{
    QStringList parts{item->title()};
    if (!item->author().isEmpty())
        parts << item->author();
    if (!status.isEmpty())
        parts << status;
    return parts.join(QStringLiteral(", "));
}

} // namespace

TBXBooksRootViewController::TBXBooksRootViewController(const QVariantMap &attributes,
                                                       QWidget *parent)
    : TBXRootTableViewController(attributes, parent)
{
    setTypeIdentifier(staticMetaObject.className());
}

TBXBooksRootViewController::~TBXBooksRootViewController() = default;

QVariantMap TBXBooksRootViewController::defaultAttributes()
{
    return {{QStringLiteral("title"), QString::fromLatin1(QT_TRANSLATE_NOOP("ui", "Items"))},
            {QStringLiteral("tabBarImage"), QStringLiteral("book-32")}};
}

void TBXBooksRootViewController::viewDidLoad()
{
    TBXRootTableViewController::viewDidLoad();
    TBXTableView *table = tableView();
    table->registerClass<TBXListItemCell>(kBookCell);
    table->registerCell(kHistoryCell, [] { return new TBXDefaultCell(kHistoryCell); });
    // An empty footer: no filler separator lines below the last row.
    table->setTableFooterView(new QWidget);
    table->setAccessibleName(title());
    table->setRefreshEnabled(true);
    connect(table, &TBXTableView::refreshRequested, this, [this] { refresh(tableView()); });
    refreshWhenNotificationsFired(
        {TBXDeviceNotices::clockChangedName(), TBXDeviceNotices::timeZoneChangedName()});
    reloadData();
}

void TBXBooksRootViewController::reloadData()
{
    TBXTableView *table = tableView();
    table->beginRefreshing();
    // One counter per run: overlapping runs each stop the spinner when their
    // own two replies are in.
    auto outstanding = std::make_shared<int>(2);
    QPointer<TBXBooksRootViewController> guard(this);
    auto answered = [guard, outstanding] {
        if (--*outstanding == 0 && guard) {
            guard->tableView()->endRefreshing();
            emit guard->reloadFinished();
        }
    };
    TBXBorrowedList::getWithCompletion(
        [guard, answered](std::shared_ptr<TBXBorrowedList> list, const TBXError &) {
            if (guard && list) {
                guard->m_loans = list->items().records();
                guard->m_borrowedList = std::move(list);
                guard->tableView()->reloadSections({BorrowedSection},
                                                   TBXTableView::RowAnimation::Automatic);
            }
            answered();
        });
    TBXReservationList::getWithCompletion(
        [guard, answered](std::shared_ptr<TBXReservationList> list, const TBXError &) {
            if (guard && list) {
                guard->m_reservations = list->items().records();
                guard->m_reservationList = std::move(list);
                guard->tableView()->reloadSections({ReservationsSection},
                                                   TBXTableView::RowAnimation::Automatic);
            }
            answered();
        });
}

std::shared_ptr<TBXReservedItem> TBXBooksRootViewController::reservationAt(int row) const
{
    return m_reservations.value(row);
}

std::shared_ptr<TBXBorrowedItem> TBXBooksRootViewController::loanAt(int row) const
{
    return m_loans.value(row);
}

bool TBXBooksRootViewController::isHistoryRow(const TBXIndexPath &indexPath) const
{
    return indexPath.section() == BorrowedSection && indexPath.row() == int(m_loans.size());
}

int TBXBooksRootViewController::numberOfSections(TBXTableView *)
{
    return 2;
}

int TBXBooksRootViewController::numberOfRowsInSection(TBXTableView *, int section)
{
    if (section == ReservationsSection)
        return int(m_reservations.size());
    return int(m_loans.size()) + 1;
}

QString TBXBooksRootViewController::titleForHeaderInSection(TBXTableView *, int section)
{
    return section == ReservationsSection ? TBXTr("catalogue", "Reservations")
                                          : TBXTr("catalogue", "Borrowed items");
}

qreal TBXBooksRootViewController::heightForRowAtIndexPath(TBXTableView *,
                                                          const TBXIndexPath &indexPath)
{
    return isHistoryRow(indexPath) ? kHistoryRowHeight : TBXListItemCell::rowHeight;
}

TBXTableViewCell *TBXBooksRootViewController::cellForRowAtIndexPath(TBXTableView *tableView,
                                                                    const TBXIndexPath &indexPath)
{
    if (isHistoryRow(indexPath)) {
        TBXTableViewCell *cell
            = tableView->dequeueReusableCellWithIdentifier(kHistoryCell, indexPath);
        cell->textLabel()->setText(TBXTr("catalogue", "History"));
        cell->textLabel()->setFont(TBXAppearance::font(15));
        cell->imageView()->setContentMode(TBXImageView::ContentMode::ScaleAspectFit);
        cell->imageView()->setImage(historyImage(cell->devicePixelRatioF()));
        cell->setAccessoryType(TBXTableViewCell::AccessoryType::DisclosureIndicator);
        cell->setSeparatorInset(QMargins(15, 0, 0, 0));
        cell->setAccessibleName(TBXTr("catalogue", "History"));
        return cell;
    }

    auto *cell = static_cast<TBXListItemCell *>(
        tableView->dequeueReusableCellWithIdentifier(kBookCell, indexPath));
    QLabel *accessory = cell->accessoryLabel();
    if (indexPath.section() == ReservationsSection) {
        const auto reservation = reservationAt(indexPath.row());
        if (!reservation)
            return cell;
        fillBookRow(cell, reservation);
        accessory->setText(TBXTr("catalogue", "Available"));
        TBXAppearance::setTextColor(accessory, TBXCirculation::darkGrey());
        accessory->setVisible(reservation->available());
        cell->setAccessibleName(rowName(reservation,
                                        reservation->available()
                                            ? TBXTr("catalogue", "Available")
                                            : TBXTr("catalogue", "Not available")));
        return cell;
    }

    const auto loan = loanAt(indexPath.row());
    if (!loan)
        return cell;
    fillBookRow(cell, loan);
    const QString due = TBXCirculation::dueDateText(loan->duedate());
    const bool overdue = TBXCirculation::isOverdue(loan->duedate());
    accessory->setText(due);
    TBXAppearance::setTextColor(
        accessory, overdue ? TBXPalette::tbx_lipstickRed() : TBXCirculation::darkGrey());
    accessory->setVisible(true);
    QString status;
    if (!due.isEmpty())
        status = overdue ? TBXTr("catalogue", "Overdue, due %1").arg(due)
                         : TBXTr("catalogue", "Due %1").arg(due);
    cell->setAccessibleName(rowName(loan, status));
    return cell;
}

void TBXBooksRootViewController::didSelectRowAtIndexPath(TBXTableView *tableView,
                                                         const TBXIndexPath &indexPath)
{
    if (isHistoryRow(indexPath)) {
        showHistoryList();
    } else if (indexPath.section() == ReservationsSection) {
        if (const auto reservation = reservationAt(indexPath.row()))
            openReservation(reservation);
    } else if (const auto loan = loanAt(indexPath.row())) {
        openLoan(loan);
    }
    tableView->deselectRowAtIndexPath(indexPath, true);
}

void TBXBooksRootViewController::showHistoryList()
{
    auto *history = new TBXBookListViewController;
    history->setTitle(TBXTr("catalogue", "History"));
    history->setDataBlock([](TBXBookListViewController::DataCompletion completion) {
        TBXHistoryList::getWithCompletion(
            [completion](std::shared_ptr<TBXHistoryList> list, const TBXError &error) {
                if (!list) {
                    completion({}, error);
                    return;
                }
                QList<std::shared_ptr<TBXGenericListItem>> items;
                for (const auto &entry : list->items().records())
                    items.append(entry);
                completion(items, TBXError());
            });
    });
    TBXViewController::pushViewController(this, history, true, true);
}

void TBXBooksRootViewController::openLoan(const std::shared_ptr<TBXBorrowedItem> &loan)
{
    auto *detail = new TBXItemViewController;
    detail->setGenericListItem(loan);
    TBXRenewalFlow::installOn(detail, loan, this);
    detail->setAccessoryText(TBXCirculation::dueDateText(loan->duedate()));
    detail->setAccessoryColor(TBXCirculation::dueDateColor(loan->duedate()));
    detail->loadDataForItemid(loan->itemid());
    TBXViewController::pushViewController(this, detail, true);
}

void TBXBooksRootViewController::openReservation(
    const std::shared_ptr<TBXReservedItem> &reservation)
{
    auto *detail = new TBXItemViewController;
    detail->setGenericListItem(reservation);
    TBXCancellationFlow::installOn(detail, reservation, this);
    detail->setAccessoryText(reservation->available()
                                 ? TBXTr("catalogue", "AvailableFromReservation")
                                 : TBXTr("catalogue", "Not available"));
    detail->loadDataForBookid(reservation->bookid());
    TBXViewController::pushViewController(this, detail, true);
}
