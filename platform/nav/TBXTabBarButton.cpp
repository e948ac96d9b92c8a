/*
 * Paints one tab bar item and describes it to assistive technology. Image, title and badge are
 * read from the item at each paint; its changed signal refreshes the accessible name, text and
 * enabled state and asks for a repaint. The geometry builds up in one direction: the title's
 * height limits the icon, and the icon's place sets the badge's, so a change to the title font
 * moves all three.
 */
#include "TBXTabBarButton.h"

#include "TBXAccessibility.h"
#include "TBXAppearance.h"
#include "TBXKeyboard.h"
#include "TBXNavAppearance.h"
#include "TBXTabBarItem.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace {
const int kTabIconSize = 28;
const int kTitlePixelSize = 10;
const int kBadgePixelSize = 13;
// A tab reads as a page tab, selected while its page shows; an item that is
// not a tab (the side bar's extra items) reads as a button.
class TabAccessible : public TBXAccessibleButton
{
public:
    explicit TabAccessible(TBXTabBarButton *button)
        : TBXAccessibleButton(button,
                              button->isTab() ? QAccessible::PageTab : QAccessible::PushButton)
    {}

    QString text(QAccessible::Text t) const override
    {
        auto *button = static_cast<TBXTabBarButton *>(widget());
        // The badge takes the place of the base class's description only while there is one; other
        // kinds of text come from the base class.
        if (t == QAccessible::Description && !button->badgeText().isEmpty())
            return button->badgeDescription();
        return TBXAccessibleButton::text(t);
    }

protected:
    void addState(QAccessible::State &s) const override
    {
        auto *button = static_cast<TBXTabBarButton *>(widget());
        // An extra item leaves both flags unset, so it is not presented as something that can be
        // selected.
        if (!button->isTab())
            return;
        s.selectable = true;
        s.selected = button->isSelected();
    }
};

QAccessibleInterface *tabAccessible(QObject *object)
{
    return new TabAccessible(static_cast<TBXTabBarButton *>(object));
}
} // namespace

TBXTabBarButton::TBXTabBarButton(TBXTabBarItem *item, QWidget *parent, bool isTab)
    : QAbstractButton(parent)
    , m_item(item)
    , m_tab(isTab)
{
    TBXAccessibility::registerClass("TBXTabBarButton", tabAccessible);
    // The keyboard reaches it by Tab; a touch does not move focus.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    connect(item, &TBXTabBarItem::changed, this, [this] {
        // A new badge is heard ("2 unread messages") without moving focus.
        const QString description = badgeDescription();
        // The signal does not say what changed. Remembering the last description keeps a new title
        // or image from announcing the same badge again; removing the badge does count as a
        // change, since the description becomes empty.
        if (description != m_announcedBadge) {
            m_announcedBadge = description;
            TBXAccessibility::announceDescriptionChanged(this);
        }
        setAccessibleName(m_item ? m_item->title() : QString());
        setText(m_item ? m_item->title() : QString());
        setEnabled(m_item && m_item->isEnabled());
        update();
    });
    setAccessibleName(item->title());
    setText(item->title());
}

void TBXTabBarButton::setSelected(bool selected)
{
    // The bar calls this on each of its tabs for each selection. Returning early means that only
    // the tab losing the selection and the one gaining it repaint and announce.
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
    QAccessible::State changed;
    // This names the state that changed, not its new value, so it is set when deselecting too. The
    // new value is read through addState, which is why m_selected is assigned first.
    changed.selected = true;
    TBXAccessibility::announceStateChanged(this, changed);
}

void TBXTabBarButton::keyPressEvent(QKeyEvent *event)
{
    // QAbstractButton handles Space itself but not Return. click() sends the same clicked signal
    // as a tap, and does nothing while the button is disabled.
    if (TBXKeyboard::isReturnKey(event)) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

QString TBXTabBarButton::badgeText() const
{
    // The item is held by a QPointer, so a button that outlives its item reports no badge, and
    // paintEvent draws nothing.
    return m_item ? m_item->badgeValue() : QString();
}

QString TBXTabBarButton::badgeDescription() const
{
    return m_item ? m_item->badgeDescription() : QString();
}

// The label and the badge grow with the text scale up to 150 %, so that a
// five-tab bar still shows whole words; the icon gives up the room the label
// takes.
static QFont tbxTabFont(int pixelSize)
{
    QFont f = TBXNavAppearance::font(pixelSize);
    // At a text scale of 2 the factor stops at 1.5: the title goes from 10 to 15 pixels and the
    // badge from 13 to 19.5, rounded to 20.
    f.setPixelSize(qRound(pixelSize * std::min<qreal>(TBXAppearance::textScale(), 1.5)));
    return f;
}

static QFont tbxTabTitleFont()
{
    return tbxTabFont(kTitlePixelSize);
}

static int tbxTabTitleHeight()
{
    return QFontMetrics(tbxTabTitleFont()).height() + 2;
}

QRect TBXTabBarButton::iconRect() const
{
    const int textHeight = tbxTabTitleHeight();
    // In a button 49 high, a title height of 14 leaves 49 - 14 - 6 = 29, so the icon keeps its
    // full 28 and starts at (49 - 28 - 14) / 2 = 3. A title height of 20 leaves 23, and the icon
    // shrinks to that. It does not go below 12, however little room is left.
    const int iconSize = std::max(12, std::min(kTabIconSize, height() - textHeight - 6));
    const int top = qMax(2, (height() - iconSize - textHeight) / 2);
    return QRect((width() - iconSize) / 2, top, iconSize, iconSize);
}

QRect TBXTabBarButton::badgeRect() const
{
    const QString badge = badgeText();
    if (badge.isEmpty())
        return {};
    const QFontMetrics metrics(tbxTabFont(kBadgePixelSize));
    const int h = std::max(18, metrics.height() + 2);
    // The width is at least the height, so a single digit gets a circle and not a narrow upright
    // pill.
    const int w = std::max(h, metrics.horizontalAdvance(badge) + 10);
    // At the image's top right, moved in where the button's edge would
    // cut it.
    const QRect icon = iconRect();
    // In a button 64 wide, a 28-pixel icon spans 18 to 45, so the pill would start at 39. A pill
    // 30 wide would then be cut off and moves left to 64 - 30 = 34.
    const int left = std::max(0, std::min(icon.right() - 6, width() - w));
    const int top = std::max(0, icon.top() - 4);
    return QRect(left, top, std::min(w, width()), std::min(h, height()));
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
    TBXKeyboard::paintFocusRing(p, this, rect().adjusted(2, 2, -2, -2));
    QColor color = m_selected ? TBXNavAppearance::tintColor() : TBXNavAppearance::inactiveColor();
    // The same colour tints the icon and draws the title, so both fade together while the button
    // is pressed. The badge keeps its full colour.
    if (isDown())
        color.setAlphaF(0.5);
    const QRect icon = iconRect();
    const QIcon image = m_selected ? m_item->selectedImage() : m_item->image();
    p.drawPixmap(icon.topLeft(),
                 TBXNavAppearance::tintedIcon(image, icon.size(), color, devicePixelRatioF()));
    p.setFont(tbxTabTitleFont());
    p.setPen(color);
    // QRect::bottom() is the icon's last row, not the one after it, so adding 2 leaves a gap of
    // one pixel.
    const QRect titleRect(0, icon.bottom() + 2, width(), tbxTabTitleHeight());
    p.drawText(titleRect,
               Qt::AlignHCenter | Qt::AlignTop,
               p.fontMetrics().elidedText(m_item->title(), Qt::ElideRight, width() - 4));

    const QRect pill = badgeRect();
    if (!pill.isEmpty()) {
        p.setFont(tbxTabFont(kBadgePixelSize));
        p.setPen(Qt::NoPen);
        p.setBrush(TBXNavAppearance::destructiveColor());
        p.drawRoundedRect(pill, pill.height() / 2.0, pill.height() / 2.0);
        p.setPen(TBXAppearance::color(TBXAppearance::ColorRole::TextOnFill));
        p.drawText(pill, Qt::AlignCenter, badgeText());
    }
}
