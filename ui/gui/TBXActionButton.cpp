#include "TBXActionButton.h"

#include "TBXAppearance.h"
#include "TBXFonts.h"
#include "TBXPalette.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

namespace {
constexpr int kInsetTopBottom = 5;
constexpr int kInsetLeftRight = 11;
constexpr qreal kCornerRadius = 4;
constexpr qreal kBorderWidth = 1;
constexpr int kFadeMs = 500;
} // namespace

TBXActionButton::TBXActionButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFont(TBXFonts::boldSystemFont(13));
    setFocusPolicy(Qt::TabFocus);
    // Without touch events of its own, the widget gets touches as the mouse events Qt synthesizes,
    // so the mouse handlers serve both.
    setAttribute(Qt::WA_AcceptTouchEvents, false);
    m_down = false;
    m_tintColor = TBXPalette::tbx_magenta();
    resetLook();
    // Every way of pressing ends in clicked(): touch, mouse, keyboard and
    // click() itself, which assistive technology's Press action uses.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_actionBlock) {
            // The block may replace itself or delete the button's owner;
            // run a copy.
            const ActionBlock block = m_actionBlock;
            block(this);
        }
    });
}

TBXActionButton::~TBXActionButton() = default;

void TBXActionButton::setActionBlock(ActionBlock actionBlock)
{
    m_actionBlock = std::move(actionBlock);
}

void TBXActionButton::setTitle(const QString &title)
{
    setText(title);
    updateGeometry();
    update();
}

void TBXActionButton::setTintColor(const QColor &color)
{
    m_tintColor = color;
    applyColorToLook(color);
    update();
}

// While pressed, the colour goes to the fill and the title stays white; otherwise it goes to the
// title and the fill stays transparent. The border takes it in both states.
void TBXActionButton::applyColorToLook(const QColor &color)
{
    m_borderColor = color;
    if (m_down)
        m_backgroundColor = color;
    else
        m_titleColor = color;
}

void TBXActionButton::resetLook()
{
    m_backgroundColor = Qt::transparent;
    m_titleColor = m_tintColor;
    m_borderColor = m_tintColor;
    m_down = false;
    setDown(false);
    update();
}

void TBXActionButton::touchDown()
{
    m_backgroundColor = m_tintColor;
    m_titleColor = TBXAppearance::color(
        TBXAppearance::ColorRole::TextOnFill); // the title colour of the selected state
    m_down = true;
    setDown(true);
    update();
}

bool TBXActionButton::isTransitioning() const
{
    return m_fade && m_fade->state() == QAbstractAnimation::Running;
}

void TBXActionButton::setColor(const QColor &color, const QString &title, bool animated)
{
    // Nothing would be seen of a fade on a hidden or empty button, so the change is made at once.
    // A running fade is stopped first, or its end would put its own pending tint back.
    if (!animated || !isVisible() || size().isEmpty()) {
        if (m_fade)
            m_fade->stop();
        m_fadeFrom = QPixmap();
        setTintColor(color);
        setTitle(title);
        return;
    }

    // Snapshot the current look, change to the new one underneath, and fade
    // the snapshot out; the tint itself changes when the fade ends.
    if (isTransitioning()) {
        // Stopping midway does not emit finished(), so the tint that handler would have set is
        // taken over here.
        m_fade->stop();
        m_tintColor = m_pendingTint;
    }
    // The pixmap is sized in device pixels: a 100 x 26 button at ratio 2 gets 200 x 52, which
    // keeps the snapshot as sharp as the live button.
    m_fadeFrom = QPixmap(size() * devicePixelRatioF());
    m_fadeFrom.setDevicePixelRatio(devicePixelRatioF());
    m_fadeFrom.fill(Qt::transparent);
    {
        QPainter painter(&m_fadeFrom);
        paintButton(painter);
    }
    setTitle(title);
    applyColorToLook(color);
    // Until the fade ends m_tintColor keeps the old colour, so a press during the fade still fills
    // with it; the finished handler then recolours the fill if the button is down.
    m_pendingTint = color;

    if (!m_fade) {
        m_fade = new QVariantAnimation(this);
        m_fade->setStartValue(1.0);
        m_fade->setEndValue(0.0);
        m_fade->setDuration(kFadeMs);
        connect(m_fade, &QVariantAnimation::valueChanged, this, [this] { update(); });
        connect(m_fade, &QVariantAnimation::finished, this, [this] {
            m_fadeFrom = QPixmap();
            setTintColor(m_pendingTint);
        });
    }
    m_fade->start();
    update();
}

void TBXActionButton::setShapeGeometry(const QRect &shape)
{
    const QRect area = TBXAppearance::touchArea(shape);
    m_shapeMargins = QMargins(shape.left() - area.left(),
                              shape.top() - area.top(),
                              area.right() - shape.right(),
                              area.bottom() - shape.bottom());
    setGeometry(area);
    raise();
}

QSize TBXActionButton::sizeHint() const
{
    const QFontMetricsF fm(font());
    // A title 80.2 wide gives 81 + 1 + 22 = 104. The spare pixel keeps rounding from eliding a
    // title at its own preferred size.
    const int w = int(std::ceil(fm.horizontalAdvance(text()))) + 1 + 2 * kInsetLeftRight;
    const int h = int(std::ceil(fm.height())) + 2 * kInsetTopBottom;
    return {w, h};
}

QSize TBXActionButton::minimumSizeHint() const
{
    return sizeHint();
}

void TBXActionButton::paintButton(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect shape = rect().marginsRemoved(m_shapeMargins);
    const QRectF box = QRectF(shape).adjusted(
        kBorderWidth / 2, kBorderWidth / 2, -kBorderWidth / 2, -kBorderWidth / 2);
    QPainterPath path;
    path.addRoundedRect(box, kCornerRadius, kCornerRadius);
    // A brand colour drawn as words or an edge on the white screen is
    // darkened as far as the words need 4.5:1 and the edge 3:1; the colour
    // the button was given stays its colour.
    const QColor screen = TBXAppearance::color(TBXAppearance::ColorRole::PlainBackground);
    const bool filled = m_backgroundColor.alpha() > 0;
    // On the dark screen a pressed button's fill is the colour as words
    // would show it, so that its dark title reads.
    const bool dark = TBXAppearance::scheme() == TBXAppearance::Scheme::Dark;
    if (filled)
        painter.fillPath(path,
                         dark ? TBXAppearance::onScreen(m_backgroundColor) : m_backgroundColor);
    painter.setPen(QPen(TBXAppearance::legibleOn(m_borderColor, screen, 3.0), kBorderWidth));
    painter.drawPath(path);
    painter.setFont(font());
    painter.setPen(filled ? m_titleColor : TBXAppearance::legibleOn(m_titleColor, screen));
    const QRect content
        = shape.adjusted(kInsetLeftRight, kInsetTopBottom, -kInsetLeftRight, -kInsetTopBottom);
    const QFontMetricsF metrics(font());
    const QString shown = metrics.horizontalAdvance(text()) <= content.width() + 1
                              ? text()
                              : metrics.elidedText(text(), Qt::ElideRight, content.width());
    painter.drawText(content, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, shown);
    if (hasFocus()) {
        // Keyboard focus shows as a second outline inside the edge (3:1
        // against the screen like the edge; white on a pressed button).
        painter.setBrush(Qt::NoBrush);
        painter.setPen(
            QPen(filled ? m_titleColor : TBXAppearance::legibleOn(m_tintColor, screen, 3.0), 1.5));
        painter.drawRoundedRect(
            box.adjusted(2.5, 2.5, -2.5, -2.5), kCornerRadius - 1, kCornerRadius - 1);
    }
}

void TBXActionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!isEnabled())
        painter.setOpacity(0.4);
    paintButton(painter);
    if (isTransitioning() && !m_fadeFrom.isNull()) {
        painter.setOpacity(m_fade->currentValue().toReal());
        painter.drawPixmap(0, 0, m_fadeFrom);
    }
}

void TBXActionButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_tracking = true;
    touchDown();
}

void TBXActionButton::mouseMoveEvent(QMouseEvent *event)
{
    // A finger that wanders off the button lets go of it at once.
    if (m_tracking && m_down && !rect().contains(event->position().toPoint()))
        resetLook();
}

void TBXActionButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_tracking) {
        event->ignore();
        return;
    }
    m_tracking = false;
    const bool inside = rect().contains(event->position().toPoint());
    // The look is restored before the signal because the action block may delete the button;
    // nothing here may touch members after clicked().
    resetLook();
    if (inside)
        emit clicked(false);
}

void TBXActionButton::keyPressEvent(QKeyEvent *event)
{
    // Auto-repeats are passed on, so holding a key makes one press, and the click comes on
    // release.
    if (!event->isAutoRepeat()
        && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return
            || event->key() == Qt::Key_Enter)) {
        touchDown();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TBXActionButton::keyReleaseEvent(QKeyEvent *event)
{
    // m_down is required, so a key press cancelled in between, for instance by hiding the button,
    // does not click.
    if (!event->isAutoRepeat() && m_down
        && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return
            || event->key() == Qt::Key_Enter)) {
        resetLook();
        emit clicked(false);
        return;
    }
    QWidget::keyReleaseEvent(event);
}

bool TBXActionButton::event(QEvent *event)
{
    // A grab taken away mid-touch counts as a cancelled touch.
    if (event->type() == QEvent::UngrabMouse || event->type() == QEvent::TouchCancel
        || event->type() == QEvent::Hide) {
        if (m_down || m_tracking) {
            // With both flags cleared, a release that still arrives finds no press to finish and
            // emits nothing.
            m_tracking = false;
            resetLook();
        }
    }
    return QAbstractButton::event(event);
}
