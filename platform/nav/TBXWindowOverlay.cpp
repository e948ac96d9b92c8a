#include "TBXWindowOverlay.h"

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
    std::stable_sort(layers.begin(), layers.end(), [](TBXWindowOverlay *a, TBXWindowOverlay *b) {
        return a->level() < b->level();
    });
    for (TBXWindowOverlay *layer : layers)
        layer->raise();
}
