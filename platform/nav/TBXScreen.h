#pragma once

#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

class TBXNavigationController;
class TBXNavigationItem;
class TBXStackedPagesController;
class TBXTabBarController;
class TBXTabBarItem;

// Base of every screen: a widget with a title, what it shows in navigation
// and tab bars, its restoration identifier and the appearance hooks that the
// containers call in order (viewDidLoad once, then viewWillAppear →
// viewDidAppear and viewWillDisappear → viewDidDisappear).
class TBXScreen : public QWidget
{
    Q_OBJECT
public:
    // Width class of a page in the tablet's stacked pages.
    enum PageSize { HalfPage = 1, FullPage = 2 };
    enum ModalPresentationStyle { FullScreen, FormSheet };
    enum ModalTransitionStyle { CoverVertical, CrossDissolve };
    enum AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

    explicit TBXScreen(QWidget *parent = nullptr);
    ~TBXScreen() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    TBXNavigationItem *navigationItem();
    TBXTabBarItem *tabBarItem();
    bool hasOwnTabBarItem() const { return m_tabBarItem != nullptr; }

    QString restorationIdentifier() const { return m_restorationIdentifier; }
    void setRestorationIdentifier(const QString &identifier);

    // Size wanted inside a popover or form sheet; empty: the container's choice.
    QSize preferredContentSize() const { return m_preferredContentSize; }
    void setPreferredContentSize(const QSize &size) { m_preferredContentSize = size; }

    virtual PageSize stackedPageSize() const { return HalfPage; }
    // A page whose content reads well at any width (a wall of covers) is not
    // narrowed to a readable line length in a wide view.
    virtual bool fillsWideStackedPage() const { return false; }

    // The control the keyboard goes to when the screen comes as a whole new
    // area (after sign-in or log out); null: the first in Tab order.
    virtual QWidget *preferredFocusWidget() const { return nullptr; }

    // Distance from the top that a translucent navigation bar covers.
    int topLayoutGuide() const { return m_topLayoutGuide; }

    // The nearest enclosing screen, and the nearest enclosing containers.
    TBXScreen *parentViewController() const;
    TBXNavigationController *navigationController() const;
    TBXTabBarController *tabBarController() const;
    TBXStackedPagesController *stackedPagesController() const;
    // Screens held by this one as a container (stack order, tab order).
    virtual QList<TBXScreen *> childViewControllers() const { return {}; }

    // Modal presentation inside the window. A screen that had a parent before
    // being presented goes back to that parent (hidden) when dismissed; one
    // without is deleted after its dismissal.
    void presentViewController(TBXScreen *screen,
                               bool animated,
                               ModalPresentationStyle style = FullScreen,
                               ModalTransitionStyle transition = CoverVertical,
                               std::function<void()> completion = {});
    // Dismisses what this screen presented, or this screen if it was presented.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    TBXScreen *presentedViewController() const { return m_presented; }
    TBXScreen *presentingViewController() const { return m_presenting; }

    bool isViewLoaded() const { return m_viewLoaded; }
    void loadViewIfNeeded();
    AppearanceState appearanceState() const { return m_appearance; }
    bool isAppeared() const { return m_appearance == Appeared; }

    // Called by containers around a screen becoming visible or hidden;
    // forwarded to the children that are visible in this container.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // Container support: take a screen into container content, and give it
    // back (to its earlier owner, hidden, or to deletion) when removed.
    void adoptInto(QWidget *contentParent);
    void releaseFromContainer();
    static void markAsContainerContent(QWidget *widget);

signals:
    void titleChanged(const QString &title);

protected:
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated) }
    virtual void topLayoutGuideChanged() {}
    // The children whose appearance follows this container's.
    virtual QList<TBXScreen *> visibleChildViewControllers() const { return {}; }

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    friend class TBXNavigationController;
    friend class TBXModalHost;
    void setTopLayoutGuide(int inset);
    void showTitleInWindow();
    void finishDismissal();

    QString m_title;
    QString m_restorationIdentifier;
    QSize m_preferredContentSize;
    TBXNavigationItem *m_navigationItem = nullptr;
    TBXTabBarItem *m_tabBarItem = nullptr;
    bool m_viewLoaded = false;
    AppearanceState m_appearance = Disappeared;
    bool m_lastAnimated = false;
    QList<QPointer<TBXScreen>> m_forwardedTo;
    QPointer<QWidget> m_returnParent;
    QPointer<TBXScreen> m_presented;
    QPointer<TBXScreen> m_presenting;
    QPointer<QWidget> m_modalHost;
    int m_topLayoutGuide = 0;
};
