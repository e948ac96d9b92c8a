/*
 * Keeps a layer stretched over its window, stacked by level, and can hold keyboard focus within
 * itself. attachTo() makes the layer a child of the window and filters that window's events, so
 * later resizes reach the layer too. For focus, enterFocus() records the outside widget before
 * moving in, focusNextPrevChild() circles through the controls, and returnFocus() hands focus back
 * and clears the record.
 */
#include "TBXWindowOverlay.h"

#include <QApplication>
#include <QEvent>

#include <algorithm>

TBXWindowOverlay::TBXWindowOverlay(Level level, QWidget *parent)
    : QWidget(parent)
    , m_level(level)
{}

void TBXWindowOverlay::attachTo(QWidget *anyWidgetInWindow)
{
    QWidget *window = anyWidgetInWindow ? anyWidgetInWindow->window() : nullptr;
    if (!window || window == this)
        return;
    // The event filter moves along with the parent, so the layer follows the size of its current
    // window only. setParent() hides a widget, which is why show() is called below.
    if (parentWidget() != window) {
        if (parentWidget())
            parentWidget()->removeEventFilter(this);
        setParent(window);
        window->installEventFilter(this);
    }
    setGeometry(window->rect());
    overlayResized();
    show();
    restack(window);
}

bool TBXWindowOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        overlayResized();
    }
    return QWidget::eventFilter(watched, event);
}

void TBXWindowOverlay::restack(QWidget *window)
{
    QList<TBXWindowOverlay *> layers;
    for (QObject *child : window->children()) {
        if (auto *layer = qobject_cast<TBXWindowOverlay *>(child))
            layers.append(layer);
    }
    // Raising in ascending order leaves the highest level on top: with an alert (30) open, a new
    // popover (20) is raised first and the alert after it. The stable sort keeps layers of equal
    // level in their existing order.
    std::stable_sort(layers.begin(), layers.end(), [](TBXWindowOverlay *a, TBXWindowOverlay *b) {
        return a->level() < b->level();
    });
    for (TBXWindowOverlay *layer : layers)
        layer->raise();
}

QList<QWidget *> TBXWindowOverlay::focusableControls() const
{
    QList<QWidget *> result;
    // The window's focus chain gives the Tab order.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        // A control with a focus proxy is left out because focus set on it would land on another
        // widget.
        if (isAncestorOf(w) && w->isVisible() && w->isEnabled() && !w->focusProxy()
            && (w->focusPolicy() & Qt::TabFocus))
            result.append(w);
    }
    return result;
}

bool TBXWindowOverlay::focusNextPrevChild(bool next)
{
    if (!m_modalForFocus || !isVisible())
        return QWidget::focusNextPrevChild(next);
    const QList<QWidget *> controls = focusableControls();
    // Returning true without moving focus keeps Tab from leaving a layer that has no controls.
    if (controls.isEmpty())
        return true;
    QWidget *focus = window() ? window()->focusWidget() : nullptr;
    const int index = int(controls.indexOf(focus));
    const int count = int(controls.size());
    // Adding count - 1 steps back without a negative remainder: with three controls, going back
    // from 0 gives (0 + 2) % 3 = 2. When focus is on none of them, Tab starts at the first and
    // Shift+Tab at the last.
    const int target
        = index < 0 ? (next ? 0 : count - 1) : (index + (next ? 1 : count - 1)) % count;
    controls.at(target)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void TBXWindowOverlay::rememberFocus()
{
    // The application has no focus widget while it is inactive, but the window still remembers its
    // own.
    QWidget *focus = QApplication::focusWidget();
    if (!focus && window())
        focus = window()->focusWidget();
    if (focus && !isAncestorOf(focus))
        m_returnFocus = focus;
}

void TBXWindowOverlay::enterFocus(QWidget *target)
{
    if (!m_returnFocus)
        rememberFocus();
    if (!target) {
        const QList<QWidget *> controls = focusableControls();
        target = controls.isEmpty() ? nullptr : controls.first();
    }
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}

void TBXWindowOverlay::returnFocus()
{
    QWidget *focus = window() ? window()->focusWidget() : nullptr;
    // A hidden focus widget counts as lost focus. If focus has meanwhile gone to a visible widget
    // outside the layer, it is left there.
    const bool inside = !focus || focus == this || isAncestorOf(focus) || !focus->isVisible();
    if (inside && m_returnFocus && m_returnFocus->isVisible() && m_returnFocus->isEnabled())
        m_returnFocus->setFocus(Qt::OtherFocusReason);
    m_returnFocus = nullptr;
}
