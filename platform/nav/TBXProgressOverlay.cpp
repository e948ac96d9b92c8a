/*
 * Covers a widget with a busy indicator and disables the widgets beneath until it is removed.
 * showOn() creates or reuses one overlay per view, found again through a dynamic property on that
 * view; hideOn() undoes the property, the event filter, the disabling and the focus change, then
 * deletes the overlay later. Meanwhile the event filter follows the view's size and covers
 * children added late. A timer turns the spokes, and whether it runs also decides which overlays
 * are listed as visible.
 */
#include "TBXProgressOverlay.h"

#include "TBXAccessibility.h"
#include "TBXAppearance.h"
#include "TBXNavAppearance.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>
#include <utility>

namespace {
const char *const kOverlayProperty = "tbxProgressOverlay";
const int kSpokes = 12;

// Read out as a busy indicator with its text (or a plain "Please wait").
class OverlayAccessible : public QAccessibleWidget
{
public:
    explicit OverlayAccessible(TBXProgressOverlay *overlay)
        : QAccessibleWidget(overlay, QAccessible::ProgressBar)
    {}

    QString text(QAccessible::Text t) const override
    {
        auto *overlay = static_cast<TBXProgressOverlay *>(widget());
        if (t == QAccessible::Name && overlay->accessibleName().isEmpty())
            return overlay->text().isEmpty()
                       ? QCoreApplication::translate("TBXProgressOverlay", "Please wait")
                       : overlay->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.busy = true;
        return s;
    }
};

QAccessibleInterface *overlayAccessible(QObject *object)
{
    return new OverlayAccessible(static_cast<TBXProgressOverlay *>(object));
}
} // namespace

// The view must not be null, which showOn() checks before it gets here.
TBXProgressOverlay::TBXProgressOverlay(QWidget *view)
    : QWidget(view)
{
    TBXAccessibility::registerClass("TBXProgressOverlay", overlayAccessible);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    view->installEventFilter(this);
    m_timer = new QTimer(this);
    // Twelve steps of 80 ms make one turn in just under a second.
    m_timer->setInterval(80);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_phase = (m_phase + 1) % kSpokes;
        update();
    });
}

// Calls are not counted: a second one for the same view only refreshes the overlay and its text,
// and a single hideOn() ends it.
TBXProgressOverlay *TBXProgressOverlay::showOn(QWidget *view, const QString &text)
{
    if (!view)
        return nullptr;
    TBXProgressOverlay *overlay = overlayOn(view);
    if (!overlay) {
        overlay = new TBXProgressOverlay(view);
        view->setProperty(kOverlayProperty, QVariant::fromValue<QObject *>(overlay));
    }
    // Read before coverChildren(), because disabling a focused widget takes the keyboard from it.
    // On a repeated call the overlay itself usually has the focus, and the widget remembered first
    // is kept.
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus != overlay && view->isAncestorOf(focus))
        overlay->m_returnFocus = focus;
    overlay->setText(text);
    overlay->setGeometry(view->rect());
    overlay->show();
    overlay->raise();
    overlay->m_timer->start();
    overlay->coverChildren();
    // Keys must not reach the fields under the overlay while it shows.
    if (view->isVisible())
        overlay->setFocus(Qt::OtherFocusReason);
    return overlay;
}

bool TBXProgressOverlay::hideOn(QWidget *view)
{
    TBXProgressOverlay *overlay = overlayOn(view);
    if (!overlay)
        return false;
    // Cleared first, so that overlayOn() no longer finds this overlay while it waits for deletion,
    // and a new showOn() builds a fresh one.
    view->setProperty(kOverlayProperty, QVariant());
    view->removeEventFilter(overlay);
    // Asked before hiding, since hiding takes the focus away from the overlay.
    const bool hadFocus = overlay->hasFocus();
    // Must come before the focus is handed back, as a disabled widget cannot take it.
    overlay->restoreCovered();
    overlay->m_timer->stop();
    overlay->hide();
    // The keyboard goes back to what had it (the row that started the
    // download), unless something else took it meanwhile.
    QWidget *now = QApplication::focusWidget();
    if ((hadFocus || !now) && overlay->m_returnFocus && overlay->m_returnFocus->isVisible()
        && overlay->m_returnFocus->isEnabled())
        overlay->m_returnFocus->setFocus(Qt::OtherFocusReason);
    overlay->deleteLater();
    return true;
}

TBXProgressOverlay *TBXProgressOverlay::overlayOn(const QWidget *view)
{
    if (!view)
        return nullptr;
    return qobject_cast<TBXProgressOverlay *>(view->property(kOverlayProperty).value<QObject *>());
}

QList<TBXProgressOverlay *> TBXProgressOverlay::visibleOverlays()
{
    QList<TBXProgressOverlay *> result;
    const QWidgetList all = QApplication::allWidgets();
    for (QWidget *w : all) {
        auto *overlay = qobject_cast<TBXProgressOverlay *>(w);
        // Tests the timer, not the widget's visibility: an overlay on a view that is itself not
        // shown still counts, and one that hideOn() has stopped no longer does.
        if (overlay && overlay->m_timer->isActive())
            result.append(overlay);
    }
    return result;
}

// Disables only direct children, as their descendants follow them. Each one is remembered, so
// restoreCovered() enables exactly what was disabled here; a repeated call picks up just the new
// children.
void TBXProgressOverlay::coverChildren()
{
    const QObjectList children = parentWidget()->children();
    for (QObject *child : children) {
        auto *widget = qobject_cast<QWidget *>(child);
        // Widgets disabled by their owner (or by us already) are left alone.
        if (!widget || widget == this || widget->isWindow()
            || widget->testAttribute(Qt::WA_Disabled))
            continue;
        widget->setEnabled(false);
        m_disabled.append(widget);
    }
}

void TBXProgressOverlay::restoreCovered()
{
    // Empties the list before enabling, so a second call has nothing left to do. Widgets deleted
    // meanwhile are null and skipped.
    const QList<QPointer<QWidget>> disabled = std::exchange(m_disabled, {});
    for (const QPointer<QWidget> &widget : disabled) {
        if (widget)
            widget->setEnabled(true);
    }
}

void TBXProgressOverlay::keyPressEvent(QKeyEvent *event)
{
    // Nothing typed while the overlay shows reaches the view or its
    // containers (no Escape going back half-way through a command).
    event->accept();
}

bool TBXProgressOverlay::focusNextPrevChild(bool next)
{
    Q_UNUSED(next)
    return true; // the keyboard stays on the overlay
}

void TBXProgressOverlay::setText(const QString &text)
{
    m_text = text;
    update();
}

bool TBXProgressOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded) {
        // What is added under the overlay while it shows is covered as well
        // (once it is fully built).
        QTimer::singleShot(0, this, [this] {
            // The overlay may have been hidden before this runs; disabling a child now would leave
            // it disabled, as restoreCovered() has already been through.
            if (overlayOn(parentWidget()) != this)
                return;
            raise();
            coverChildren();
        });
    }
    return QWidget::eventFilter(watched, event);
}

void TBXProgressOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), TBXAppearance::color(TBXAppearance::ColorRole::LightDimming));
    QFont font = TBXNavAppearance::font(15, true);
    const QFontMetrics fm(font);
    const int textWidth = m_text.isEmpty() ? 0 : fm.horizontalAdvance(m_text);
    // The box fits the text plus 32 pixels, at least 100 wide and otherwise 20 clear of each side.
    // In a view 600 wide, a text of 200 gives 232, while one of 700 gives 560 and is elided to
    // 544.
    const int w = qBound(100, textWidth + 32, qMax(100, width() - 40));
    const int h = m_text.isEmpty() ? 100 : 120;
    const QRectF box((width() - w) / 2.0, (height() - h) / 2.0, w, h);
    p.setPen(Qt::NoPen);
    p.setBrush(TBXAppearance::color(TBXAppearance::ColorRole::HUDBackground));
    p.drawRoundedRect(box, 10, 10);

    // With a text the spokes move up: they end 63 pixels below the top of the box, and the text
    // starts at 80.
    const QPointF centre(box.center().x(), box.top() + (m_text.isEmpty() ? h / 2.0 : 46));
    for (int i = 0; i < kSpokes; ++i) {
        // Steps since this spoke was the newest; adding kSpokes keeps the remainder from going
        // negative. In phase 2, spoke 5 has age 9 and gets 255 - 150 = 105; the oldest gets 72.
        const int age = (m_phase - i + kSpokes) % kSpokes;
        const QColor c
            = TBXAppearance::color(TBXAppearance::ColorRole::HUDText, 255 - age * 200 / kSpokes);
        p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
        const qreal angle = i * 2 * M_PI / kSpokes;
        const QPointF dir(std::cos(angle), std::sin(angle));
        p.drawLine(centre + dir * 9, centre + dir * 17);
    }
    if (!m_text.isEmpty()) {
        p.setFont(font);
        p.setPen(TBXAppearance::color(TBXAppearance::ColorRole::HUDText));
        p.drawText(QRectF(box.left() + 8, box.bottom() - 40, box.width() - 16, 28),
                   Qt::AlignCenter,
                   fm.elidedText(m_text, Qt::ElideRight, int(box.width()) - 16));
    }
}
