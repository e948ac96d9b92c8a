/*
 * Lays out a title above wrapping text and computes the row height that text needs. Measuring and
 * placing are inverse sums over the same constants: heightForTextWidth() adds the space around the
 * text, and layoutContent() subtracts it from the content view's height. Both add the same title
 * growth, so a row given the computed height fits its text.
 */
#include "TBXTitledTextCell.h"

#include "TBXAppearance.h"
#include "TBXFonts.h"
#include "TBXTextMetrics.h"

#include <QEvent>
#include <QLabel>

#include <cmath>

namespace {
constexpr int kTextCellTitleTop = 12;
constexpr int kTextCellTitleHeight = 20;
constexpr int kTextCellTextTop = 40; // text area top; with the bottom margin: 59 points
constexpr int kTextBottom = 19;
// The class's fixedHeight must equal this sum, or measured rows no longer match the layout.
static_assert(kTextCellTextTop + kTextBottom == 59);

// Shared by the label and the height measurement, so that both wrap the text alike.
QFont textFont()
{
    return TBXFonts::systemFont(13);
}
} // namespace

TBXTitledTextCell::TBXTitledTextCell(QWidget *parent)
    : TBXTableViewCell(parent)
{
    build();
}

TBXTitledTextCell::TBXTitledTextCell(CellStyle style,
                                     const QString &reuseIdentifier,
                                     QWidget *parent)
    : TBXTableViewCell(style, reuseIdentifier, parent)
{
    build();
}

TBXTitledTextCell::~TBXTitledTextCell() = default;

void TBXTitledTextCell::build()
{
    m_titleLabel = new QLabel(contentView());
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setFont(TBXFonts::boldSystemFont(15));
    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_textView = new QLabel(contentView());
    m_textView->setTextFormat(Qt::PlainText);
    m_textView->setFont(textFont());
    m_textView->setWordWrap(true);
    m_textView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_textView->setMargin(0);
    m_textView->setIndent(0);
    m_textView->setContentsMargins(0, 0, 0, 0);
    m_textView->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setSelectionStyle(SelectionStyle::None);
    // The labels follow the content view's size, not the cell's, so its resizes are watched. Both
    // labels must exist before layoutContent() runs.
    contentView()->installEventFilter(this);
    layoutContent();
}

void TBXTitledTextCell::setTitle(const QString &title)
{
    // No new layout is needed: title growth depends on the font's height, not on the words.
    m_title = title;
    m_titleLabel->setText(title);
}

void TBXTitledTextCell::setText(const QString &text)
{
    m_text = text;
    m_textView->setText(text);
    // Tells an enclosing layout that heightForWidth() may now give another result.
    updateGeometry();
    layoutContent();
}

// What a title taller than its designed 20 points (larger text) adds.
static int tbxTitledTextTitleGrowth(const QLabel *title)
{
    return std::max(0, title->fontMetrics().height() - kTextCellTitleHeight);
}

qreal TBXTitledTextCell::heightForTextWidth(qreal textWidth) const
{
    const qreal needed = TBXTextMetrics::wrappedHeight(textFont(), m_text, textWidth);
    // Rounding up keeps a fractional last line from being cut. A wrapped height of 47.2 with a
    // 26-point title gives 48 + 59 + 6 = 113.
    return std::ceil(needed) + fixedHeight + tbxTitledTextTitleGrowth(m_titleLabel);
}

qreal TBXTitledTextCell::heightForCell() const
{
    // Uses the width set by the last layoutContent(), so the content view needs its final width
    // first.
    return heightForTextWidth(m_textView->width());
}

int TBXTitledTextCell::heightForWidth(int width) const
{
    // The content view spans the row here; the text area is inset within it.
    return int(heightForTextWidth(
        std::max(0, width - TBXAppearance::kRowInset - TBXAppearance::kRowInset)));
}

bool TBXTitledTextCell::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == contentView() && event->type() == QEvent::Resize)
        layoutContent();
    // The resize is only observed and still passes to the base class.
    return TBXTableViewCell::eventFilter(watched, event);
}

void TBXTitledTextCell::layoutContent()
{
    const QWidget *content = contentView();
    const int width
        = std::max(0, content->width() - TBXAppearance::kRowInset - TBXAppearance::kRowInset);
    const int growth = tbxTitledTextTitleGrowth(m_titleLabel);
    m_titleLabel->setGeometry(
        TBXAppearance::kRowInset, kTextCellTitleTop, width, kTextCellTitleHeight + growth);
    // A taller title pushes the text down by its growth. At height 113 with growth 6, the text
    // starts at 46 and gets 113 - 46 - 19 = 48.
    const int textTop = kTextCellTextTop + growth;
    m_textView->setGeometry(TBXAppearance::kRowInset,
                            textTop,
                            width,
                            std::max(0, content->height() - textTop - kTextBottom));
}
