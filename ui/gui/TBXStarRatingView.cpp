#include "TBXStarRatingView.h"

#include "TBXAppearance.h"
#include "TBXFonts.h"
#include "TBXTextColor.h"

#include <cmath>

TBXStarRatingView::TBXStarRatingView(QWidget *parent)
    : QLabel(parent)
{
    setFont(TBXFonts::systemFont(10));
    TBXTextColor::setTextColor(this, TBXAppearance::ColorRole::StarRating);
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
        full = rounded >= TBXStars::kCount ? TBXStars::kCount : static_cast<int>(rounded);
    return QString(full, QChar(TBXStars::kFull))
           + QString(TBXStars::kCount - full, QChar(TBXStars::kEmpty));
}

void TBXStarRatingView::setRating(float rating)
{
    m_rating = rating;
    setText(starTextForRating(rating));
}
