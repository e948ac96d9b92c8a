/*
 * Keeps a row or column of tab buttons, places them and turns their clicks into index signals. A
 * click selects nothing by itself: itemTapped goes out, and whoever owns the bar answers with
 * setSelectedIndex, which marks the button. Extra buttons live in a list of their own, so their
 * indexes start at 0 again and selection passes them by.
 */
#include "TBXTabBar.h"

#include "TBXAccessibility.h"
#include "TBXNavAppearance.h"
#include "TBXTabBarButton.h"
#include "TBXTabBarItem.h"

#include <QCoreApplication>
#include <QPainter>

namespace {
const int kSideItemHeight = 72;

QAccessibleInterface *tabBarAccessible(QObject *object)
{
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::PageTabList);
}
} // namespace

TBXTabBar::TBXTabBar(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent)
    , m_orientation(orientation)
{
    TBXAccessibility::registerClass("TBXTabBar", tabBarAccessible);
    if (orientation == Qt::Horizontal)
        setFixedHeight(kHeight);
    else
        setFixedWidth(kSideWidth);
}

void TBXTabBar::setItems(const QList<TBXTabBarItem *> &items)
{
    // The old buttons are deleted at once, and with them their click connections, which carry
    // indexes into the old list. The items themselves are not deleted.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new TBXTabBarButton(items.at(i), this);
        connect(button, &QAbstractButton::clicked, this, [this, i] { emit itemTapped(i); });
        // The selected index outlives a change of items, so a new button at that position starts
        // out selected until setSelectedIndex says otherwise.
        button->setSelected(i == m_selected);
        button->show();
        m_buttons.append(button);
    }
    relayout();
}

QList<TBXTabBarItem *> TBXTabBar::items() const
{
    QList<TBXTabBarItem *> result;
    for (TBXTabBarButton *b : m_buttons)
        result.append(b->item());
    return result;
}

void TBXTabBar::setSelectedIndex(int index)
{
    const bool changed = index != m_selected;
    // The index is stored even if no button has it: -1, or one past the end, leaves each tab
    // unselected, and value() below then gives null.
    m_selected = index;
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setSelected(i == index);
    // Picked with the keyboard, the tab keeps the focus while its screen
    // changes: a reader hears which tab is now showing.
    TBXTabBarButton *picked = m_buttons.value(index);
    // Without the focus check, a change made by touch or from code would be read out too; without
    // the changed check, so would choosing the same tab again.
    if (changed && picked && picked->hasFocus()) {
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(picked);
        if (button)
            TBXAccessibility::announce(this,
                                       QCoreApplication::translate("TBXTabBar", "%1, selected")
                                           .arg(button->text(QAccessible::Name)));
    }
}

void TBXTabBar::addExtraItem(TBXTabBarItem *item)
{
    auto *button = new TBXTabBarButton(item, this, false);
    // Taken before the append, so it is the new button's own position. Extra buttons are not
    // removed or reordered here, which keeps the captured index right.
    const int i = m_extraButtons.size();
    connect(button, &QAbstractButton::clicked, this, [this, i] { emit extraItemTapped(i); });
    button->show();
    m_extraButtons.append(button);
    relayout();
}

QList<TBXTabBarItem *> TBXTabBar::extraItems() const
{
    QList<TBXTabBarItem *> result;
    for (TBXTabBarButton *b : m_extraButtons)
        result.append(b->item());
    return result;
}

void TBXTabBar::setReservesStatusBarRoom(bool reserves)
{
    m_reservesStatusBarRoom = reserves;
    relayout();
}

QColor TBXTabBar::backgroundColor() const
{
    // An invalid colour means none was set, so passing QColor() to setBackgroundColor brings the
    // default back.
    return m_background.isValid() ? m_background : TBXNavAppearance::barBackgroundColor();
}

void TBXTabBar::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

QSize TBXTabBar::sizeHint() const
{
    if (m_orientation == Qt::Horizontal)
        return QSize(320, kHeight);
    return QSize(kSideWidth, 480);
}

void TBXTabBar::relayout()
{
    if (m_orientation == Qt::Horizontal) {
        const int count = m_buttons.size();
        if (count == 0)
            return;
        for (int i = 0; i < count; ++i) {
            // Each edge is computed from the full width, so rounding does not add up and the last
            // button ends exactly at the bar's edge. For width 320 and three tabs the edges are 0,
            // 106, 213 and 320, giving widths of 106, 107 and 107.
            const int x0 = width() * i / count;
            const int x1 = width() * (i + 1) / count;
            m_buttons.at(i)->setGeometry(x0, 0, x1 - x0, kHeight);
        }
        return;
    }
    int y = m_reservesStatusBarRoom ? kStatusBarHeight : 0;
    for (TBXTabBarButton *b : std::as_const(m_buttons)) {
        b->setGeometry(0, y, kSideWidth, kSideItemHeight);
        y += kSideItemHeight;
    }
    for (TBXTabBarButton *b : std::as_const(m_extraButtons)) {
        b->setGeometry(0, y, kSideWidth, kSideItemHeight);
        y += kSideItemHeight;
    }
}

void TBXTabBar::resizeEvent(QResizeEvent *)
{
    relayout();
}

void TBXTabBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), backgroundColor());
    // The hairline is one device pixel thick, 0.5 units at a pixel ratio of 2. It lies on the side
    // facing the content: the top of a row, the right of a column.
    if (m_orientation == Qt::Horizontal)
        p.fillRect(QRectF(0, 0, width(), 1.0 / devicePixelRatioF()),
                   TBXNavAppearance::hairlineColor());
    else
        p.fillRect(
            QRectF(width() - 1.0 / devicePixelRatioF(), 0, 1.0 / devicePixelRatioF(), height()),
            TBXNavAppearance::hairlineColor());
}
