/*
 * Holds a list of screens in one content area and shows the one chosen in the tab bar. The bar's
 * items are built in the same order as m_screens, so one index serves both. Taps and calls from
 * code meet in setSelectedIndex, which swaps the screens and tells the bar. While this controller
 * has itself appeared, the swap is wrapped in begin and end appearance calls for the screens
 * involved.
 */
#include "TBXTabBarController.h"

#include "TBXNavigationController.h"
#include "TBXStackedPagesController.h"
#include "TBXTabBar.h"
#include "TBXTabBarItem.h"

TBXTabBarController::TBXTabBarController(QWidget *parent)
    : TBXTabBarController(Qt::Horizontal, parent)
{}

TBXTabBarController::TBXTabBarController(Qt::Orientation barOrientation, QWidget *parent)
    : TBXScreen(parent)
{
    m_content = new QWidget(this);
    markAsContainerContent(m_content);
    m_tabBar = new TBXTabBar(barOrientation, this);
    connect(m_tabBar, &TBXTabBar::itemTapped, this, &TBXTabBarController::itemTapped);
}

QWidget *TBXTabBarController::preferredFocusWidget() const
{
    return m_tabBar ? m_tabBar->buttonAt(m_selected) : nullptr;
}

TBXTabBarController::~TBXTabBarController()
{
    // Child widgets are deleted by the base class's destructor, when m_screens is already gone.
    // Without this, a screen's destroyed signal would run the lambda that removes it from that
    // list.
    for (TBXScreen *s : std::as_const(m_screens))
        disconnect(s, nullptr, this, nullptr);
}

TBXTabBarItem *TBXTabBarController::tabBarItemFor(TBXScreen *screen)
{
    if (!screen)
        return nullptr;
    if (!screen->hasOwnTabBarItem()) {
        // Goes down through first children until a screen has its own item, so a navigation
        // container shows its first screen's title and image. A container without children falls
        // back to its own item.
        if (TBXScreen *first = screen->childViewControllers().value(0))
            return tabBarItemFor(first);
    }
    return screen->tabBarItem();
}

void TBXTabBarController::setViewControllers(const QList<TBXScreen *> &screens)
{
    TBXScreen *oldSelected = selectedViewController();
    const bool forward = appearanceState() == Appeared;
    if (forward && oldSelected)
        oldSelected->beginAppearanceTransition(false, false);
    const QList<TBXScreen *> old = m_screens;
    m_screens.clear();
    QList<TBXTabBarItem *> items;
    for (TBXScreen *s : screens) {
        // Null and repeated entries are dropped, so indexes refer to the filtered list: {a, null,
        // a, b} gives tab 0 for a and tab 1 for b.
        if (!s || m_screens.contains(s))
            continue;
        // A screen that was already here is neither adopted nor connected a second time.
        if (!old.contains(s)) {
            s->adoptInto(m_content);
            connect(s, &QObject::destroyed, this, [this, s] { m_screens.removeOne(s); });
        }
        s->hide();
        m_screens.append(s);
        items.append(tabBarItemFor(s));
    }
    if (forward && oldSelected)
        oldSelected->endAppearanceTransition();
    for (TBXScreen *s : old) {
        if (!m_screens.contains(s)) {
            // Disconnected first, so a released screen can be destroyed later without reaching
            // this controller. Its disappearance was completed above, before it leaves the
            // container.
            disconnect(s, nullptr, this, nullptr);
            s->releaseFromContainer();
        }
    }
    m_tabBar->setItems(items);
    // Clears the old index; otherwise setSelectedIndex(0) would return early when tab 0 was
    // selected before. It also makes the previous screen null there, so the old screen does not
    // get a second disappearance.
    m_selected = -1;
    relayout();
    if (!m_screens.isEmpty())
        setSelectedIndex(0);
}

void TBXTabBarController::setSelectedIndex(int index)
{
    if (index < 0 || index >= m_screens.size() || index == m_selected)
        return;
    TBXScreen *from = selectedViewController();
    TBXScreen *to = m_screens.at(index);
    const bool forward = appearanceState() == Appeared;
    // The begin calls come before any visible change and the end calls after it. The new screen is
    // shown before the old one is hidden, so the content area is not left empty in between.
    if (forward) {
        if (from)
            from->beginAppearanceTransition(false, false);
        to->beginAppearanceTransition(true, false);
    }
    m_selected = index;
    m_tabBar->setSelectedIndex(index);
    to->setGeometry(m_content->rect());
    to->show();
    if (from)
        from->hide();
    if (forward) {
        if (from)
            from->endAppearanceTransition();
        to->endAppearanceTransition();
    }
    // Also sent when the selection comes from code, including the first tab chosen by
    // setViewControllers; a tap on the current tab does not get here.
    emit didSelectViewController(to);
}

void TBXTabBarController::itemTapped(int index)
{
    if (index == m_selected) {
        // Tapping the tab that shows already takes its stack back to the start.
        if (auto *nav = qobject_cast<TBXNavigationController *>(selectedViewController()))
            nav->popToRootViewController(true);
        else if (auto *pages = qobject_cast<TBXStackedPagesController *>(selectedViewController()))
            pages->popToRootPage(true);
        return;
    }
    setSelectedIndex(index);
}

QList<TBXScreen *> TBXTabBarController::visibleChildViewControllers() const
{
    if (TBXScreen *s = selectedViewController())
        return {s};
    return {};
}

void TBXTabBarController::relayout()
{
    if (m_tabBar->orientation() == Qt::Horizontal) {
        const int barHeight = m_tabBar->height();
        m_content->setGeometry(0, 0, width(), qMax(0, height() - barHeight));
        m_tabBar->setGeometry(0, height() - barHeight, width(), barHeight);
    } else {
        const int barWidth = m_tabBar->width();
        m_tabBar->setGeometry(0, 0, barWidth, height());
        m_content->setGeometry(barWidth, 0, qMax(0, width() - barWidth), height());
    }
    // Hidden screens are resized as well, so a tab chosen later already has the right size.
    for (TBXScreen *s : std::as_const(m_screens))
        s->setGeometry(m_content->rect());
}

void TBXTabBarController::resizeEvent(QResizeEvent *event)
{
    TBXScreen::resizeEvent(event);
    relayout();
}
