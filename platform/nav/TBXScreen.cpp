/*
 * Gives a screen its appearance hooks, its modal links and its moves in and out of containers. A
 * container brackets each change with beginAppearanceTransition and endAppearanceTransition; the
 * first notes in m_forwardedTo which children it reached, and the second finishes those same
 * children. Presenting ties two screens and a host together through m_presented, m_presenting and
 * m_modalHost, until finishDismissal unties them. adoptInto remembers an earlier owner, and
 * releaseFromContainer returns the screen there or has it deleted.
 */
#include "TBXScreen.h"

#include "TBXAppearance.h"
#include "TBXModalHost.h"
#include "TBXNavigationController.h"
#include "TBXNavigationItem.h"
#include "TBXStackedPagesController.h"
#include "TBXTabBarController.h"
#include "TBXTabBarItem.h"

#include <QShowEvent>

namespace {
// Dynamic property that marks a container's own content widget, so that adoptInto does not take it
// for an owner to return to.
const char *const kContainerContent = "tbxContainerContent";

template<typename T>
T *nearestAncestor(const QWidget *widget)
{
    // The walk starts at the parent, so a screen is never its own answer: a navigation controller
    // asking for navigationController() gets an enclosing one or null.
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *found = qobject_cast<T *>(w))
            return found;
    }
    return nullptr;
}
} // namespace

TBXScreen::TBXScreen(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    TBXAppearance::setPaletteRole(
        this, QPalette::Window, TBXAppearance::ColorRole::PlainBackground);
}

TBXScreen::~TBXScreen()
{
    if (m_presented) {
        // A presented screen must not outlive the one it belongs to on screen.
        delete m_presented->m_modalHost.data();
    }
}

void TBXScreen::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    // Lists and pickers inside take their accessible name from the screen.
    setAccessibleName(title);
    // A screen out of sight must not rename the window; its title is shown when
    // endAppearanceTransition makes it Appeared.
    if (isAppeared())
        showTitleInWindow();
    // Fills only an empty tab title. An item made while the screen had no title takes "Books" from
    // the first setTitle, and keeps it when the screen is later renamed "Loans".
    if (m_tabBarItem && m_tabBarItem->title().isEmpty())
        m_tabBarItem->setTitle(title);
    emit titleChanged(title);
    if (m_navigationItem)
        emit m_navigationItem->changed();
}

TBXNavigationItem *TBXScreen::navigationItem()
{
    if (!m_navigationItem)
        m_navigationItem = new TBXNavigationItem(this);
    return m_navigationItem;
}

TBXTabBarItem *TBXScreen::tabBarItem()
{
    // Asking creates the item, and from then on hasOwnTabBarItem() is true; call that one to find
    // out without creating.
    if (!m_tabBarItem) {
        m_tabBarItem = new TBXTabBarItem(this);
        m_tabBarItem->setTitle(m_title);
    }
    return m_tabBarItem;
}

void TBXScreen::setRestorationIdentifier(const QString &identifier)
{
    m_restorationIdentifier = identifier;
}

TBXScreen *TBXScreen::parentViewController() const
{
    return nearestAncestor<TBXScreen>(this);
}

TBXNavigationController *TBXScreen::navigationController() const
{
    return nearestAncestor<TBXNavigationController>(this);
}

TBXTabBarController *TBXScreen::tabBarController() const
{
    return nearestAncestor<TBXTabBarController>(this);
}

TBXStackedPagesController *TBXScreen::stackedPagesController() const
{
    return nearestAncestor<TBXStackedPagesController>(this);
}

void TBXScreen::presentViewController(TBXScreen *screen,
                                      bool animated,
                                      ModalPresentationStyle style,
                                      ModalTransitionStyle transition,
                                      std::function<void()> completion)
{
    if (!screen || screen == this)
        return;
    // Presenting while something is already presented stacks on top of the
    // screen presented last rather than dropping the request.
    TBXScreen *presenter = this;
    while (presenter->m_presented)
        presenter = presenter->m_presented;
    // Also covers asking again for a screen that is already up: the loop above may have ended on
    // that very screen, which would then present itself.
    if (screen->m_presenting)
        return;
    auto *host = new TBXModalHost(presenter, screen, style, transition);
    // dismissViewController finds its target and host through these links, so they are set before
    // present can run any other code.
    presenter->m_presented = screen;
    screen->m_presenting = presenter;
    screen->m_modalHost = host;
    host->present(animated, std::move(completion));
}

void TBXScreen::dismissViewController(bool animated, std::function<void()> completion)
{
    // With A presenting B and B presenting C, a call on A takes B, a call on B takes C, and a call
    // on C, which presents nothing, takes C itself.
    TBXScreen *target = m_presented ? m_presented.data() : (m_presenting ? this : nullptr);
    if (!target) {
        if (completion)
            completion();
        return;
    }
    // Whatever the target presented in turn goes with it.
    if (target->m_presented)
        target->m_presented->dismissViewController(false);
    auto *host = qobject_cast<TBXModalHost *>(target->m_modalHost.data());
    if (!host) {
        if (completion)
            completion();
        return;
    }
    host->dismiss(animated, std::move(completion));
}

void TBXScreen::finishDismissal()
{
    // The presenting screen may be gone already, which leaves the pointer null. Clearing
    // m_presenting is what lets this screen be presented again.
    if (m_presenting) {
        m_presenting->m_presented = nullptr;
    }
    m_presenting = nullptr;
    m_modalHost = nullptr;
}

void TBXScreen::loadViewIfNeeded()
{
    if (m_viewLoaded)
        return;
    // Set before the hook, so a call to loadViewIfNeeded from inside viewDidLoad does not run it
    // twice.
    m_viewLoaded = true;
    viewDidLoad();
}

void TBXScreen::beginAppearanceTransition(bool appearing, bool animated)
{
    // Repeated calls in the same direction are dropped, but turning round midway is allowed:
    // Appearing followed by begin(false) runs viewWillDisappear, and the next end runs
    // viewDidDisappear with no viewDidAppear in between.
    if (appearing) {
        if (m_appearance == Appeared || m_appearance == Appearing)
            return;
        loadViewIfNeeded();
        m_appearance = Appearing;
        m_lastAnimated = animated;
        viewWillAppear(animated);
    } else {
        if (m_appearance == Disappeared || m_appearance == Disappearing)
            return;
        m_appearance = Disappearing;
        m_lastAnimated = animated;
        viewWillDisappear(animated);
    }
    // Collected after this screen's own hook, which may still change which children are visible.
    m_forwardedTo.clear();
    const QList<TBXScreen *> children = visibleChildViewControllers();
    for (TBXScreen *child : children) {
        m_forwardedTo.append(child);
        child->beginAppearanceTransition(appearing, animated);
    }
}

void TBXScreen::showTitleInWindow()
{
    // The window is titled after the screen that appeared last; containers
    // leave it to the screens they hold.
    if (m_title.isEmpty() || !childViewControllers().isEmpty())
        return;
    if (QWidget *w = window())
        w->setWindowTitle(m_title);
}

void TBXScreen::endAppearanceTransition()
{
    if (m_appearance == Appearing) {
        m_appearance = Appeared;
        showTitleInWindow();
        viewDidAppear(m_lastAnimated);
    } else if (m_appearance == Disappearing) {
        m_appearance = Disappeared;
        viewDidDisappear(m_lastAnimated);
    } else {
        return;
    }
    // Goes by the children that begin reached, not by those visible now, so each start gets its
    // end. The list is moved out first because a hook may begin a new transition and refill it;
    // children deleted meanwhile have become null.
    const QList<QPointer<TBXScreen>> children = m_forwardedTo;
    m_forwardedTo.clear();
    for (const QPointer<TBXScreen> &child : children) {
        if (child)
            child->endAppearanceTransition();
    }
}

void TBXScreen::adoptInto(QWidget *contentParent)
{
    QWidget *previous = parentWidget();
    if (previous != contentParent) {
        // Passing from one container's content to another's keeps the first owner: a widget marked
        // as content is not recorded.
        if (previous && !previous->property(kContainerContent).toBool())
            m_returnParent = previous;
        setParent(contentParent);
    }
}

void TBXScreen::releaseFromContainer()
{
    // The hide after setParent is explicit, so showing the old owner does not bring the screen up
    // with it. If there was no owner, or it has been destroyed, deletion waits for the event loop,
    // as the screen's own code may still be running.
    hide();
    if (m_returnParent) {
        setParent(m_returnParent);
        hide();
    } else {
        setParent(nullptr);
        deleteLater();
    }
}

void TBXScreen::markAsContainerContent(QWidget *widget)
{
    widget->setProperty(kContainerContent, true);
}

void TBXScreen::setTopLayoutGuide(int inset)
{
    if (m_topLayoutGuide == inset)
        return;
    m_topLayoutGuide = inset;
    topLayoutGuideChanged();
}

void TBXScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A screen shown as its own window has no container to drive its hooks.
    if (isWindow() && !event->spontaneous() && m_appearance == Disappeared) {
        // Both halves run at once, as nothing is animated. Spontaneous events, such as restoring a
        // minimized window, are left out, and so is a screen whose hooks have already been driven.
        beginAppearanceTransition(true, false);
        endAppearanceTransition();
    }
}

void TBXScreen::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (isWindow() && !event->spontaneous() && m_appearance == Appeared) {
        beginAppearanceTransition(false, false);
        endAppearanceTransition();
    }
}
