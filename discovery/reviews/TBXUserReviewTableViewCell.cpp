/*
 * Shows one of the member's own reviews: the cover at the left, title, author, stars and date
 * beside it, and the review text across the full width below. The setters clean and store the
 * texts, then call layoutContent. Both layoutContent and heightForWidth take their numbers from
 * metricsForWidth, so the placed labels and the reported height follow the same rules. The cover's
 * width is an input too: when it changes, the text column moves and wraps anew.
 */
#include "TBXUserReviewTableViewCell.h"

#include "TBXAppearance.h"
#include "TBXCoverImageView.h"
#include "TBXFonts.h"
#include "TBXFormatting.h"
#include "TBXLocalization.h"
#include "TBXRowLabel.h"
#include "TBXStarRatingControl.h"
#include "TBXStarRatingView.h"
#include "TBXTextMetrics.h"
#include "TBXTransform.h"

#include <QEvent>
#include <QLabel>

#include <cmath>

namespace {
constexpr int kTop = 10;
constexpr int kBottom = 12;
constexpr qreal kCoverWidth = 55;
constexpr int kCoverHeight = 80;
constexpr int kUserReviewCoverGap = 12;
constexpr int kUserReviewLineGap = 3;
constexpr int kReviewGap = 10;
constexpr int kRatingSpacing = 8;

QColor secondaryTextColor()
{
    return TBXAppearance::color(TBXAppearance::ColorRole::SecondaryText);
}

QLabel *makeUserReviewLabel(QWidget *parent, const QFont &font, const QColor &color)
{
    return TBXRowLabel::create(parent, font, color, true);
}

} // namespace

TBXUserReviewTableViewCell::TBXUserReviewTableViewCell(QWidget *parent)
    : TBXTableViewCell(parent)
{
    build();
}

TBXUserReviewTableViewCell::TBXUserReviewTableViewCell(CellStyle style,
                                                       const QString &reuseIdentifier,
                                                       QWidget *parent)
    : TBXTableViewCell(style, reuseIdentifier, parent)
{
    build();
}

TBXUserReviewTableViewCell::~TBXUserReviewTableViewCell() = default;

void TBXUserReviewTableViewCell::build()
{
    QWidget *content = contentView();
    m_coverView = new TBXCoverImageView(content);
    m_coverView->setWidthConstraint(kCoverWidth);
    m_coverView->setGeometry(TBXAppearance::kRowInset, kTop, int(kCoverWidth), kCoverHeight);
    m_titleLabel = makeUserReviewLabel(content,
                                       TBXFonts::boldSystemFont(15),
                                       TBXAppearance::color(TBXAppearance::ColorRole::PrimaryText));
    m_authorLabel = makeUserReviewLabel(content, TBXFonts::systemFont(13), secondaryTextColor());
    m_starView = new TBXStarRatingView(content);
    m_starView->setFont(TBXFonts::systemFont(15));
    m_dateLabel = makeUserReviewLabel(content, TBXFonts::systemFont(12), secondaryTextColor());
    // The label is created with wrapping on; the date has to stay on the single line it shares
    // with the stars.
    m_dateLabel->setWordWrap(false);
    m_reviewLabel
        = makeUserReviewLabel(content,
                              TBXFonts::systemFont(14),
                              TBXAppearance::color(TBXAppearance::ColorRole::PrimaryText));
    setSelectionStyle(SelectionStyle::None);
    setSeparatorInset(QMargins(TBXAppearance::kRowInset, 0, 0, 0));
    content->installEventFilter(this);
    // A new cover width shifts the text column, so the row is laid out again. The connection is
    // made after all the labels exist, because layoutContent uses them; the width set at the top
    // of build therefore does not trigger it.
    connect(m_coverView,
            &TBXCoverImageView::widthConstraintChanged,
            this,
            &TBXUserReviewTableViewCell::layoutContent);
    layoutContent();
}

void TBXUserReviewTableViewCell::setTitle(const QString &title)
{
    m_title = TBXTransform::stringByTrimmingWhitespace(title);
    m_titleLabel->setText(m_title);
    layoutContent();
}

// Trimmed first, then reformatted. m_author holds the result, which is also what metricsForWidth
// measures and accessibilityText reads.
void TBXUserReviewTableViewCell::setAuthor(const QString &author)
{
    m_author = TBXTransform::stringByReformattingAuthorString(
        TBXTransform::stringByTrimmingWhitespace(author));
    m_authorLabel->setText(m_author);
    layoutContent();
}

void TBXUserReviewTableViewCell::setStarRating(float starRating)
{
    m_starRating = starRating;
    m_starView->setRating(starRating);
    // The date sits directly to the right of the stars, whose width is taken from their size hint,
    // so it is placed again after a change of rating.
    layoutContent();
}

void TBXUserReviewTableViewCell::setDate(const QDateTime &date)
{
    m_date = date;
    m_dateLabel->setText(TBXFormatting::calendarDayText(date));
    layoutContent();
}

// m_review keeps the text as given and only the label gets the trimmed one. Measuring and reading
// aloud use the label, so a review of nothing but spaces counts as empty.
void TBXUserReviewTableViewCell::setReview(const QString &review)
{
    m_review = review;
    m_reviewLabel->setText(TBXTransform::stringByTrimmingWhitespace(review));
    layoutContent();
}

// Passes the title and author on as given, not in the cleaned form of the labels. A change of
// cover width comes back through widthConstraintChanged.
void TBXUserReviewTableViewCell::setCoverWithURL(const QUrl &url,
                                                 const QString &title,
                                                 const QString &author)
{
    m_coverView->setCoverWithURL(url, title, author);
}

QString TBXUserReviewTableViewCell::accessibilityText() const
{
    QStringList parts;
    if (!m_title.isEmpty())
        parts << m_title;
    if (!m_author.isEmpty())
        parts << m_author;
    // Rounded and then held within 0 to 5 before the conversion to unsigned, where a negative
    // value would turn into a huge one: 4.6 becomes 5, -1 becomes 0 and 7 becomes 5.
    const int stars = int(std::clamp(std::round(double(m_starRating)), 0.0, 5.0));
    parts << TBXStarRatingControl::accessibleValueText(unsigned(stars));
    if (!m_dateLabel->text().isEmpty())
        parts << m_dateLabel->text();
    if (!m_reviewLabel->text().isEmpty())
        parts << m_reviewLabel->text();
    return parts.join(QStringLiteral(", "));
}

void TBXUserReviewTableViewCell::prepareForReuse()
{
    TBXTableViewCell::prepareForReuse();
    // Puts back the default width, so the row's next review does not start with the text column of
    // the previous cover.
    m_coverView->setWidthConstraint(kCoverWidth);
}

// Computes the geometry for a given width without touching any widget, so heightForWidth can ask
// about widths the row does not have. Heights are rounded up here, so the int casts in
// layoutContent cut nothing off.
TBXUserReviewTableViewCell::Metrics TBXUserReviewTableViewCell::metricsForWidth(qreal width) const
{
    Metrics m{};
    // With an inset of 16 and a cover of 55 the text starts at 16 + 55 + 12 = 83; a row 320 wide
    // then leaves 320 - 83 - 16 = 221 for it.
    m.textLeft = TBXAppearance::kRowInset + std::ceil(m_coverView->widthConstraint())
                 + kUserReviewCoverGap;
    m.textWidth = std::max<qreal>(0, width - m.textLeft - TBXAppearance::kRowInset);
    m.titleHeight
        = std::ceil(TBXTextMetrics::wrappedHeight(m_titleLabel->font(), m_title, m.textWidth, 3));
    m.authorHeight
        = std::ceil(TBXTextMetrics::wrappedHeight(m_authorLabel->font(), m_author, m.textWidth, 2));
    m.ratingHeight = std::ceil(TBXTextMetrics::lineHeight(m_starView->font()));
    const qreal columnBottom = kTop + m.titleHeight + kUserReviewLineGap + m.authorHeight
                               + kUserReviewLineGap + m.ratingHeight;
    // The review starts below whichever ends lower, the text column or the cover. Title 18, author
    // 16 and rating 18 end at 10 + 18 + 3 + 16 + 3 + 18 = 68, so the cover's 90 decides and the
    // review starts at 100; a title of 54 moves the column's end to 104 and the review to 114.
    m.reviewTop = std::max<qreal>(columnBottom, kTop + kCoverHeight) + kReviewGap;
    m.reviewWidth = std::max<qreal>(0, width - 2 * TBXAppearance::kRowInset);
    m.reviewHeight = std::ceil(
        TBXTextMetrics::wrappedHeight(m_reviewLabel->font(), m_reviewLabel->text(), m.reviewWidth));
    return m;
}

int TBXUserReviewTableViewCell::heightForWidth(int width) const
{
    const Metrics m = metricsForWidth(width);
    // Without review text the gap already contained in reviewTop is taken off again. From a
    // reviewTop of 100 the row is 90 + 12 = 102 high, and with a review of 34 it is 134 + 12 =
    // 146.
    const qreal bottom
        = m.reviewHeight > 0 ? m.reviewTop + m.reviewHeight : m.reviewTop - kReviewGap;
    return int(std::ceil(bottom + kBottom));
}

bool TBXUserReviewTableViewCell::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == contentView() && event->type() == QEvent::Resize)
        layoutContent();
    return TBXTableViewCell::eventFilter(watched, event);
}

// Stacks the labels at the positions that metricsForWidth implies; the line gaps added to y here
// have to match those in its columnBottom, or the review would overlap the column or drift from
// it.
void TBXUserReviewTableViewCell::layoutContent()
{
    const QWidget *content = contentView();
    const Metrics m = metricsForWidth(content->width());
    m_coverView->setGeometry(TBXAppearance::kRowInset,
                             kTop,
                             int(std::ceil(m_coverView->widthConstraint())),
                             kCoverHeight);
    const int left = int(m.textLeft);
    const int width = int(m.textWidth);
    int y = kTop;
    // Each label wraps at its own width.
    m_titleLabel->setGeometry(left, y, width, int(m.titleHeight));
    y += int(m.titleHeight) + kUserReviewLineGap;
    m_authorLabel->setGeometry(left, y, width, int(m.authorHeight));
    y += int(m.authorHeight) + kUserReviewLineGap;
    const int starWidth = m_starView->sizeHint().width();
    m_starView->setGeometry(left, y, starWidth, int(m.ratingHeight));
    // The date gets what the stars leave of the text column, down to a width of 0 in a narrow row.
    m_dateLabel->setGeometry(left + starWidth + kRatingSpacing,
                             y,
                             std::max(0, width - starWidth - kRatingSpacing),
                             int(m.ratingHeight));
    m_reviewLabel->setGeometry(
        TBXAppearance::kRowInset, int(m.reviewTop), int(m.reviewWidth), int(m.reviewHeight));
    // Set on each pass, so the label returns when a later review has text.
    m_reviewLabel->setVisible(m.reviewHeight > 0);
}
