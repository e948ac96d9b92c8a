/*
 * Shows a bold title that wraps beside fixed margins. heightForWidth() measures the stored title
 * and layoutContent() places the label with the same margins and insets, so the two must change
 * together. An event filter on the content view repeats the layout when its size changes.
 */
#include "TBXDetailTitleCell.h"

#include "TBXAppearance.h"
#include "TBXFonts.h"
#include "TBXTextMetrics.h"

#include <QEvent>
#include <QLabel>

#include <cmath>

namespace {
constexpr int kDetailTitleMarginTop = 10;
constexpr int kDetailTitleMarginBottom = 6;
} // namespace

TBXDetailTitleCell::TBXDetailTitleCell(QWidget *parent)
    : TBXTableViewCell(parent)
{
    build();
}

TBXDetailTitleCell::TBXDetailTitleCell(CellStyle style,
                                       const QString &reuseIdentifier,
                                       QWidget *parent)
    : TBXTableViewCell(style, reuseIdentifier, parent)
{
    build();
}

TBXDetailTitleCell::~TBXDetailTitleCell() = default;

void TBXDetailTitleCell::build()
{
    m_titleLabel = new QLabel(contentView());
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setFont(TBXFonts::boldSystemFont(17));
    m_titleLabel->setWordWrap(true);
    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setSelectionStyle(SelectionStyle::None);
    contentView()->installEventFilter(this);
    layoutContent();
}

void TBXDetailTitleCell::setTitle(const QString &title)
{
    m_title = title;
    m_titleLabel->setText(title);
    // The title decides the row's height, so the layout around the cell is told that its size
    // needs have changed.
    updateGeometry();
    layoutContent();
}

int TBXDetailTitleCell::heightForWidth(int width) const
{
    const qreal text = std::max(
        TBXTextMetrics::lineHeight(m_titleLabel->font()),
        TBXTextMetrics::wrappedHeight(m_titleLabel->font(),
                                      m_title,
                                      width - TBXAppearance::kRowInset - TBXAppearance::kRowInset));
    // A text height of 20.3 becomes 10 + 21 + 6 = 37; rounding up keeps the last line from being
    // clipped.
    return kDetailTitleMarginTop + int(std::ceil(text)) + kDetailTitleMarginBottom;
}

bool TBXDetailTitleCell::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == contentView() && event->type() == QEvent::Resize)
        layoutContent();
    return TBXTableViewCell::eventFilter(watched, event);
}

void TBXDetailTitleCell::layoutContent()
{
    const QWidget *content = contentView();
    // The clamps keep a content view smaller than its margins from giving the label a negative
    // size.
    m_titleLabel->setGeometry(
        TBXAppearance::kRowInset,
        kDetailTitleMarginTop,
        std::max(0, content->width() - TBXAppearance::kRowInset - TBXAppearance::kRowInset),
        std::max(0, content->height() - kDetailTitleMarginTop - kDetailTitleMarginBottom));
}
