/*
 * Lays out a message's title and date, stacked at the left, with a delete button at the right when
 * it is not hidden. The arithmetic sits in layoutFor, which either measures or places, so the
 * height reported by heightForWidth and the geometry set on screen cannot drift apart. Text
 * changes and resizes place the children again at the content view's width.
 */
#include "TBXMessageDetailHeaderCell.h"

#include "TBXLocalization.h"

#include "TBXAppearance.h"
#include "TBXPalette.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kMargin = 15;
constexpr int kSpacing = 4;
constexpr int kButtonGap = 10;
} // namespace

TBXMessageDetailHeaderCell::TBXMessageDetailHeaderCell(QWidget *parent)
    : TBXTableViewCell(CellStyle::Default, QString(), parent)
    , m_titleLabel(new QLabel(contentView()))
    , m_dateLabel(new QLabel(contentView()))
    , m_deleteButton(new QPushButton(TBXTr("inbox", "Delete"), contentView()))
{
    setSelectionStyle(SelectionStyle::None);
    for (QLabel *label : {m_titleLabel, m_dateLabel}) {
        // Markup in a subject is shown as typed instead of being rendered as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    m_titleLabel->setFont(TBXAppearance::font(18, true));
    m_dateLabel->setFont(TBXAppearance::font(13));
    TBXAppearance::setTextColor(m_dateLabel, TBXAppearance::ColorRole::DetailText);
    m_deleteButton->setFlat(true);
    m_deleteButton->setCursor(Qt::PointingHandCursor);
    m_deleteButton->setFont(TBXAppearance::font(16));
    // Changing a copy of the palette keeps the button's other colours.
    QPalette red = m_deleteButton->palette();
    red.setColor(QPalette::ButtonText, TBXPalette::tbx_lipstickRed());
    m_deleteButton->setPalette(red);
    m_deleteButton->setAccessibleName(m_deleteButton->text());
}

void TBXMessageDetailHeaderCell::setTitle(const QString &title)
{
    m_title = title;
    m_titleLabel->setText(title);
    // A title that wraps to more lines pushes the date down, so both are placed again.
    layoutFor(contentView()->width(), true);
}

void TBXMessageDetailHeaderCell::setDate(const QString &date)
{
    m_date = date;
    m_dateLabel->setText(date);
    layoutFor(contentView()->width(), true);
}

int TBXMessageDetailHeaderCell::heightForWidth(int width) const
{
    return layoutFor(width, false);
}

void TBXMessageDetailHeaderCell::resizeEvent(QResizeEvent *event)
{
    TBXTableViewCell::resizeEvent(event);
    layoutFor(contentView()->width(), true);
}

// Returns the height for the width and moves the children only when apply is true. It can be const
// because the children are reached through pointers.
int TBXMessageDetailHeaderCell::layoutFor(int width, bool apply) const
{
    // isHidden() reads the button's own state, so a button due to be shown counts even before its
    // parents are on screen.
    const bool button = !m_deleteButton->isHidden();
    const int buttonWidth = button ? m_deleteButton->sizeHint().width() : 0;
    // At width 400 with an 80 wide button, the text gets 400 - 30 - 90 = 280. The floor of 40
    // keeps the width positive in very narrow cells.
    const int textWidth
        = std::max(40, width - 2 * kMargin - (button ? buttonWidth + kButtonGap : 0));
    const int titleHeight = m_titleLabel->heightForWidth(textWidth);
    const int dateHeight = m_dateLabel->heightForWidth(textWidth);
    const int height = kMargin + titleHeight + kSpacing + dateHeight + kMargin;
    if (apply) {
        m_titleLabel->setGeometry(kMargin, kMargin, textWidth, titleHeight);
        m_dateLabel->setGeometry(kMargin, kMargin + titleHeight + kSpacing, textWidth, dateHeight);
        if (button) {
            const QSize hint = m_deleteButton->sizeHint();
            // Continuing that example, the button starts at 400 - 15 - 80 = 305, 10 past the
            // text's end at 295.
            m_deleteButton->setGeometry(width - kMargin - hint.width(),
                                        (height - hint.height()) / 2,
                                        hint.width(),
                                        hint.height());
        }
    }
    return height;
}
