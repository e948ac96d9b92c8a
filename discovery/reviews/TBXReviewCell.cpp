/*
 * Shows one review as a numbered row: stars, byline and text stacked in a column to the right of
 * the number. Each setter stores its value and passes it to a child widget; those that can change
 * the row's height also lay the row out again. layoutContent and heightForWidth work out the same
 * stack separately, so a change to a font, margin or gap has to reach both.
 */
#include "TBXReviewCell.h"

#include "TBXAppearance.h"
#include "TBXFonts.h"
#include "TBXFormatting.h"
#include "TBXLocalization.h"
#include "TBXRowLabel.h"
#include "TBXStarRatingView.h"
#include "TBXTextMetrics.h"

#include <QEvent>
#include <QLabel>

#include <cmath>

namespace {
constexpr int kReviewMarginTop = 10;
constexpr int kReviewMarginBottom = 10;
constexpr int kIndexWidth = 28;
constexpr int kReviewLineGap = 4;

} // namespace

TBXReviewCell::TBXReviewCell(QWidget *parent)
    : TBXTableViewCell(parent)
{
    build();
}

TBXReviewCell::TBXReviewCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent)
    : TBXTableViewCell(style, reuseIdentifier, parent)
{
    build();
}

TBXReviewCell::~TBXReviewCell() = default;

void TBXReviewCell::build()
{
    QWidget *content = contentView();
    m_indexLabel = TBXRowLabel::create(
        content, TBXFonts::boldSystemFont(15), TBXAppearance::ColorRole::PrimaryText, false);
    m_starView = new TBXStarRatingView(content);
    m_starView->setFont(TBXFonts::systemFont(13));
    m_authorDateLabel = TBXRowLabel::create(
        content, TBXFonts::systemFont(12), TBXAppearance::ColorRole::SecondaryText, true);
    m_reviewLabel = TBXRowLabel::create(
        content, TBXFonts::systemFont(14), TBXAppearance::ColorRole::PrimaryText, true);
    setSelectionStyle(SelectionStyle::None);
    // The children are placed by hand, with no Qt layout behind them, so a resize of the content
    // view has to be caught to place them again.
    content->installEventFilter(this);
    layoutContent();
}

// Needs no new layout: the number's column is sized from a fixed sample, not from the number
// shown.
void TBXReviewCell::setIndex(uint index)
{
    m_index = index;
    m_indexLabel->setText(QStringLiteral("%1.").arg(index));
}

void TBXReviewCell::setStarRating(float starRating)
{
    m_starRating = starRating;
    m_starView->setRating(starRating);
}

void TBXReviewCell::setAuthor(const QString &author)
{
    m_author = author;
    updateAuthorDateLabel();
}

void TBXReviewCell::setDate(const QDateTime &date)
{
    m_date = date;
    updateAuthorDateLabel();
}

// updateGeometry tells an enclosing layout that the wanted height may have changed; layoutContent
// then places the labels within the present size.
void TBXReviewCell::setText(const QString &text)
{
    m_text = text;
    m_reviewLabel->setText(text);
    updateGeometry();
    layoutContent();
}

void TBXReviewCell::updateAuthorDateLabel()
{
    const QString date = TBXFormatting::calendarDayText(m_date);
    // Both values go in with one arg call, so a "%2" inside an author's name is not taken for the
    // place of the date.
    m_authorDateLabel->setText(TBXTr("reviews", "by %1 — %2").arg(m_author, date));
    updateGeometry();
    layoutContent();
}

// kIndexWidth is the lower bound: a sample measuring 22.3 gives 23 + 4 = 27, so 28 is used, while
// 30.2 gives 31 + 4 = 35.
int TBXReviewCell::indexWidth() const
{
    // Room for a two-digit number at the current text size.
    return std::max(
        kIndexWidth,
        int(std::ceil(TBXTextMetrics::lineWidth(m_indexLabel->font(), QStringLiteral("00.")))) + 4);
}

int TBXReviewCell::textLeft() const
{
    return TBXAppearance::kRowInset + indexWidth();
}

int TBXReviewCell::heightForWidth(int width) const
{
    const qreal textWidth = std::max(0, width - textLeft() - TBXAppearance::kRowInset);
    const qreal stars = TBXTextMetrics::lineHeight(m_starView->font());
    // The byline counts for at least one line, even when its text measures less; layoutContent
    // does the same.
    const qreal byline
        = std::max(TBXTextMetrics::lineHeight(m_authorDateLabel->font()),
                   TBXTextMetrics::wrappedHeight(
                       m_authorDateLabel->font(), m_authorDateLabel->text(), textWidth));
    const qreal review = TBXTextMetrics::wrappedHeight(m_reviewLabel->font(), m_text, textWidth);
    // The second gap counts only when there is review text. With stars 16, byline 15 and review 34
    // high, the row is 10 + 16 + 4 + 15 + 4 + 34 + 10 = 93; without a review it is 55.
    return kReviewMarginTop + int(std::ceil(stars)) + kReviewLineGap + int(std::ceil(byline))
           + (review > 0 ? kReviewLineGap + int(std::ceil(review)) : 0) + kReviewMarginBottom;
}

QString TBXReviewCell::accessibilityText() const
{
    QStringList parts;
    // The rating is raised to zero before rounding, so a negative one reads as 0; lround takes
    // halves away from zero, so 3.5 reads as 4.
    parts << m_indexLabel->text()
          << TBXTr("reviews", "%1 of 5 stars").arg(int(std::lround(std::max(0.f, m_starRating))))
          << m_authorDateLabel->text();
    if (!m_text.isEmpty())
        parts << m_text;
    return parts.join(QStringLiteral(", "));
}

bool TBXReviewCell::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == contentView() && event->type() == QEvent::Resize)
        layoutContent();
    // The event is passed on after the layout, so the base class still sees it.
    return TBXTableViewCell::eventFilter(watched, event);
}

void TBXReviewCell::layoutContent()
{
    // The labels wrap at their own current width after every layout pass.
    const int width = contentView()->width();
    const int left = textLeft();
    const int textWidth = std::max(0, width - left - TBXAppearance::kRowInset);
    int y = kReviewMarginTop;
    const int stars = int(std::ceil(TBXTextMetrics::lineHeight(m_starView->font())));
    m_indexLabel->setGeometry(TBXAppearance::kRowInset, y, indexWidth(), stars + 2);
    m_starView->setGeometry(left, y, textWidth, stars);
    y += stars + kReviewLineGap;
    const int byline = int(
        std::ceil(std::max(TBXTextMetrics::lineHeight(m_authorDateLabel->font()),
                           TBXTextMetrics::wrappedHeight(
                               m_authorDateLabel->font(), m_authorDateLabel->text(), textWidth))));
    m_authorDateLabel->setGeometry(left, y, textWidth, byline);
    y += byline + kReviewLineGap;
    // The review takes whatever height is left, so it shows in full only if the row got the height
    // from heightForWidth. The lower bound of 0 covers a content view that is still too small, as
    // it can be during build.
    m_reviewLabel->setGeometry(
        left, y, textWidth, std::max(0, contentView()->height() - y - kReviewMarginBottom));
}
