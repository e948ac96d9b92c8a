#include "TBXTabBarButton.h"

#include "TBXNavAppearance.h"
#include "TBXTabBarItem.h"

#include <QPainter>

namespace {
const int kIconSize = 28;
const int kTitlePixelSize = 10;
} // namespace

TBXTabBarButton::TBXTabBarButton(TBXTabBarItem *item, QWidget *parent)
    : QAbstractButton(parent)
    , m_item(item)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    connect(item, &TBXTabBarItem::changed, this, [this] {
        setAccessibleName(m_item ? m_item->title() : QString());
        setEnabled(m_item && m_item->isEnabled());
        update();
    });
    setAccessibleName(item->title());
}

void TBXTabBarButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QString TBXTabBarButton::badgeText() const
{
    return m_item ? m_item->badgeValue() : QString();
}

QRect TBXTabBarButton::iconRect() const
{
    const int textHeight = kTitlePixelSize + 4;
    const int top = qMax(2, (height() - kIconSize - textHeight) / 2);
    return QRect((width() - kIconSize) / 2, top, kIconSize, kIconSize);
}

QSize TBXTabBarButton::sizeHint() const
{
    return QSize(64, 49);
}

void TBXTabBarButton::paintEvent(QPaintEvent *)
{
    if (!m_item)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QColor color = m_selected ? TBXNavAppearance::tintColor() : TBXNavAppearance::inactiveColor();
    if (isDown())
        color.setAlphaF(0.5);
    const QRect icon = iconRect();
    const QIcon image = m_selected ? m_item->selectedImage() : m_item->image();
    p.drawPixmap(icon.topLeft(),
                 TBXNavAppearance::tintedIcon(image, icon.size(), color, devicePixelRatioF()));
    p.setFont(TBXNavAppearance::font(kTitlePixelSize));
    p.setPen(color);
    const QRect titleRect(0, icon.bottom() + 2, width(), kTitlePixelSize + 4);
    p.drawText(titleRect,
               Qt::AlignHCenter | Qt::AlignTop,
               p.fontMetrics().elidedText(m_item->title(), Qt::ElideRight, width() - 4));

    const QString badge = m_item->badgeValue();
    if (!badge.isEmpty()) {
        QFont f = TBXNavAppearance::font(13);
        p.setFont(f);
        const int textWidth = p.fontMetrics().horizontalAdvance(badge);
        const int h = 18;
        const int w = qMax(h, textWidth + 10);
        const QRectF pill(icon.right() - 6, icon.top() - 4, w, h);
        p.setPen(Qt::NoPen);
        p.setBrush(TBXNavAppearance::destructiveColor());
        p.drawRoundedRect(pill, h / 2.0, h / 2.0);
        p.setPen(Qt::white);
        p.drawText(pill, Qt::AlignCenter, badge);
    }
}
