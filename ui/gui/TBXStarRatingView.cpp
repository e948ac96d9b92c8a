#include "TBXStarRatingView.h"

#include "TBXFonts.h"
#include "TBXPalette.h"
#include "TBXTextColor.h"

#include <cmath>

namespace {
constexpr int kStarCount = 5;
const QChar kFullStar(0x2605);
const QChar kEmptyStar(0x2606);
} // namespace

TBXStarRatingView::TBXStarRatingView(QWidget *parent)
    : QLabel(parent)
{
    setFont(TBXFonts::systemFont(10));
    TBXTextColor::setTextColor(this, TBXPalette::tbx_starYellow());
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setRating(0);
}

QString TBXStarRatingView::starTextForRating(float rating)
{
    // A server average above five (or garbage) must not become a long run of
    // stars, and NaN counts as no rating.
    const float rounded = std::round(rating);
    int full = 0;
    if (!std::isnan(rounded) && rounded > 0)
        full = rounded >= kStarCount ? kStarCount : static_cast<int>(rounded);
    return QString(full, kFullStar) + QString(kStarCount - full, kEmptyStar);
}

void TBXStarRatingView::setRating(float rating)
{
    m_rating = rating;
    setText(starTextForRating(rating));
}
