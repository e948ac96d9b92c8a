/*
 * Shows the heading of the reviews: a title of at most two lines, a line with the stars and the
 * number of ratings or a "no ratings" text, and a button below. The setters keep the whole texts
 * in members, and layoutContent writes shortened copies into the labels, so measuring and reading
 * aloud start from the members and not from the labels. heightForWidth adds up the same rows that
 * layoutContent places, and the two have to stay in step.
 */
#include "TBXReviewsTopCell.h"

#include "TBXActionButton.h"
#include "TBXAppearance.h"
#include "TBXFonts.h"
#include "TBXLocalization.h"
#include "TBXPalette.h"
#include "TBXRowLabel.h"
#include "TBXStarRatingView.h"
#include "TBXTextMetrics.h"
#include "TBXTransform.h"

#include <QEvent>
#include <QLabel>

#include <cmath>

namespace {
constexpr int kTopCellMarginTop = 12;
constexpr int kTopCellGap = 8;
constexpr int kTopCellTitleLines = 2;

// Centred vertically because layoutContent gives the rating labels the line height of the star
// view, whose font is larger than theirs.
QLabel *makeTopCellLabel(QWidget *parent, const QFont &font, const QColor &color)
{
    QLabel *label = TBXRowLabel::create(parent, font, color);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}
} // namespace

TBXReviewsTopCell::TBXReviewsTopCell(QWidget *parent)
    : TBXTableViewCell(parent)
{
    build();
}

TBXReviewsTopCell::TBXReviewsTopCell(CellStyle style,
                                     const QString &reuseIdentifier,
                                     QWidget *parent)
    : TBXTableViewCell(style, reuseIdentifier, parent)
{
    build();
}

TBXReviewsTopCell::~TBXReviewsTopCell() = default;

void TBXReviewsTopCell::build()
{
    QWidget *content = contentView();
    m_titleLabel = makeTopCellLabel(content,
                                    TBXFonts::boldSystemFont(17),
                                    TBXAppearance::color(TBXAppearance::ColorRole::PrimaryText));
    // The shortened title can still span two lines, which the label shows only with word wrap on.
    m_titleLabel->setWordWrap(true);
    m_starView = new TBXStarRatingView(content);
    m_starView->setFont(TBXFonts::systemFont(15));
    m_numRatingsLabel
        = makeTopCellLabel(content,
                           TBXFonts::systemFont(13),
                           TBXAppearance::color(TBXAppearance::ColorRole::SecondaryText));
    m_noRatingsLabel
        = makeTopCellLabel(content,
                           TBXFonts::systemFont(13),
                           TBXAppearance::color(TBXAppearance::ColorRole::SecondaryText));
    // This label is not hidden here, so a new cell reads as unrated until setNumRatings gets a
    // count above zero.
    m_noRatingsLabel->setText(TBXTr("reviews", "No Ratings"));
    m_actionButton = new TBXActionButton(content);
    m_actionButton->setTintColor(TBXPalette::tbx_magenta());
    // Shown once there are ratings (setNumRatings).
    m_starView->hide();
    m_numRatingsLabel->hide();
    setSelectionStyle(SelectionStyle::None);
    // No Qt layout manages the children; the filter runs layoutContent whenever the content view
    // is resized.
    content->installEventFilter(this);
    layoutContent();
}

// The label's text set here is replaced at once by layoutContent, which fits m_title to the
// current width.
void TBXReviewsTopCell::setTitle(const QString &title)
{
    m_title = TBXTransform::stringByTrimmingWhitespace(title);
    m_titleLabel->setText(m_title);
    layoutContent();
}

void TBXReviewsTopCell::setStarRating(float starRating)
{
    m_starRating = starRating;
    m_starView->setRating(starRating);
}

// Switches between the rated and the unrated look. Visibility has to be set before layoutContent,
// which looks at whether the stars are hidden to place the count. A count of 0 shows the "no
// ratings" text, 1 takes the singular word and 2 the plural.
void TBXReviewsTopCell::setNumRatings(quint32 numRatings)
{
    m_numRatings = numRatings;
    const bool rated = numRatings > 0;
    m_noRatingsLabel->setVisible(!rated);
    m_numRatingsLabel->setVisible(rated);
    m_starView->setVisible(rated);
    m_numRatingsText
        = QStringLiteral("%1 %2")
              .arg(numRatings)
              .arg(numRatings == 1 ? TBXTr("reviews", "Rating") : TBXTr("reviews", "Ratings"));
    m_numRatingsLabel->setText(m_numRatingsText);
    layoutContent();
}

void TBXReviewsTopCell::setActionButtonTitle(const QString &title)
{
    m_actionButton->setTitle(title);
    m_actionButton->setAccessibleName(title);
    // The button's size comes from its size hint, which can change with the title.
    layoutContent();
}

// With a one-line title of 20, stars of 18 and a button of 32 the height is 12 + 20 + 8 + 18 + 8 +
// 32 + 12 = 110; a second title line of 20 makes it 130.
int TBXReviewsTopCell::heightForWidth(int width) const
{
    // Large text: the title takes a second line rather than being cut.
    const qreal title
        = TBXTextMetrics::wrappedHeight(m_titleLabel->font(),
                                        m_title,
                                        std::max(0, width - 2 * TBXAppearance::kRowInset),
                                        kTopCellTitleLines);
    const qreal stars = TBXTextMetrics::lineHeight(m_starView->font());
    return kTopCellMarginTop + int(std::ceil(title)) + kTopCellGap + int(std::ceil(stars))
           + kTopCellGap + m_actionButton->sizeHint().height() + kTopCellMarginTop;
}

QString TBXReviewsTopCell::accessibilityText() const
{
    // Reads m_numRatingsText, so the count is spoken whole even when its label is cut. The stars
    // are left out when there are no ratings; otherwise an average of 4.5 is spoken as 5.
    const QString ratings
        = m_numRatings > 0 ? TBXTr("reviews", "%1 of 5 stars").arg(int(std::lround(m_starRating)))
                                 + QStringLiteral(", ") + m_numRatingsText
                           : m_noRatingsLabel->text();
    return m_title + QStringLiteral(", ") + ratings;
}

bool TBXReviewsTopCell::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == contentView() && event->type() == QEvent::Resize)
        layoutContent();
    return TBXTableViewCell::eventFilter(watched, event);
}

void TBXReviewsTopCell::layoutContent()
{
    const int width
        = std::max(0, contentView()->width() - TBXAppearance::kRowInset - TBXAppearance::kRowInset);
    int y = kTopCellMarginTop;
    // What does not fit (large text, long translations) ends in an ellipsis.
    const int title = int(std::ceil(std::max(
        TBXTextMetrics::lineHeight(m_titleLabel->font()),
        TBXTextMetrics::wrappedHeight(m_titleLabel->font(), m_title, width, kTopCellTitleLines))));
    // Shortens from m_title each time, not from the label, so a wider cell brings back words that
    // a narrow one cut off.
    m_titleLabel->setText(
        TBXTextMetrics::elidedToLines(m_titleLabel->font(), m_title, width, kTopCellTitleLines));
    m_titleLabel->setGeometry(TBXAppearance::kRowInset, y, width, title);
    y += title + kTopCellGap;
    const int stars = int(std::ceil(TBXTextMetrics::lineHeight(m_starView->font())));
    const int starWidth
        = int(std::ceil(TBXTextMetrics::lineWidth(m_starView->font(), m_starView->text()))) + 2;
    m_starView->setGeometry(TBXAppearance::kRowInset, y, starWidth, stars);
    // isHidden reports only an explicit hide, whereas isVisible would also be false while a parent
    // is not yet shown. The count therefore gets its place beside the stars even when layout runs
    // before the row appears.
    const int countLeft = !m_starView->isHidden()
                              ? TBXAppearance::kRowInset + starWidth + kTopCellGap
                              : TBXAppearance::kRowInset;
    // width already lacks both insets while countLeft is measured from the content's edge, so one
    // inset is added back. With an inset of 16, content 320 wide and stars 80 wide, countLeft is
    // 104 and countWidth 288 - 104 + 16 = 200, ending at 304, one inset from the right edge.
    const int countWidth = std::max(0, width - countLeft + TBXAppearance::kRowInset);
    m_numRatingsLabel->setText(
        TBXTextMetrics::elidedToLines(m_numRatingsLabel->font(), m_numRatingsText, countWidth, 1));
    m_numRatingsLabel->setGeometry(countLeft, y, countWidth, stars);
    // Shares the line with the stars and the count; setNumRatings shows either this label or those
    // two.
    m_noRatingsLabel->setGeometry(TBXAppearance::kRowInset, y, width, stars);
    y += stars + kTopCellGap;
    const QSize button = m_actionButton->sizeHint();
    m_actionButton->setShapeGeometry(
        QRect(TBXAppearance::kRowInset, y, button.width(), button.height()));
}
