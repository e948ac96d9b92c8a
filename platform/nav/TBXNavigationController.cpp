/*
 * Keeps a stack of screens in a content widget under a navigation bar, showing the top one and
 * sliding between screens on push and pop. The stack and the bar change at the start of a
 * transition; hiding or detaching the old screen, the end hooks and didShowViewController wait for
 * its finish callback. Since one transition can run at a time, the operations that change the
 * stack first call finishTransition(), which jumps a running slide to its end. Appearance hooks
 * are passed on to the screens only while the controller itself has appeared.
 */
#include "TBXNavigationController.h"

#include "TBXBarButton.h"
#include "TBXBarButtonItem.h"
#include "TBXNavAppearance.h"
#include "TBXNavigationBar.h"
#include "TBXNavigationItem.h"
#include "TBXWindowOverlay.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVariantAnimation>

TBXNavigationController::TBXNavigationController(TBXScreen *rootViewController, QWidget *parent)
    : TBXScreen(parent)
{
    m_content = new QWidget(this);
    markAsContainerContent(m_content);
    m_bar = new TBXNavigationBar(this);
    connect(m_bar, &TBXNavigationBar::backRequested, this, [this] {
        // On the root screen a back button can still show, with the outer back title; the tap then
        // goes to whoever listens to the signal.
        if (m_stack.size() > 1)
            popViewController(true);
        else
            emit outerBackRequested();
    });
    // Moves focus after a push or pop has ended. The first push and setViewControllers() do not
    // emit the signal, so they leave focus alone.
    connect(this,
            &TBXNavigationController::didShowViewController,
            this,
            &TBXNavigationController::focusScreen);
    if (rootViewController)
        pushViewController(rootViewController, false);
}

TBXNavigationController::~TBXNavigationController()
{
    if (m_animation) {
        // Dropping both callbacks after the stop means that the interrupted slide's end hooks and
        // signal do not run during destruction.
        m_animation->stop();
        m_step = nullptr;
        m_finish = nullptr;
    }
    // The screens die with the content widget after this destructor: they
    // must not call back into a half-destroyed stack.
    for (TBXScreen *s : std::as_const(m_stack))
        disconnect(s, nullptr, this, nullptr);
}

void TBXNavigationController::attach(TBXScreen *screen)
{
    screen->adoptInto(m_content);
    screen->setGeometry(contentRect());
    // Under a translucent bar the content starts at the top of the controller, so the screen is
    // told how much of it the bar covers.
    screen->setTopLayoutGuide(m_translucent && !m_barHidden ? TBXNavigationBar::kHeight : 0);
    // When destroyed is emitted the TBXScreen part is already gone, so the pointer may be compared
    // but not used.
    connect(screen, &QObject::destroyed, this, [this, screen] {
        // Deleted by someone else while on the stack: the one below shows.
        const bool wasTop = !m_stack.isEmpty() && m_stack.last() == screen;
        if (!m_stack.removeOne(screen))
            return;
        if (wasTop && topViewController()) {
            topViewController()->setGeometry(contentRect());
            topViewController()->show();
        }
        updateBar();
    });
    // Screens below the top matter too, since the title of the one just beneath supplies the back
    // button's text.
    connect(screen, &TBXScreen::titleChanged, this, &TBXNavigationController::updateBar);
    if (screen->navigationItem())
        connect(screen->navigationItem(),
                &TBXNavigationItem::changed,
                this,
                &TBXNavigationController::updateBar,
                Qt::UniqueConnection);
}

void TBXNavigationController::detach(TBXScreen *screen)
{
    // Disconnecting first keeps a later deletion of the released screen from reaching the
    // destroyed handler above.
    disconnect(screen, nullptr, this, nullptr);
    disconnect(screen->navigationItem(), nullptr, this, nullptr);
    m_openers.remove(screen);
    screen->releaseFromContainer();
}

bool TBXNavigationController::pushViewController(TBXScreen *screen, bool animated)
{
    if (!screen || m_stack.contains(screen) || screen == this)
        return false;
    // A push during a running push is refused rather than queued, unlike one during a pop, which
    // ends the pop first. A refused screen without a parent is deleted here, so the caller must
    // not use it after false comes back.
    if (isPushing()) {
        if (!screen->parent())
            screen->deleteLater();
        return false;
    }
    finishTransition();
    TBXScreen *previous = topViewController();
    // What had the keyboard on the screen below gets it back on Back.
    if (QWidget *focus = QApplication::focusWidget();
        previous && focus && focus != previous && previous->isAncestorOf(focus))
        m_openers.insert(previous, focus);
    attach(screen);
    m_stack.append(screen);
    const bool forward = appearanceState() == Appeared;
    // The first screen has nothing to slide over, so it appears at once, whatever animated says.
    if (!previous) {
        screen->show();
        updateBar();
        if (forward) {
            screen->beginAppearanceTransition(true, false);
            screen->endAppearanceTransition();
        }
        return true;
    }
    if (forward) {
        previous->beginAppearanceTransition(false, animated);
        screen->beginAppearanceTransition(true, animated);
    }
    screen->show();
    screen->raise();
    updateBar();
    const QRect frame = contentRect();
    // Guarded pointers, because either screen may be deleted by its owner before the slide ends.
    const QPointer<TBXScreen> from = previous;
    const QPointer<TBXScreen> to = screen;
    runTransition(
        animated,
        [frame, from, to](qreal t) {
            // The new screen crosses the full width while the old one moves 30 percent of it. At a
            // width of 320 and t = 0.5 the new one is at 160 and the old one at -48.
            if (to)
                to->move(frame.left() + qRound(frame.width() * (1.0 - t)), frame.top());
            if (from)
                from->move(frame.left() - qRound(frame.width() * 0.3 * t), frame.top());
        },
        [this, frame, from, to, forward] {
            if (from) {
                // Once hidden, the old screen returns to the origin, since the slide left it 30
                // percent of the width to the left.
                from->hide();
                from->move(frame.topLeft());
            }
            if (forward) {
                if (from)
                    from->endAppearanceTransition();
                if (to)
                    to->endAppearanceTransition();
            }
            if (to)
                emit didShowViewController(to);
        });
    // Set after runTransition(), because an immediate transition is already over by then and
    // leaves no animation; finishTransition() clears the flag.
    m_pushing = m_animation != nullptr;
    return true;
}

TBXScreen *TBXNavigationController::popViewController(bool animated)
{
    // Ending a transition emits didShowViewController, and a handler may change the stack, so the
    // size is checked afterwards.
    finishTransition();
    if (m_stack.size() < 2)
        return nullptr;
    const QList<TBXScreen *> popped = popTo(m_stack.size() - 2, animated);
    return popped.value(0);
}

QList<TBXScreen *> TBXNavigationController::popToViewController(TBXScreen *screen, bool animated)
{
    finishTransition();
    // A screen that is not on the stack pops nothing, and neither does the current top.
    const int index = m_stack.indexOf(screen);
    if (index < 0)
        return {};
    return popTo(index, animated);
}

QList<TBXScreen *> TBXNavigationController::popToRootViewController(bool animated)
{
    finishTransition();
    if (m_stack.isEmpty())
        return {};
    return popTo(0, animated);
}

// Keeps the screens up to and including index and returns the removed ones, lowest first. For A,
// B, C, D and index 1, C is detached at once, D slides away and B shows; the result is C, D.
QList<TBXScreen *> TBXNavigationController::popTo(int index, bool animated)
{
    if (index >= m_stack.size() - 1)
        return {};
    const QList<TBXScreen *> popped = m_stack.mid(index + 1);
    // Cut before the slide starts, so that topViewController() and the bar already describe the
    // screen being returned to.
    m_stack = m_stack.mid(0, index + 1);
    TBXScreen *leaving = popped.last();
    TBXScreen *showing = m_stack.last();
    // Screens between the two were hidden already: they go without hooks.
    for (int i = 0; i < popped.size() - 1; ++i)
        detach(popped.at(i));
    const bool forward = appearanceState() == Appeared;
    if (forward) {
        leaving->beginAppearanceTransition(false, animated);
        showing->beginAppearanceTransition(true, animated);
    }
    const QRect frame = contentRect();
    showing->setGeometry(frame);
    showing->show();
    // The returning screen has to lie beneath the leaving one, which uncovers it.
    leaving->raise();
    updateBar();
    const QPointer<TBXScreen> from = leaving;
    const QPointer<TBXScreen> to = showing;
    runTransition(
        animated,
        [frame, from, to](qreal t) {
            if (from)
                from->move(frame.left() + qRound(frame.width() * t), frame.top());
            // The push in reverse: at a width of 320 the returning screen moves from -96 to 0.
            if (to)
                to->move(frame.left() - qRound(frame.width() * 0.3 * (1.0 - t)), frame.top());
        },
        [this, frame, from, to, forward] {
            if (forward) {
                if (from)
                    from->endAppearanceTransition();
                if (to)
                    to->endAppearanceTransition();
            }
            // Detaching follows the end hook, so the screen is still in the container when told
            // that it has disappeared, and precedes the signal that moves focus.
            if (from)
                detach(from);
            if (to) {
                to->move(frame.topLeft());
                emit didShowViewController(to);
            }
        });
    return popped;
}

void TBXNavigationController::setViewControllers(const QList<TBXScreen *> &screens, bool animated)
{
    Q_UNUSED(animated)
    finishTransition();
    TBXScreen *oldTop = topViewController();
    QList<TBXScreen *> wanted;
    // Null entries, the controller itself and repeats are dropped; the first occurrence of a
    // screen decides its position.
    for (TBXScreen *s : screens) {
        if (s && !wanted.contains(s) && s != this)
            wanted.append(s);
    }
    TBXScreen *newTop = wanted.isEmpty() ? nullptr : wanted.last();
    // If the top screen stays the same, it gets no hooks, even when the screens below it change.
    const bool forward = appearanceState() == Appeared && oldTop != newTop;
    if (forward && oldTop)
        oldTop->beginAppearanceTransition(false, false);
    const QList<TBXScreen *> old = m_stack;
    m_stack.clear();
    for (TBXScreen *s : wanted) {
        // Screens kept from the old stack are not attached again, which would connect their
        // signals twice. Going from A, B to A, C attaches C, leaves A attached and detaches B.
        if (!old.contains(s))
            attach(s);
        m_stack.append(s);
        s->setGeometry(contentRect());
        s->setVisible(s == newTop);
    }
    if (forward && newTop)
        newTop->beginAppearanceTransition(true, false);
    if (forward && oldTop)
        oldTop->endAppearanceTransition();
    for (TBXScreen *s : old) {
        if (!m_stack.contains(s))
            detach(s);
    }
    if (forward && newTop)
        newTop->endAppearanceTransition();
    updateBar();
}

void TBXNavigationController::setOuterBackTitle(const QString &title)
{
    if (m_outerBackTitle == title)
        return;
    m_outerBackTitle = title;
    updateBar();
}

void TBXNavigationController::setNavigationBarHidden(bool hidden)
{
    m_barHidden = hidden;
    relayout();
}

void TBXNavigationController::setTranslucent(bool translucent)
{
    m_translucent = translucent;
    m_bar->setTranslucent(translucent);
    relayout();
}

QRect TBXNavigationController::contentRect() const
{
    return QRect(QPoint(0, 0), m_content->size());
}

void TBXNavigationController::relayout()
{
    // An opaque bar pushes the content down by 44 points, so a height of 480 leaves 436; a
    // translucent or hidden one leaves all 480.
    const int top = (m_barHidden || m_translucent) ? 0 : TBXNavigationBar::kHeight;
    m_content->setGeometry(0, top, width(), qMax(0, height() - top));
    m_bar->setGeometry(0, 0, width(), TBXNavigationBar::kHeight);
    m_bar->setVisible(!m_barHidden);
    m_bar->raise();
    const int guide = m_translucent && !m_barHidden ? TBXNavigationBar::kHeight : 0;
    for (TBXScreen *s : std::as_const(m_stack)) {
        s->setTopLayoutGuide(guide);
        s->resize(m_content->size());
        // During a slide the step callback decides the position, and moving the screens here would
        // make them jump.
        if (!isTransitioning())
            s->move(0, 0);
    }
}

void TBXNavigationController::resizeEvent(QResizeEvent *event)
{
    TBXScreen::resizeEvent(event);
    relayout();
}

void TBXNavigationController::updateBar()
{
    TBXScreen *top = topViewController();
    if (!top) {
        m_bar->setContent(nullptr, QString(), QString());
        return;
    }
    QString backTitle;
    if (m_stack.size() > 1) {
        TBXScreen *below = m_stack.at(m_stack.size() - 2);
        // The first text that is not empty wins: the lower screen's back title, its item's title,
        // its own title, then the default. The order ends in a default because the bar hides the
        // back button for an empty title.
        backTitle = below->navigationItem()->backButtonTitle();
        if (backTitle.isEmpty())
            backTitle = below->navigationItem()->title();
        if (backTitle.isEmpty())
            backTitle = below->title();
        if (backTitle.isEmpty())
            backTitle = defaultBackTitle();
    } else {
        backTitle = m_outerBackTitle;
    }
    m_bar->setContent(top->navigationItem(), top->title(), backTitle);
}

QList<TBXScreen *> TBXNavigationController::visibleChildViewControllers() const
{
    if (TBXScreen *top = topViewController())
        return {top};
    return {};
}

void TBXNavigationController::runTransition(bool animated,
                                            std::function<void(qreal)> step,
                                            std::function<void()> finish)
{
    const int duration = TBXNavAppearance::durationFor(animated, 300);
    // Both callbacks run before this returns, so callers must have finished their own changes to
    // the stack.
    if (duration == 0) {
        step(1.0);
        finish();
        return;
    }
    // Kept as members so that finishTransition() can complete the slide early.
    m_step = std::move(step);
    m_finish = std::move(finish);
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(duration);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        if (m_step)
            m_step(v.toReal());
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] { finishTransition(); });
    // Puts both screens at their starting positions before the animation begins.
    m_step(0.0);
    m_animation->start();
}

// Reached both from the animation's finished signal and from operations that cut a slide short;
// without a running animation it does nothing.
void TBXNavigationController::finishTransition()
{
    if (!m_animation)
        return;
    QVariantAnimation *animation = m_animation;
    m_animation = nullptr;
    m_pushing = false;
    animation->stop();
    animation->deleteLater();
    // Taken out of the members before they are called, because finish may emit a signal whose
    // handler starts the next transition, and that one needs the members for its own callbacks.
    auto step = std::move(m_step);
    auto finish = std::move(m_finish);
    m_step = nullptr;
    m_finish = nullptr;
    if (step)
        step(1.0);
    if (finish)
        finish();
}

void TBXNavigationController::focusScreen(TBXScreen *screen)
{
    // The keyboard follows the member to the screen that now shows, unless
    // the screen took it itself or a layer above (an alert) holds it.
    QWidget *focus = window() ? window()->focusWidget() : nullptr;
    if (!screen || !screen->isVisible())
        return;
    for (QWidget *w = focus; w; w = w->parentWidget()) {
        auto *layer = qobject_cast<TBXWindowOverlay *>(w);
        // A layer that contains this controller, such as a modal host, does not count; only focus
        // held in some other layer is left alone.
        if (layer && !layer->isAncestorOf(this))
            return;
    }
    // Back on a screen: the control that opened the screen above, also when
    // the keyboard fell onto the screen's first control as the screen above
    // went.
    const QPointer<QWidget> opener = m_openers.take(screen);
    // take() also forgets the opener, so it is used for one return only. It may since have been
    // deleted, hidden or disabled, in which case the search below decides.
    if (opener && screen->isAncestorOf(opener) && opener->isVisible() && opener->isEnabled()
        && opener->focusPolicy() != Qt::NoFocus) {
        if (focus != opener)
            opener->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (focus && screen->isAncestorOf(focus))
        return;
    // The focus chain is a ring through the window, so the walk ends on coming back to the screen;
    // it settles on the first usable control inside that accepts Tab focus.
    for (QWidget *w = screen->nextInFocusChain(); w && w != screen; w = w->nextInFocusChain()) {
        if (screen->isAncestorOf(w) && w->isVisible() && w->isEnabled() && !w->focusProxy()
            && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void TBXNavigationController::keyPressEvent(QKeyEvent *event)
{
    // Escape goes back, as the back button does.
    TBXBarButton *back = m_bar->backButton();
    // On the root screen, with the bar hidden or during a slide, Escape goes on to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && back
        && back->isVisible() && m_stack.size() > 1 && !isTransitioning()) {
        popViewController(true);
        return;
    }
    TBXScreen::keyPressEvent(event);
}
