#include "TBXItemViewController.h"

#include "TBXActionButton.h"
#include "TBXGenericListItem.h"
#include "TBXOBSearchResult.h"
#include "TBXTitledEmptyView.h"

#include <QLabel>
#include <QVBoxLayout>

// A first form of the screen: the header's status line and action button
// only, so that openers and action flows can be built and tested against
// the configuration interface. The details and reviews come with the full
// screen.

TBXItemViewController::TBXItemViewController(QWidget *parent)
    : TBXTableViewController(parent)
{
    setObjectName(QStringLiteral("TBXItemViewController"));
    auto *header = new QWidget;
    auto *layout = new QVBoxLayout(header);
    m_accessoryLabel = new QLabel(header);
    m_accessoryLabel->setObjectName(QStringLiteral("accessoryLabel"));
    m_actionButton = new TBXActionButton(header);
    m_actionButton->setObjectName(QStringLiteral("actionButton"));
    m_actionButton->setActionBlock([this](TBXActionButton *) { runAction(); });
    layout->addWidget(m_accessoryLabel);
    layout->addWidget(m_actionButton);
    tableView()->setTableHeaderView(header);
}

TBXItemViewController::~TBXItemViewController() = default;

void TBXItemViewController::viewDidLoad()
{
    TBXTableViewController::viewDidLoad();
}

void TBXItemViewController::setGenericListItem(const std::shared_ptr<TBXGenericListItem> &item)
{
    m_genericListItem = item;
    if (item)
        setTitle(item->title());
}

void TBXItemViewController::setActionButtonColor(const QColor &color)
{
    m_actionButtonColor = color;
    m_actionButton->setTintColor(color);
}

void TBXItemViewController::setActionButtonTitle(const QString &title)
{
    m_actionButtonTitle = title;
    m_actionButton->setTitle(title);
}

void TBXItemViewController::setActionButtonColor(const QColor &color,
                                                 const QString &title,
                                                 bool animated)
{
    m_actionButtonColor = color;
    m_actionButtonTitle = title;
    m_actionButton->setColor(color, title, animated);
}

void TBXItemViewController::setAccessoryText(const QString &text)
{
    m_accessoryText = text;
    m_accessoryLabel->setText(text);
}

void TBXItemViewController::setAccessoryColor(const QColor &color)
{
    m_accessoryColor = color;
    QPalette palette = m_accessoryLabel->palette();
    palette.setColor(QPalette::WindowText,
                     color.isValid() ? color : QPalette().color(QPalette::WindowText));
    m_accessoryLabel->setPalette(palette);
}

void TBXItemViewController::setActionBlock(ActionBlock block)
{
    m_actionBlock = std::move(block);
}

void TBXItemViewController::loadDataForBookid(const QString &bookid)
{
    m_bookid = bookid;
}

void TBXItemViewController::loadDataForItemid(const QString &itemid)
{
    m_itemid = itemid;
}

void TBXItemViewController::loadDataFromOBSearch(const std::shared_ptr<TBXOBSearchResult> &result)
{
    setGenericListItem(result);
}

void TBXItemViewController::runAction()
{
    // A copy: the action may replace itself.
    if (const ActionBlock block = m_actionBlock)
        block(m_genericListItem);
}
