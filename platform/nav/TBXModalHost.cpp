/*
 * Shows one screen as a layer over its presenter's window and later takes it away. Both directions
 * follow one path: begin the appearance hooks, let run() drive a progress value between 0 and 1,
 * then end the hooks in the callback that run() calls when it is through. setProgress() turns the
 * value into a position or an opacity, and a resize applies it again. The widgets behind are
 * disabled while the layer is up.
 */
#include "TBXModalHost.h"

#include "TBXAppearance.h"
#include "TBXNavAppearance.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVariantAnimation>

TBXModalHost::TBXModalHost(TBXScreen *presenter,
                           TBXScreen *presented,
                           TBXScreen::ModalPresentationStyle style,
                           TBXScreen::ModalTransitionStyle transition)
    : TBXWindowOverlay(ModalLevel)
    , m_presenter(presenter)
    , m_presented(presented)
    , m_style(style)
    , m_transition(transition)
{
    presented->adoptInto(this);
    TBXScreen::markAsContainerContent(this);
    setModalForFocus(true);
    attachTo(presenter);
    presented->show();
    // A presented screen deleted by its owner takes its layer with it.
    connect(presented, &QObject::destroyed, this, [this] {
        // During a dismissal the closing callback deletes the layer itself.
        if (!m_dismissing)
            deleteLater();
    });
}

TBXModalHost::~TBXModalHost()
{
    setBehindInert(false);
    // After a finished dismissal m_presented is null, and a screen moved elsewhere has another
    // parent; either way there is nothing to hand back.
    if (m_presented && m_presented->parentWidget() == this) {
        // Host torn down with its presenter: the presented screen goes too,
        // unless an earlier owner takes it back.
        m_presented->finishDismissal();
        m_presented->releaseFromContainer();
    }
}

TBXScreen::ModalPresentationStyle TBXModalHost::effectiveStyle() const
{
    // Uses the current size, so the answer can change while the screen is up: 600 by 600 gives a
    // sheet, 599 by 800 full screen.
    if (m_style == TBXScreen::FormSheet && width() >= 600 && height() >= 600)
        return TBXScreen::FormSheet;
    return TBXScreen::FullScreen;
}

QRect TBXModalHost::presentedFrame() const
{
    if (effectiveStyle() == TBXScreen::FullScreen)
        return rect();
    QSize size = m_presented && !m_presented->preferredContentSize().isEmpty()
                     ? m_presented->preferredContentSize()
                     : formSheetSize();
    // Keeps at least 20 points free on each side: in a 600 by 600 window the default 540 by 620
    // becomes 540 by 560, placed at (30, 20).
    size = size.boundedTo(this->size() - QSize(40, 40));
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void TBXModalHost::setBehindInert(bool inert)
{
    if (!inert) {
        for (const QPointer<QWidget> &w : std::as_const(m_madeInert))
            if (w)
                w->setEnabled(true);
        m_madeInert.clear();
        return;
    }
    QWidget *window = parentWidget();
    if (!window)
        return;
    for (QObject *child : window->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        // A widget that is already disabled is not recorded, so dismissal does not enable what was
        // disabled for another reason.
        if (!w || w == this || w->isWindow() || !w->isEnabled())
            continue;
        // Popovers and alerts shown over this screen stay usable.
        if (auto *layer = qobject_cast<TBXWindowOverlay *>(w); layer && layer->level() > level())
            continue;
        w->setEnabled(false);
        m_madeInert.append(w);
    }
}

void TBXModalHost::present(bool animated, std::function<void()> completion)
{
    // Read once and captured, so that the presenter's begin and end hooks stay paired if a resize
    // changes the effective style meanwhile.
    const bool coversPresenter = effectiveStyle() == TBXScreen::FullScreen;
    // Must come before the widgets behind are disabled, because Qt takes focus from a widget that
    // becomes disabled.
    rememberFocus();
    setBehindInert(true);
    m_presented->beginAppearanceTransition(true, animated);
    if (coversPresenter && m_presenter)
        m_presenter->beginAppearanceTransition(false, animated);
    run(true, animated, [this, coversPresenter, completion = std::move(completion)] {
        if (coversPresenter && m_presenter)
            m_presenter->endAppearanceTransition();
        if (m_presented)
            m_presented->endAppearanceTransition();
        // The presented screen may have put focus into itself as it appeared.
        if (!isAncestorOf(window() ? window()->focusWidget() : nullptr))
            enterFocus();
        if (completion)
            completion();
    });
}

void TBXModalHost::dismiss(bool animated, std::function<void()> completion)
{
    if (m_dismissing)
        return;
    m_dismissing = true;
    const bool coversPresenter = effectiveStyle() == TBXScreen::FullScreen;
    if (m_presented)
        m_presented->beginAppearanceTransition(false, animated);
    if (coversPresenter && m_presenter)
        m_presenter->beginAppearanceTransition(true, animated);
    run(false, animated, [this, coversPresenter, completion = std::move(completion)] {
        if (m_presented)
            m_presented->endAppearanceTransition();
        if (coversPresenter && m_presenter)
            m_presenter->endAppearanceTransition();
        if (m_presented) {
            TBXScreen *presented = m_presented;
            // Cleared first, so that the destructor does not release the screen a second time.
            m_presented = nullptr;
            presented->finishDismissal();
            presented->releaseFromContainer();
        }
        // A disabled widget cannot take focus, so this precedes returnFocus().
        setBehindInert(false);
        returnFocus();
        hide();
        // This may run inside the finished signal of the animation, a child of the layer, so
        // deletion waits for the event loop.
        deleteLater();
        if (completion)
            completion();
    });
}

void TBXModalHost::run(bool forward, bool animated, std::function<void()> done)
{
    if (m_animation) {
        m_animation->stop();
        m_animation->deleteLater();
        m_animation = nullptr;
    }
    const int duration = TBXNavAppearance::durationFor(animated, 300);
    if (duration == 0) {
        setProgress(forward ? 1 : 0);
        done();
        return;
    }
    auto *animation = new QVariantAnimation(this);
    m_animation = animation;
    animation->setDuration(duration);
    // Starts from where the layer stands: a dismissal that interrupts a presentation at 0.4 goes
    // from 0.4 to 0 without a jump.
    animation->setStartValue(m_progress);
    animation->setEndValue(forward ? 1.0 : 0.0);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        setProgress(value.toReal());
    });
    connect(animation, &QVariantAnimation::finished, this, [this, animation, done] {
        if (m_animation == animation)
            m_animation = nullptr;
        animation->deleteLater();
        done();
    });
    setProgress(m_progress);
    animation->start();
}

void TBXModalHost::setProgress(qreal progress)
{
    m_progress = progress;
    if (!m_presented)
        return;
    const QRect frame = presentedFrame();
    if (m_transition == TBXScreen::CrossDissolve) {
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
        // The effect covers the whole layer, so backdrop and screen fade together; at 1 it is
        // removed.
        if (progress < 1.0) {
            if (!effect) {
                effect = new QGraphicsOpacityEffect(this);
                setGraphicsEffect(effect);
            }
            effect->setOpacity(progress);
        } else if (effect) {
            setGraphicsEffect(nullptr);
        }
        m_presented->setGeometry(frame);
    } else {
        // At progress 0 the screen's top lies on the layer's bottom edge. With a height of 800 and
        // a frame top of 90 the offset is 710, and at 0.5 it is 355.
        const int offset = qRound((height() - frame.top()) * (1.0 - progress));
        m_presented->setGeometry(frame.translated(0, offset));
    }
    update();
}

void TBXModalHost::overlayResized()
{
    setProgress(m_progress);
}

void TBXModalHost::paintEvent(QPaintEvent *)
{
    if (effectiveStyle() != TBXScreen::FormSheet)
        return;
    QPainter p(this);
    QColor dim = TBXNavAppearance::dimmingColor();
    // A cross-dissolve already fades the backdrop through the layer's opacity, so only the slide
    // scales the dimming.
    if (m_transition == TBXScreen::CoverVertical)
        dim.setAlphaF(dim.alphaF() * m_progress);
    p.fillRect(rect(), dim);
    // The sheet's edge, which the dark appearance needs to tell it from
    // the dimmed screen.
    p.setPen(QPen(TBXAppearance::color(TBXAppearance::ColorRole::CardEdge), 1));
    p.drawRect(QRectF(presentedFrame()).adjusted(-0.5, -0.5, 0.5, 0.5));
}
