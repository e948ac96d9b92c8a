/*
 * Builds a book row from a cover and a column of labels, all placed by hand. The setters store the
 * full values, and metricsForWidth() turns those values, the label fonts and the cover width into
 * sizes that both heightForWidth() and layoutContent() use, so measuring and placing agree. Layout
 * runs again when a text, the rating state or the cover width changes, and when the content view
 * is resized or shown. The labels may hold shortened texts, so the stored strings are the ones to
 * measure and read back.
 */
#include "TBXListItemCell.h"

#include "TBXAppearance.h"
#include "TBXCoverImageView.h"
#include "TBXFonts.h"
#include "TBXGenericListItem.h"
#include "TBXLocalization.h"
#include "TBXRowLabel.h"
#include "TBXStarRatingView.h"
#include "TBXTextMetrics.h"
#include "TBXTransform.h"

#include <QEvent>
#include <QLabel>

#include <cmath>

namespace {
constexpr int kListItemMarginTop = 8;
constexpr int kCoverHeight = 80;
constexpr int kListItemCoverGap = 12;
constexpr int kListItemTitleMaxLines = 2;
constexpr int kAuthorMaxLines = 2;
constexpr int kListItemLineGap = 2;
constexpr int kRatingGap = 3;
constexpr int kRatingSpacing = 5;

QColor secondaryTextColor()
{
    return TBXAppearance::color(TBXAppearance::ColorRole::DetailText);
}

} // namespace

TBXListItemCell::TBXListItemCell(QWidget *parent)
    : TBXTableViewCell(parent)
{
    build();
}

TBXListItemCell::TBXListItemCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent)
    : TBXTableViewCell(style, reuseIdentifier, parent)
{
    build();
}

TBXListItemCell::~TBXListItemCell() = default;

// Creates the parts before anything can trigger a layout: layoutContent() reads the fonts of
// several labels and the cover's width constraint. The first setWidthConstraint() comes before the
// connection to layoutContent() for the same reason, as the labels are still null at that point.
void TBXListItemCell::build()
{
    QWidget *content = contentView();
    m_coverView = new TBXCoverImageView(content);
    m_coverView->setWidthConstraint(defaultCoverWidth);
    m_coverView->setGeometry(
        TBXAppearance::kRowInset, kListItemMarginTop, int(defaultCoverWidth), kCoverHeight);
    m_titleLabel = TBXRowLabel::create(
        content, TBXFonts::boldSystemFont(15), TBXAppearance::ColorRole::PrimaryText, true);
    m_authorLabel
        = TBXRowLabel::create(content, TBXFonts::systemFont(13), secondaryTextColor(), true);
    m_starView = new TBXStarRatingView(content);
    m_starView->setFont(TBXFonts::systemFont(13));
    m_numRatingsLabel
        = TBXRowLabel::create(content, TBXFonts::systemFont(12), secondaryTextColor(), false);
    m_noRatingsLabel
        = TBXRowLabel::create(content, TBXFonts::systemFont(12), secondaryTextColor(), false);
    m_noRatingsLabel->setText(TBXTr("ui", "No ratings yet"));
    m_accessoryLabel
        = TBXRowLabel::create(content, TBXFonts::systemFont(12), secondaryTextColor(), false);
    // Clicks on the status line pass through to what lies beneath it, so it does not block the
    // row.
    m_accessoryLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSeparatorInset(QMargins(TBXAppearance::kRowInset, 0, 0, 0));
    content->installEventFilter(this);
    // The text column starts where the cover ends, so a new cover width moves and rewraps the
    // labels.
    connect(m_coverView,
            &TBXCoverImageView::widthConstraintChanged,
            this,
            &TBXListItemCell::layoutContent);
    updateRatingVisibility();
    layoutContent();
}

void TBXListItemCell::setShowRating(bool showRating)
{
    m_showRating = showRating;
    updateRatingVisibility();
    layoutContent();
}

void TBXListItemCell::setTitle(const QString &title)
{
    m_title = TBXTransform::stringByTrimmingWhitespace(title);
    m_titleLabel->setText(m_title);
    layoutContent();
}

void TBXListItemCell::setAuthor(const QString &author)
{
    m_author = TBXTransform::stringByReformattingAuthorString(
        TBXTransform::stringByTrimmingWhitespace(author));
    m_authorLabel->setText(m_author);
    layoutContent();
}

void TBXListItemCell::setCover(std::shared_ptr<const TBXGenericListItem> cover)
{
    // The view receives only a raw pointer, so the cell keeps a share of the item to hold it alive
    // while the row shows it.
    m_cover = std::move(cover);
    m_coverView->setGenericItem(m_cover.get());
}

void TBXListItemCell::setStarRating(float starRating)
{
    m_starRating = starRating;
    m_starView->setRating(starRating);
}

void TBXListItemCell::setNumRatings(quint32 numRatings)
{
    m_numRatings = numRatings;
    m_numRatingsLabel->setText(QStringLiteral("(%1)").arg(numRatings));
    // The change between zero and some ratings swaps the note for the stars and count, so
    // visibility is set before the new layout.
    updateRatingVisibility();
    layoutContent();
}

void TBXListItemCell::resetCoverConstraint()
{
    // A cover view without a width constraint is left as it is; none is added here.
    if (m_coverView->hasWidthConstraint())
        m_coverView->setWidthConstraint(defaultCoverWidth);
}

// With ratings on, either the note or the stars with their count are visible, never both; with
// ratings off, all three are hidden.
void TBXListItemCell::updateRatingVisibility()
{
    const bool rated = m_numRatings > 0;
    m_noRatingsLabel->setVisible(m_showRating && !rated);
    m_numRatingsLabel->setVisible(m_showRating && rated);
    m_starView->setVisible(m_showRating && rated);
}

void TBXListItemCell::prepareForReuse()
{
    TBXTableViewCell::prepareForReuse();
    // Beyond what the base class resets, only the status text is cleared. Title, author, cover and
    // ratings keep their old values until the screen sets them again.
    m_accessoryLabel->clear();
}

TBXListItemCell::Metrics TBXListItemCell::metricsForWidth(qreal contentWidth) const
{
    Metrics m{};
    // With the default cover width of 55 and the gap of 12, text starts 67 after the inset.
    m.textLeft
        = TBXAppearance::kRowInset + std::ceil(m_coverView->widthConstraint()) + kListItemCoverGap;
    m.textWidth = std::max<qreal>(0, contentWidth - m.textLeft - TBXAppearance::kRowInset);
    m.titleHeight = std::ceil(TBXTextMetrics::wrappedHeight(
        m_titleLabel->font(), m_title, m.textWidth, kListItemTitleMaxLines));
    // A two-line title leaves room for one line of author.
    const qreal titleLine = TBXTextMetrics::lineHeight(m_titleLabel->font());
    // The factor 1.5 tells one line from two despite rounding. With a title line of 18 the limit
    // is 27: a height of 18 allows two author lines, a height of 36 only one, so title and author
    // share at most three lines.
    m.authorLines = m.titleHeight > titleLine * 1.5 ? 1 : kAuthorMaxLines;
    m.authorHeight = std::ceil(
        TBXTextMetrics::wrappedHeight(m_authorLabel->font(), m_author, m.textWidth, m.authorLines));
    m.ratingHeight = std::ceil(TBXTextMetrics::lineHeight(m_starView->font()));
    m.accessoryHeight = std::ceil(TBXTextMetrics::lineHeight(m_accessoryLabel->font()));
    return m;
}

// Counts the rating and status lines even when they are hidden or empty, so toggling them does not
// change the row height. The margins and gaps add up to 23: with parts of 36, 16, 16 and 15 the
// row needs 106, while a title of 18 gives 88 and is raised to the minimum of 98.
int TBXListItemCell::heightForWidth(int width) const
{
    const Metrics m = metricsForWidth(width);
    const qreal text = kListItemMarginTop + m.titleHeight + kListItemLineGap + m.authorHeight
                       + kRatingGap + m.ratingHeight + kListItemLineGap + m.accessoryHeight
                       + kListItemMarginTop;
    return int(std::ceil(std::max<qreal>(rowHeight, text)));
}

bool TBXListItemCell::eventFilter(QObject *watched, QEvent *event)
{
    // Show matters as well as Resize: texts are shortened only once the cell is visible, and
    // becoming visible need not change the size.
    if (watched == contentView()
        && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        layoutContent();
    return TBXTableViewCell::eventFilter(watched, event);
}

void TBXListItemCell::layoutContent()
{
    const QWidget *content = contentView();
    const int contentHeight = content->height();
    const Metrics m = metricsForWidth(content->width());
    const int coverWidth = int(std::ceil(m_coverView->widthConstraint()));
    // Centres the cover: a row 98 high puts it at 9, and a row lower than the cover puts it at 0.
    const int coverTop = std::max(0, (contentHeight - kCoverHeight) / 2);
    m_coverView->setGeometry(TBXAppearance::kRowInset, coverTop, coverWidth, kCoverHeight);

    const int left = int(m.textLeft);
    const int width = int(m.textWidth);
    int y = kListItemMarginTop;
    // What does not fit its lines (larger text, a row narrowed by its tick)
    // ends in "…"; the labels are heard whole.
    // (Only once shown: a row measured or set up off screen keeps its texts.)
    const bool shown = isVisible() && width > 0;
    m_titleLabel->setText(shown ? TBXTextMetrics::elidedToLines(
                              m_titleLabel->font(), m_title, width, kListItemTitleMaxLines)
                                : m_title);
    m_titleLabel->setAccessibleName(m_title);
    m_titleLabel->setGeometry(left, y, width, int(m.titleHeight));
    y += int(m.titleHeight) + kListItemLineGap;
    m_authorLabel->setText(
        shown ? TBXTextMetrics::elidedToLines(m_authorLabel->font(), m_author, width, m.authorLines)
              : m_author);
    m_authorLabel->setAccessibleName(m_author);
    m_authorLabel->setGeometry(left, y, width, int(m.authorHeight));
    y += int(m.authorHeight) + kRatingGap;

    const int ratingHeight = int(m.ratingHeight);
    // Without ratings y stays put, so the line's space is not reserved here. Only the labels that
    // updateRatingVisibility() shows are placed.
    if (m_showRating) {
        if (m_numRatings > 0) {
            const int starWidth = m_starView->sizeHint().width();
            m_starView->setGeometry(left, y, starWidth, ratingHeight);
            // The count follows the stars directly; the clamp covers a text column too narrow for
            // both.
            m_numRatingsLabel->setGeometry(left + starWidth + kRatingSpacing,
                                           y,
                                           std::max(0, width - starWidth - kRatingSpacing),
                                           ratingHeight);
        } else {
            m_noRatingsLabel->setGeometry(left, y, width, ratingHeight);
        }
        y += ratingHeight + kListItemLineGap;
    }
    // The status line keeps to the bottom of a fixed-height row.
    const int accessoryHeight = int(m.accessoryHeight);
    // In a row 98 high with a status line of 15 the bottom position is 98 - 8 - 15 = 75. If the
    // lines above reach further down, y wins and the status line does not overlap them.
    const int accessoryTop = std::max(y, contentHeight - kListItemMarginTop - accessoryHeight);
    m_accessoryLabel->setGeometry(left, accessoryTop, width, accessoryHeight);
}
