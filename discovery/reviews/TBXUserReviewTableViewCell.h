#pragma once

#include "TBXTableViewCell.h"

#include <QDateTime>
#include <QUrl>

class QLabel;
class TBXCoverImageView;
class TBXStarRatingView;

// A row of "My reviews": the book's cover, title and author, the member's
// stars and the date, and the review's text in full below. Its height
// follows its text (the table measures it).
class TBXUserReviewTableViewCell : public TBXTableViewCell
{
    Q_OBJECT
public:
    explicit TBXUserReviewTableViewCell(QWidget *parent = nullptr);
    TBXUserReviewTableViewCell(CellStyle style,
                               const QString &reuseIdentifier,
                               QWidget *parent = nullptr);
    ~TBXUserReviewTableViewCell() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString author() const { return m_author; }
    void setAuthor(const QString &author);
    float starRating() const { return m_starRating; }
    void setStarRating(float starRating);
    QDateTime date() const { return m_date; }
    void setDate(const QDateTime &date);
    QString review() const { return m_review; }
    void setReview(const QString &review);
    // Handed on to the cover view (which draws a cover without a URL).
    void setCoverWithURL(const QUrl &url, const QString &title, const QString &author);

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *authorLabel() const { return m_authorLabel; }
    TBXCoverImageView *coverView() const { return m_coverView; }
    TBXStarRatingView *starView() const { return m_starView; }
    QLabel *dateLabel() const { return m_dateLabel; }
    QLabel *reviewLabel() const { return m_reviewLabel; }

    // Title, author, "4 of 5 stars", date and text.
    QString accessibilityText() const override;
    void prepareForReuse() override;
    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Metrics
    {
        qreal textLeft;
        qreal textWidth;
        qreal titleHeight;
        qreal authorHeight;
        qreal ratingHeight;
        qreal reviewTop;
        qreal reviewWidth;
        qreal reviewHeight;
    };
    void build();
    Metrics metricsForWidth(qreal width) const;
    void layoutContent();

    QString m_title;
    QString m_author;
    float m_starRating = 0;
    QDateTime m_date;
    QString m_review;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_authorLabel = nullptr;
    TBXCoverImageView *m_coverView = nullptr;
    TBXStarRatingView *m_starView = nullptr;
    QLabel *m_dateLabel = nullptr;
    QLabel *m_reviewLabel = nullptr;
};
