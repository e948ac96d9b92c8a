#pragma once

#include <QLabel>

// The stars of a rating, shown and entered.
namespace TBXStars {
constexpr int kCount = 5;
constexpr char16_t kFull = u'\u2605';
constexpr char16_t kEmpty = u'\u2606';
} // namespace TBXStars

// A rating shown as five star characters, rounded to whole stars.
class TBXStarRatingView : public QLabel
{
    Q_OBJECT
public:
    explicit TBXStarRatingView(QWidget *parent = nullptr);

    void setRating(float rating);
    float rating() const { return m_rating; }

    // The five-character star text for a rating: rounded half away from
    // zero, never fewer than zero and never more than five filled stars.
    static QString starTextForRating(float rating);

private:
    float m_rating = 0;
};
