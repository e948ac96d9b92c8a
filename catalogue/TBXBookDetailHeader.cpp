/*
 * Lays out the head of a book's detail screen: the cover on the left and, beside it, a column of
 * title, author, optional status line, rating and buttons. A single measuring function serves both
 * the height reported to the parent and the placing of the children, so the two agree as long as
 * both walk the column in the same order. Setters that change a text or the rating count store it,
 * renew the spoken names where they depend on it, and lay out again. Placing and naming touch
 * nearly all children, so these must exist before the first such setter runs.
 */
#include "TBXBookDetailHeader.h"

#include "TBXAccessibility.h"
#include "TBXAppearance.h"
#include "TBXCoverImageView.h"
#include "TBXFonts.h"
#include "TBXLocalization.h"
#include "TBXPalette.h"
#include "TBXStarRatingView.h"
#include "TBXTextMetrics.h"
#include "TBXTransform.h"

#include <QLabel>

#include <cmath>

namespace {
constexpr int kCoverWidth = 80;
constexpr int kCoverHeight = 120;
constexpr int kHeaderCoverGap = 14;
constexpr int kHeaderLineGap = 4;
constexpr int kButtonGap = 10;
constexpr int kHeaderTitleMaxLines = 4;
constexpr int kAuthorMaxLines = 3;

QColor secondaryTextColor()
{
    return TBXAppearance::color(TBXAppearance::ColorRole::SecondaryText);
}

QLabel *makeLabel(QWidget *parent, const QFont &font, const QColor &color, bool wrap)
{
    auto *label = new QLabel(parent);
    // QLabel would otherwise guess the format and could read a title containing tags as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(wrap);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    TBXAppearance::setTextColor(label, color);
    return label;
}

// A named group: a reader says its name (title, author, status) as focus
// enters it, so the book is heard when its screen opens on its button.
QAccessibleInterface *tbxBookDetailHeaderAccessible(QObject *object)
{
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Grouping);
}
} // namespace

// One measuring pass for a given width, in whole pixels. The column's left edge and width come
// first, then the heights of its lines from top to bottom. An accessory of 0 means there is no
// status line, and its gap is dropped too.
struct TBXBookDetailHeader::Metrics
{
    int textLeft;
    int textWidth;
    int title;
    int author;
    int accessory;
    int rating;
    QSize button;
    int height;
};

TBXBookDetailHeader::TBXBookDetailHeader(QWidget *parent)
    : QWidget(parent)
{
    // A local static is initialised once, so the accessible class is registered with the first
    // header and not again for later ones.
    static const bool registered = [] {
        TBXAccessibility::registerClass("TBXBookDetailHeader", tbxBookDetailHeaderAccessible);
        return true;
    }();
    Q_UNUSED(registered)
    setAutoFillBackground(true);
    TBXAppearance::setPaletteRole(
        this, QPalette::Window, TBXAppearance::ColorRole::PlainBackground);
    m_coverView = new TBXCoverImageView(this);
    m_titleLabel = makeLabel(this,
                             TBXFonts::boldSystemFont(18),
                             TBXAppearance::color(TBXAppearance::ColorRole::PrimaryText),
                             true);
    m_authorLabel = makeLabel(this, TBXFonts::systemFont(15), secondaryTextColor(), true);
    m_accessoryLabel = makeLabel(this, TBXFonts::systemFont(13), secondaryTextColor(), true);
    m_accessoryLabel->hide();
    m_starView = new TBXStarRatingView(this);
    m_starView->setFont(TBXFonts::systemFont(15));
    m_numRatingsLabel = makeLabel(this, TBXFonts::systemFont(13), secondaryTextColor(), false);
    m_noRatingsLabel = makeLabel(this, TBXFonts::systemFont(13), secondaryTextColor(), false);
    m_noRatingsLabel->setText(TBXTr("catalogue", "No Ratings"));
    m_actionButton = new TBXActionButton(this);
    // Comes after all the children are made, because it names and lays them out. Only the
    // secondary button is still missing here, and the layout checks for it.
    setNumRatings(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

TBXBookDetailHeader::~TBXBookDetailHeader() = default;

void TBXBookDetailHeader::setTitle(const QString &title)
{
    // The trimmed text is kept as well as shown: measuring uses m_title, so it must equal what the
    // label wraps.
    m_title = TBXTransform::stringByTrimmingWhitespace(title);
    m_titleLabel->setText(m_title);
    updateAccessibleNames();
    layoutContent();
}

void TBXBookDetailHeader::setAuthor(const QString &author)
{
    // Measuring and the spoken name use this reformatted author too, so both match the label.
    m_author = TBXTransform::stringByReformattingAuthorString(
        TBXTransform::stringByTrimmingWhitespace(author));
    m_authorLabel->setText(m_author);
    updateAccessibleNames();
    layoutContent();
}

void TBXBookDetailHeader::setCover(const TBXGenericListItem *cover)
{
    m_coverView->setGenericItem(cover);
}

void TBXBookDetailHeader::setStarRating(float starRating)
{
    m_starRating = starRating;
    m_starView->setRating(starRating);
    updateAccessibleNames();
}

void TBXBookDetailHeader::setNumRatings(quint32 numRatings)
{
    m_numRatings = numRatings;
    // A fixed format, not looked up.
    m_numRatingsLabel->setText(QStringLiteral("(%1)").arg(numRatings));
    // Either the stars with their count or "No Ratings" shows, never both, since they share one
    // line of the column.
    const bool rated = numRatings > 0;
    m_numRatingsLabel->setVisible(rated);
    m_starView->setVisible(rated);
    m_noRatingsLabel->setVisible(!rated);
    updateAccessibleNames();
    layoutContent();
}

void TBXBookDetailHeader::setActionButtonColor(const QColor &color)
{
    m_actionButton->setTintColor(color);
}

void TBXBookDetailHeader::setActionButtonTitle(const QString &title)
{
    m_actionButton->setTitle(title);
    m_actionButton->setAccessibleName(title);
    // A new title changes the button's width, and the secondary button is placed after its right
    // edge, so both are placed again.
    layoutContent();
}

void TBXBookDetailHeader::setActionButtonColor(const QColor &color,
                                               const QString &title,
                                               bool animated)
{
    m_actionButton->setColor(color, title, animated);
    m_actionButton->setAccessibleName(title);
    layoutContent();
}

void TBXBookDetailHeader::setActionBlock(TBXActionButton::ActionBlock actionBlock)
{
    m_actionButton->setActionBlock(std::move(actionBlock));
}

void TBXBookDetailHeader::setSecondaryAction(const QString &title, std::function<void()> action)
{
    // An empty title takes the button away but keeps the object, which a later call with a title
    // fills and shows again. The action passed along with an empty title is not stored.
    if (title.isEmpty()) {
        if (m_secondaryButton)
            m_secondaryButton->hide();
        return;
    }
    // Made on the first real title, so a header without a second action never has this child.
    if (!m_secondaryButton) {
        m_secondaryButton = new TBXActionButton(this);
        m_secondaryButton->setObjectName(QStringLiteral("secondaryAction"));
        m_secondaryButton->setTintColor(TBXPalette::tbx_magenta());
    }
    m_secondaryButton->setTitle(title);
    m_secondaryButton->setAccessibleName(title);
    // Calling an empty std::function throws, so a button given a title but no action ignores the
    // press.
    m_secondaryButton->setActionBlock([action = std::move(action)](TBXActionButton *) {
        if (action)
            action();
    });
    // Has to come before the layout, which passes over a hidden button.
    m_secondaryButton->show();
    layoutContent();
}

void TBXBookDetailHeader::setAccessoryText(const QString &text)
{
    m_accessoryLabel->setText(text);
    m_accessoryLabel->setVisible(!text.isEmpty());
    updateAccessibleNames();
    layoutContent();
    // Adding or removing the status line can change the height this header needs, so the owner is
    // told, after the children are in place. The signal comes with each call, also when the height
    // turns out the same.
    emit heightChanged();
}

void TBXBookDetailHeader::setAccessoryColor(const QColor &color)
{
    // An invalid colour restores the normal secondary text colour, so callers can undo an earlier
    // warning colour.
    TBXAppearance::setTextColor(m_accessoryLabel, color.isValid() ? color : secondaryTextColor());
}

TBXBookDetailHeader::Metrics TBXBookDetailHeader::metricsForWidth(int width) const
{
    Metrics m{};
    // The text column starts after the inset, the cover of 80 and a gap of 14. With an inset of
    // 16, for example, it starts at 110, and a width of 375 leaves 375 - 110 - 16 = 249 for text.
    // A header too narrow for the cover gets 0 and not a negative width.
    m.textLeft = TBXAppearance::kRowInset + kCoverWidth + kHeaderCoverGap;
    m.textWidth = std::max(0, width - m.textLeft - TBXAppearance::kRowInset);
    // The title keeps at least one line even when empty, so the lines below do not move up before
    // it is set; a long one stops at four. Rounding up avoids cutting off a fraction of the last
    // line.
    m.title = int(
        std::ceil(std::max(TBXTextMetrics::lineHeight(m_titleLabel->font()),
                           TBXTextMetrics::wrappedHeight(
                               m_titleLabel->font(), m_title, m.textWidth, kHeaderTitleMaxLines))));
    m.author = int(std::ceil(TBXTextMetrics::wrappedHeight(
        m_authorLabel->font(), m_author, m.textWidth, kAuthorMaxLines)));
    // At most two lines of status text are given room.
    m.accessory = m_accessoryLabel->text().isEmpty()
                      ? 0
                      : int(std::ceil(TBXTextMetrics::wrappedHeight(
                          m_accessoryLabel->font(), m_accessoryLabel->text(), m.textWidth, 2)));
    m.rating = int(std::ceil(TBXTextMetrics::lineHeight(m_starView->font())));
    m.button = m_actionButton->sizeHint();
    // This sum follows the same steps as y in layoutContent(); a line or gap added to one must be
    // added to the other, or the buttons would run past the reported height.
    int text = TBXAppearance::kRowInset + m.title + kHeaderLineGap + m.author + kHeaderLineGap;
    if (m.accessory > 0)
        text += m.accessory + kHeaderLineGap;
    text += m.rating + kButtonGap + m.button.height() + TBXAppearance::kRowInset;
    // The cover sets the least height, so a short title and author do not cut it off.
    m.height = std::max(TBXAppearance::kRowInset + kCoverHeight + TBXAppearance::kRowInset, text);
    return m;
}

int TBXBookDetailHeader::heightForWidth(int width) const
{
    return metricsForWidth(width).height;
}

QSize TBXBookDetailHeader::sizeHint() const
{
    // Before the first resize there may be no width to wrap at, so the hint assumes 375.
    const int w = width() > 0 ? width() : 375;
    return {w, heightForWidth(w)};
}

void TBXBookDetailHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

void TBXBookDetailHeader::layoutContent()
{
    // The title and author wrap at their own current width after every pass.
    const Metrics m = metricsForWidth(width());
    m_coverView->setGeometry(
        TBXAppearance::kRowInset, TBXAppearance::kRowInset, kCoverWidth, kCoverHeight);
    int y = TBXAppearance::kRowInset;
    m_titleLabel->setGeometry(m.textLeft, y, m.textWidth, m.title);
    y += m.title + kHeaderLineGap;
    m_authorLabel->setGeometry(m.textLeft, y, m.textWidth, m.author);
    y += m.author + kHeaderLineGap;
    // The same test as in metricsForWidth(), so the gap is skipped in both places when there is no
    // status line.
    if (m.accessory > 0) {
        m_accessoryLabel->setGeometry(m.textLeft, y, m.textWidth, m.accessory);
        y += m.accessory + kHeaderLineGap;
    }
    const int starWidth
        = int(std::ceil(TBXTextMetrics::lineWidth(m_starView->font(), m_starView->text()))) + 2;
    m_starView->setGeometry(m.textLeft, y, starWidth, m.rating);
    // The count follows the stars at a distance of 6: a column at 110 with stars 80 wide puts it
    // at 196. Its width below gives up the same amount, so it ends at the column's right edge.
    const int countLeft = m_numRatings > 0 ? m.textLeft + starWidth + 6 : m.textLeft;
    m_numRatingsLabel->setGeometry(
        countLeft, y, std::max(0, m.textWidth - starWidth - 6), m.rating);
    m_noRatingsLabel->setGeometry(m.textLeft, y, m.textWidth, m.rating);
    y += m.rating + kButtonGap;
    m_actionButton->setShapeGeometry(QRect(m.textLeft, y, m.button.width(), m.button.height()));
    // isHidden() tells whether the button itself was hidden, while isVisible() would also be false
    // as long as the header is not on screen. The button is thus placed before the screen first
    // shows.
    if (m_secondaryButton && !m_secondaryButton->isHidden()) {
        const QSize hint = m_secondaryButton->sizeHint();
        const int left = m.button.width() > 0 && m_actionButton->isVisible()
                             ? m.textLeft + m.button.width() + kHeaderCoverGap
                             : m.textLeft;
        // The button may not pass the right inset: a hint of 200 with 120 left gives 120, and no
        // room at all gives 0.
        m_secondaryButton->setShapeGeometry(
            QRect(left,
                  y,
                  std::min(hint.width(), std::max(0, width() - TBXAppearance::kRowInset - left)),
                  hint.height()));
    }
}

// Rebuilds all spoken names at once from the stored values, so a setter must store its value
// before calling this.
void TBXBookDetailHeader::updateAccessibleNames()
{
    m_coverView->setAccessibleName(TBXTr("catalogue", "Cover of %1").arg(m_title));
    // The spoken rating is in whole stars: 3.5 reads as 4 and 4.4 as 4. A negative rating counts
    // as 0.
    const int stars = int(std::lround(std::max(0.f, m_starRating)));
    m_starView->setAccessibleName(
        m_numRatings == 0 ? TBXTr("catalogue", "No Ratings")
        : m_numRatings == 1
            ? TBXTr("catalogue", "%1 of 5 stars, 1 rating").arg(stars)
            : TBXTr("catalogue", "%1 of 5 stars, %2 ratings").arg(stars).arg(m_numRatings));
    // Empty parts are left out, so a book without an author or status reads as its title alone,
    // with no stray commas.
    QStringList parts;
    for (const QString &part : {m_title, m_author, m_accessoryLabel->text()}) {
        if (!part.isEmpty())
            parts << part;
    }
    setAccessibleName(parts.join(QStringLiteral(", ")));
}
