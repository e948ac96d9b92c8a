#pragma once

#include "TBXScreen.h"

#include <QHash>
#include <QPointer>

#include <functional>

class QVariantAnimation;
class TBXNavigationBar;

// A stack of screens under a navigation bar. Pushing slides the new screen in
// from the right, popping slides it out again; the bar shows the top screen's
// title and buttons and a back button titled after the screen below.
class TBXNavigationController : public TBXScreen
{
    Q_OBJECT
public:
    explicit TBXNavigationController(TBXScreen *rootViewController = nullptr,
                                     QWidget *parent = nullptr);
    ~TBXNavigationController() override;

    QList<TBXScreen *> viewControllers() const { return m_stack; }
    void setViewControllers(const QList<TBXScreen *> &screens, bool animated);
    TBXScreen *topViewController() const { return m_stack.isEmpty() ? nullptr : m_stack.last(); }
    TBXScreen *rootViewController() const { return m_stack.value(0); }
    QList<TBXScreen *> childViewControllers() const override { return m_stack; }

    // False when the push is ignored: the screen is already on the stack, or
    // the previous push is still sliding in (a quick second tap must not
    // stack a second screen). An ignored screen without a parent is deleted
    // later, as the stack would have owned it.
    bool pushViewController(TBXScreen *screen, bool animated);
    // The popped screen (deleted later unless an earlier owner took it back),
    // or null when only the root is left.
    TBXScreen *popViewController(bool animated);
    QList<TBXScreen *> popToViewController(TBXScreen *screen, bool animated);
    QList<TBXScreen *> popToRootViewController(bool animated);

    TBXNavigationBar *navigationBar() const { return m_bar; }
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden);
    // Translucent: screens extend under the bar, which reports its height as
    // their top layout guide. Opaque (the default): screens start below it.
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);

    bool isTransitioning() const { return m_animation != nullptr; }
    bool isPushing() const { return m_animation != nullptr && m_pushing; }
    // Ends a running slide at once, as if its time had run out.
    void finishTransition();

    static QString defaultBackTitle() { return QStringLiteral("Back"); }

    // A back button on the first screen as well, that leads out of this
    // stack (a tablet page with pages hidden left of it); empty: none.
    QString outerBackTitle() const { return m_outerBackTitle; }
    void setOuterBackTitle(const QString &title);

signals:
    void didShowViewController(TBXScreen *screen);
    // The back button of the first screen was chosen (see outerBackTitle).
    void outerBackRequested();

protected:
    QList<TBXScreen *> visibleChildViewControllers() const override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void focusScreen(TBXScreen *screen);
    void attach(TBXScreen *screen);
    void detach(TBXScreen *screen);
    QRect contentRect() const;
    void updateBar();
    void relayout();
    void
    runTransition(bool animated, std::function<void(qreal)> step, std::function<void()> finish);
    QList<TBXScreen *> popTo(int index, bool animated);

    QWidget *m_content = nullptr;
    TBXNavigationBar *m_bar = nullptr;
    QList<TBXScreen *> m_stack;
    // Per screen in the stack: the control that had the keyboard when the
    // next screen was pushed on it.
    QHash<const TBXScreen *, QPointer<QWidget>> m_openers;
    bool m_barHidden = false;
    bool m_translucent = false;
    QString m_outerBackTitle;
    QVariantAnimation *m_animation = nullptr;
    bool m_pushing = false;
    std::function<void(qreal)> m_step;
    std::function<void()> m_finish;
};
