/*
 * Lays out a book as a cover with its title and author below, and cuts the texts to the width
 * there is. The setters keep the full texts in members and run the layout, which writes the
 * shortened forms into the labels. A resize runs the same layout again from the full texts, so a
 * wider cell gets back words that were cut before.
 */
#include "TBXFeaturedItemCell.h"

#include "TBXAppearance.h"
#include "TBXCoverImageView.h"
#include "TBXFonts.h"
#include "TBXGenericListItem.h"
#include "TBXRowLabel.h"
#include "TBXTextMetrics.h"
#include "TBXTransform.h"

#include <QLabel>

#include <cmath>

namespace {
constexpr int kCoverLeft = 10;
constexpr int kCoverTop = 4;
constexpr int kGap = 4;

} // namespace

TBXFeaturedItemCell::TBXFeaturedItemCell(QWidget *parent)
    : TBXCollectionTableViewCell(parent)
{
    m_coverView = new TBXCoverImageView(this);
    m_coverView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_titleLabel = TBXRowLabel::create(
        this, TBXFonts::boldSystemFont(12), TBXAppearance::ColorRole::PrimaryText);
    m_titleLabel->setWordWrap(true);
    m_authorLabel
        = TBXRowLabel::create(this, TBXFonts::systemFont(11), TBXAppearance::ColorRole::DetailText);
    layoutParts();
}

TBXFeaturedItemCell::~TBXFeaturedItemCell() = default;

void TBXFeaturedItemCell::setTitle(const QString &title)
{
    m_title = TBXTransform::stringByTrimmingWhitespace(title);
    m_titleLabel->setText(m_title);
    updateAccessibleName();
    layoutParts();
}

void TBXFeaturedItemCell::setAuthor(const QString &author)
{
    m_author = TBXTransform::stringByReformattingAuthorString(
        TBXTransform::stringByTrimmingWhitespace(author));
    updateAccessibleName();
    layoutParts();
}

void TBXFeaturedItemCell::setCover(std::shared_ptr<const TBXGenericListItem> cover)
{
    // The cell holds the shared record; the view is handed only a plain pointer to it.
    m_cover = std::move(cover);
    m_coverView->setGenericItem(m_cover.get());
}

int TBXFeaturedItemCell::contentHeight()
{
    // Two lines are counted even for a one-line title, so the height depends on the text size and
    // not on the book.
    const qreal title = 2 * TBXTextMetrics::lineHeight(TBXFonts::boldSystemFont(12));
    const qreal author = TBXTextMetrics::lineHeight(TBXFonts::systemFont(11));
    return kCoverTop + coverHeight + kGap + int(std::ceil(title)) + 1 + int(std::ceil(author))
           + kGap;
}

void TBXFeaturedItemCell::resizeEvent(QResizeEvent *event)
{
    TBXCollectionTableViewCell::resizeEvent(event);
    layoutParts();
}

void TBXFeaturedItemCell::layoutParts()
{
    // A width of 85 leaves 75, the cover's own width; a cell narrower than the left margin gives
    // 0, not a negative width.
    const int textWidth = std::max(0, width() - kCoverLeft);
    m_coverView->setGeometry(kCoverLeft, kCoverTop, coverWidth, coverHeight);
    // The texts start at 4 + 110 + 4 = 118.
    int y = kCoverTop + coverHeight + kGap;
    // The title wraps at the label's own width, on at most two lines.
    const int titleHeight = int(
        std::ceil(TBXTextMetrics::wrappedHeight(m_titleLabel->font(), m_title, textWidth, 2)));
    m_titleLabel->setGeometry(kCoverLeft, y, textWidth, titleHeight);
    // A word too long for the cover's width, or a third line, ends in "...".
    m_titleLabel->setText(
        TBXTextMetrics::elidedToLines(m_titleLabel->font(), m_title, textWidth, 2));
    y += titleHeight + 1;
    const int authorHeight = int(std::ceil(TBXTextMetrics::lineHeight(m_authorLabel->font())));
    m_authorLabel->setGeometry(kCoverLeft, y, textWidth, authorHeight);
    m_authorLabel->setText(
        m_authorLabel->fontMetrics().elidedText(m_author, Qt::ElideRight, textWidth));
}

void TBXFeaturedItemCell::updateAccessibleName()
{
    // Both texts go into one arg() call, so a "%1" or "%2" inside a title is not taken for a place
    // to fill.
    setAccessibleName(m_author.isEmpty() ? m_title
                                         : QStringLiteral("%1, %2").arg(m_title, m_author));
}
