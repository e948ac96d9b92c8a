/*
 * Draws an inbox row from three texts and a read state, placing everything by hand instead of with
 * a Qt layout. The setters store the full text and call layoutLabels(), which cuts it to the
 * present width, so each resize starts again from the uncut text. The accessible name is also
 * built from the stored values and is therefore not shortened. The marker has its own path:
 * setUnread() switches it at once or starts a fade held in m_fade, and stopFade() has to end that
 * fade before the cell shows another message.
 */
#include "TBXMessageCell.h"

#include "TBXLocalization.h"

#include "TBXAppearance.h"
#include "TBXPalette.h"
#include "TBXTextMetrics.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPauseAnimation>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>

#include <algorithm>

namespace {
// The text starts here; the marker sits centred in the space to its left.
constexpr int kLeft = 28;
constexpr int kRight = 12;
constexpr int kTop = 8;

QPixmap markerPixmap(qreal ratio)
{
    const int side = TBXMessageCell::kMarkerSize;
    // At a ratio of 2 this holds 24 by 24 pixels, while the painter still works in 12 by 12 units.
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new QPixmap has undefined content, which would show around the dot.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The brand blue, lightened on the dark appearance to stand out 3:1.
    painter.setBrush(TBXAppearance::onScreen(TBXPalette::tbx_cobaltBlue(), 3.0));
    painter.drawRoundedRect(QRectF(0, 0, side, side), side / 2.0, side / 2.0);
    return pixmap;
}

// Texts from the server are shown as they are, never as markup.
QLabel *plainLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

// m_opacity gets m_unreadView as its parent, so m_unreadView must stay declared before it: members
// are initialised in the order of their declaration.
TBXMessageCell::TBXMessageCell(const QString &reuseIdentifier, QWidget *parent)
    : TBXTableViewCell(CellStyle::Default, reuseIdentifier, parent)
    , m_titleLabel(plainLabel(contentView()))
    , m_dateLabel(plainLabel(contentView()))
    , m_textView(plainLabel(contentView()))
    , m_unreadView(new QLabel(contentView()))
    , m_opacity(new QGraphicsOpacityEffect(m_unreadView))
{
    m_titleLabel->setFont(TBXAppearance::font(16, true));
    m_dateLabel->setFont(TBXAppearance::font(13));
    m_dateLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_textView->setFont(TBXAppearance::font(14));
    m_textView->setWordWrap(true);
    m_textView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (QLabel *grey : {m_dateLabel, m_textView})
        TBXAppearance::setTextColor(grey, TBXAppearance::ColorRole::DetailText);
    m_unreadView->setFixedSize(kMarkerSize, kMarkerSize);
    // The colour is fixed in the picture, so a change of appearance needs a newly drawn one.
    TBXAppearance::follow(m_unreadView,
                          [this] { m_unreadView->setPixmap(markerPixmap(devicePixelRatioF())); });
    m_opacity->setOpacity(1.0);
    m_unreadView->setGraphicsEffect(m_opacity);
    m_unreadView->hide();
    layoutLabels();
}

void TBXMessageCell::setTitle(const QString &title)
{
    m_title = title;
    m_titleLabel->setText(title);
    layoutLabels();
    updateAccessibleName();
}

void TBXMessageCell::setDate(const QString &date)
{
    m_date = date;
    m_dateLabel->setText(date);
    layoutLabels();
    updateAccessibleName();
}

void TBXMessageCell::setContents(const QString &contents)
{
    // The body is not part of accessibilityText(), so the accessible name needs no update here.
    m_contents = contents;
    // Two lines of the body: line breaks of the message become spaces.
    layoutLabels();
}

void TBXMessageCell::setUnread(bool unread, bool animated)
{
    // Changes at once, so unread() is already false while the marker still fades.
    m_unread = unread;
    updateAccessibleName();
    if (unread || !animated) {
        stopFade();
        m_unreadView->setVisible(unread);
        return;
    }
    // Nothing to fade when the marker is hidden, and a fade under way is not started again.
    if (!m_unreadView->isVisibleTo(this) || m_fade)
        return;
    auto *group = new QSequentialAnimationGroup(this);
    group->addPause(100);
    auto *fade = new QPropertyAnimation(m_opacity, "opacity", group);
    fade->setDuration(250);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setEasingCurve(QEasingCurve::InQuad);
    group->addAnimation(fade);
    // Hidden first and then made opaque, so the marker does not flash at the end.
    connect(group, &QAbstractAnimation::finished, this, [this] {
        m_unreadView->hide();
        m_opacity->setOpacity(1.0);
    });
    // DeleteWhenStopped deletes the group after its end, and the QPointer then becomes null, which
    // lets a later fade start.
    m_fade = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

bool TBXMessageCell::isFading() const
{
    // A stopped group can exist for a moment before it is deleted, so the pointer alone does not
    // tell.
    return m_fade && m_fade->state() == QAbstractAnimation::Running;
}

qreal TBXMessageCell::markerOpacity() const
{
    return m_opacity->opacity();
}

void TBXMessageCell::stopFade()
{
    if (m_fade) {
        // Disconnected first, so that the handler cannot hide a marker that setUnread() is about
        // to show.
        m_fade->disconnect(this);
        m_fade->stop();
    }
    // A fade stopped halfway would otherwise leave the marker pale.
    m_opacity->setOpacity(1.0);
}

void TBXMessageCell::prepareForReuse()
{
    TBXTableViewCell::prepareForReuse();
    // A fade left running would hide the marker of the next message shown in this cell.
    stopFade();
    m_unread = false;
    m_unreadView->hide();
}

QString TBXMessageCell::accessibilityText() const
{
    QStringList parts{m_title, m_date};
    if (m_unread)
        parts << TBXTr("inbox", "unread");
    // Empty parts would leave stray commas: the title "News" without a date, unread, reads "News,
    // unread".
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

void TBXMessageCell::updateAccessibleName()
{
    setAccessibleName(accessibilityText());
}

void TBXMessageCell::resizeEvent(QResizeEvent *event)
{
    TBXTableViewCell::resizeEvent(event);
    // Runs after the base class has handled the new size, because it reads the rect of
    // contentView().
    layoutLabels();
}

int TBXMessageCell::heightForWidth(int) const
{
    // The width does not matter, as two body lines are always reserved. A title height of 20 and a
    // line spacing of 17 give 8 + 20 + 2 + 34 + 6 = 70; 30 and 26 give 98.
    const int text = kTop + m_titleLabel->fontMetrics().height() + 2
                     + 2 * m_textView->fontMetrics().lineSpacing() + 6;
    return std::max(kRowHeight, text);
}

void TBXMessageCell::layoutLabels()
{
    const QRect area = contentView()->rect();
    const int width = area.width();
    // Measures the stored date, not the label's text, which may be cut already. In a row 360 wide,
    // a date 50 wide gets min(120, 52) = 52, starts at 296 and leaves 260 for the title.
    const int dateWidth
        = std::min(width / 3, m_dateLabel->fontMetrics().horizontalAdvance(m_date) + 2);
    const int titleHeight = m_titleLabel->fontMetrics().height();
    const int right = width - kRight;
    m_dateLabel->setGeometry(right - dateWidth, kTop, dateWidth, titleHeight);
    // A date wider than its third of the row (large text) ends in "...".
    m_dateLabel->setText(m_dateLabel->fontMetrics().elidedText(m_date, Qt::ElideRight, dateWidth));
    m_titleLabel->setGeometry(kLeft, kTop, std::max(0, right - dateWidth - 8 - kLeft), titleHeight);
    m_titleLabel->setText(
        m_titleLabel->fontMetrics().elidedText(m_title, Qt::ElideRight, m_titleLabel->width()));
    const int textTop = kTop + titleHeight + 2;
    const int lines = 2;
    // Two lines of the body: line breaks of the message become spaces.
    const QString body
        = QString(m_contents).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
    const QString preview = TBXTextMetrics::elidedToLines(
        m_textView->font(), body, std::max(0, right - kLeft), lines);
    if (m_textView->text() != preview)
        m_textView->setText(preview);
    // The height stops at two lines, or 4 above the bottom edge if that comes first, and does not
    // go below 0 in a very low row.
    m_textView->setGeometry(kLeft,
                            textTop,
                            std::max(0, right - kLeft),
                            std::min(lines * m_textView->fontMetrics().lineSpacing(),
                                     std::max(0, area.height() - textTop - 4)));
    // Centred on the title line: with a title height of 20 the marker is at x = 8, y = 12.
    m_unreadView->move((kLeft - kMarkerSize) / 2, kTop + (titleHeight - kMarkerSize) / 2);
}
