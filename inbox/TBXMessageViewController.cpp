#include "TBXMessageViewController.h"

#include "TBXLocalization.h"

#include "TBXAccessibility.h"
#include "TBXAlertController.h"
#include "TBXBarButtonItem.h"
#include "TBXDeleteMessageAction.h"
#include "TBXFormatting.h"
#include "TBXInboxRootViewController.h"
#include "TBXMessage.h"
#include "TBXMessageDetailCell.h"
#include "TBXMessageDetailHeaderCell.h"
#include "TBXNavigationController.h"
#include "TBXNavigationItem.h"
#include "TBXStackedPagesController.h"
#include "TBXViewController.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>

namespace {
constexpr int kMinimumBodyHeight = 88;
}

TBXMessageViewController::TBXMessageViewController(std::shared_ptr<TBXMessage> message,
                                                   QWidget *parent)
    : TBXTableViewController(parent)
    , m_message(std::move(message))
{
    setTitle(m_message ? m_message->subject() : QString());
    // Reopened by its message at the next start.
    setRestorationIdentifier(m_message ? QStringLiteral("message:%1").arg(m_message->msgid())
                                       : QString());
}

TBXMessageViewController::~TBXMessageViewController()
{
    // The rows are kept here, not recycled by the table.
    delete m_headerCell;
    delete m_messageCell;
}

void TBXMessageViewController::viewDidLoad()
{
    TBXTableViewController::viewDidLoad();
    m_headerCell = new TBXMessageDetailHeaderCell;
    m_headerCell->setTitle(m_message ? m_message->subject() : QString());
    m_headerCell->setDate(
        m_message ? TBXFormatting::tbx_longStringForTimeDate(m_message->timestamp()) : QString());
    m_headerCell->setSeparatorInset(QMargins(0, 0, 0, 0));
    m_messageCell = new TBXMessageDetailCell;
    m_messageCell->setContents(m_message ? m_message->message() : QString());

    const bool pad = TBXViewController::isOnPad();
    m_headerCell->deleteButton()->setVisible(pad);
    connect(m_headerCell->deleteButton(), &QPushButton::clicked, this, [this] { remove(); });
    if (!pad) {
        auto *deleteItem = new TBXBarButtonItem(TBXTr("inbox", "Delete"), this);
        connect(deleteItem, &TBXBarButtonItem::triggered, this, [this] { remove(); });
        navigationItem()->setRightBarButtonItem(deleteItem);
    }

    TBXTableView *table = tableView();
    table->setScrollEnabled(false);
    table->setTableFooterView(new QWidget);
    table->reloadData();
}

int TBXMessageViewController::numberOfRowsInSection(TBXTableView *, int)
{
    return 2;
}

TBXTableViewCell *TBXMessageViewController::cellForRowAtIndexPath(TBXTableView *tableView,
                                                                  const TBXIndexPath &indexPath)
{
    if (indexPath.row() == 1) {
        // Pushed out of sight: the body's separator.
        m_messageCell->setSeparatorInset(QMargins(tableView->width(), 0, 0, 0));
        return m_messageCell;
    }
    return m_headerCell;
}

int TBXMessageViewController::headerHeight() const
{
    if (!m_headerCell)
        return 0;
    // The table fills the screen and does not scroll: the screen's own width
    // is the rows' width, also while the table has not followed a resize yet
    // (its viewport's width is then out of date, and the header too high).
    return m_headerCell->heightForWidth(width()) + 1;
}

int TBXMessageViewController::bodyHeight() const
{
    // The rest of the screen below the navigation bar.
    return std::max(kMinimumBodyHeight, height() - topLayoutGuide() - headerHeight());
}

qreal TBXMessageViewController::heightForRowAtIndexPath(TBXTableView *,
                                                        const TBXIndexPath &indexPath)
{
    return indexPath.row() == 0 ? headerHeight() : bodyHeight();
}

bool TBXMessageViewController::shouldHighlightRowAtIndexPath(TBXTableView *, const TBXIndexPath &)
{
    return false;
}

void TBXMessageViewController::resizeEvent(QResizeEvent *event)
{
    TBXTableViewController::resizeEvent(event);
    // Turning the device (or resizing the window) changes both heights.
    if (isViewLoaded())
        tableView()->reloadData();
}

void TBXMessageViewController::remove(QObject *)
{
    if (!m_message || m_removing)
        return;
    m_removing = true;
    QPointer<TBXMessageViewController> self(this);
    TBXDeleteMessageAction::performWithMsgid(
        m_message->msgid(),
        [self](std::shared_ptr<TBXActionResponse> response, const TBXError &error) {
            if (!self)
                return;
            self->m_removing = false;
            if (error) {
                TBXAlertController::showMessage(self,
                                                TBXTr("inbox", "Failed to remove message"),
                                                error.description(),
                                                TBXTr("inbox", "OK"));
                return;
            }
            if (response && response->isSuccess()) {
                QPointer<QWidget> window = self->window();
                self->closeAfterDeletion();
                // After the list's focus notices (they go out queued): a
                // reader would cut the announcement short for them.
                QTimer::singleShot(0, window, [window] {
                    TBXAccessibility::announce(window, TBXTr("inbox", "Message deleted"));
                });
            }
        });
}

void TBXMessageViewController::closeAfterDeletion()
{
    // The keyboard was on this screen (its Delete button): it goes to the
    // list, not to whatever comes next in the window (the tablet's Settings).
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    // The inbox list is the first screen of the stack that holds this one.
    TBXScreen *first = nullptr;
    if (TBXStackedPagesController *pages = stackedPagesController()) {
        first = pages->rootViewController();
        pages->popToViewController(first, true);
    } else if (TBXNavigationController *navigation = navigationController()) {
        first = navigation->rootViewController();
        navigation->popViewController(true);
    }
    if (auto *inbox = qobject_cast<TBXInboxRootViewController *>(first)) {
        inbox->removedCurrentSelection();
        if (hadFocus && inbox->isViewLoaded())
            inbox->tableView()->setFocus(Qt::OtherFocusReason);
    }
}
