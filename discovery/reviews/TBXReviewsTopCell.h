#pragma once

#include "TBXTableViewCell.h"

class QLabel;
class TBXActionButton;
class TBXStarRatingView;

// The first row of the Reviews segment: "Ratings and Reviews", the average
// stars with the number of ratings (or "No Ratings"), and the button that
// writes or changes the member's own review. The owner attaches the
// button's action.
class TBXReviewsTopCell : public TBXTableViewCell
{
    Q_OBJECT
public:
    explicit TBXReviewsTopCell(QWidget *parent = nullptr);
    TBXReviewsTopCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent = nullptr);
    ~TBXReviewsTopCell() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    float starRating() const { return m_starRating; }
    void setStarRating(float starRating);
    quint32 numRatings() const { return m_numRatings; }
    void setNumRatings(quint32 numRatings);
    void setActionButtonTitle(const QString &title);

    TBXActionButton *actionButton() const { return m_actionButton; }
    QLabel *titleLabel() const { return m_titleLabel; }
    TBXStarRatingView *starView() const { return m_starView; }
    QLabel *numRatingsLabel() const { return m_numRatingsLabel; }
    QLabel *noRatingsLabel() const { return m_noRatingsLabel; }

    int heightForWidth(int width) const override;
    QString accessibilityText() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void layoutContent();

    QString m_title;
    float m_starRating = 0;
    quint32 m_numRatings = 0;
    QString m_numRatingsText; // whole, also when the label shows it cut
    TBXActionButton *m_actionButton = nullptr;
    QLabel *m_titleLabel = nullptr;
    TBXStarRatingView *m_starView = nullptr;
    QLabel *m_numRatingsLabel = nullptr;
    QLabel *m_noRatingsLabel = nullptr;
};
