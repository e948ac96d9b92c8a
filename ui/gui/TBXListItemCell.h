#pragma once

#include "TBXTableViewCell.h"

#include <memory>

class QLabel;
class TBXCoverImageView;
class TBXGenericListItem;
class TBXStarRatingView;

// The book row: cover at the left; title (bold) and author wrapping beside
// it; the rating line (stars and count, or a no-ratings note); and a short
// status line that the screen fills (a due date, "Available", ...).
class TBXListItemCell : public TBXTableViewCell
{
    Q_OBJECT
public:
    explicit TBXListItemCell(QWidget *parent = nullptr);
    TBXListItemCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent = nullptr);
    ~TBXListItemCell() override;

    static constexpr qreal defaultCoverWidth = 55;
    static constexpr qreal rowHeight = 98;

    bool showRating() const { return m_showRating; }
    void setShowRating(bool showRating);
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString author() const { return m_author; }
    void setAuthor(const QString &author);
    std::shared_ptr<const TBXGenericListItem> cover() const { return m_cover; }
    void setCover(std::shared_ptr<const TBXGenericListItem> cover);
    float starRating() const { return m_starRating; }
    void setStarRating(float starRating);
    quint32 numRatings() const { return m_numRatings; }
    void setNumRatings(quint32 numRatings);

    // Sets the cover view's width constraint back to 55 points; screens call
    // it before filling a reused row.
    void resetCoverConstraint();

    // The status line: screens set its text, visibility and colour (with
    // TBXTextColor::setTextColor, which a label inside a table needs).
    QLabel *accessoryLabel() const { return m_accessoryLabel; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *authorLabel() const { return m_authorLabel; }
    TBXCoverImageView *coverView() const { return m_coverView; }
    TBXStarRatingView *starView() const { return m_starView; }
    QLabel *numRatingsLabel() const { return m_numRatingsLabel; }
    QLabel *noRatingsLabel() const { return m_noRatingsLabel; }

    void prepareForReuse() override;
    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void updateRatingVisibility();
    void layoutContent();
    // Heights of the parts for a content width; shared by layout and
    // height-for-width.
    struct Metrics
    {
        qreal textLeft;
        qreal textWidth;
        qreal titleHeight;
        qreal authorHeight;
        int authorLines;
        qreal ratingHeight;
        qreal accessoryHeight;
    };
    Metrics metricsForWidth(qreal contentWidth) const;

    bool m_showRating = false;
    QString m_title;
    QString m_author;
    std::shared_ptr<const TBXGenericListItem> m_cover;
    float m_starRating = 0;
    quint32 m_numRatings = 0;

    QLabel *m_accessoryLabel = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_authorLabel = nullptr;
    TBXCoverImageView *m_coverView = nullptr;
    TBXStarRatingView *m_starView = nullptr;
    QLabel *m_numRatingsLabel = nullptr;
    QLabel *m_noRatingsLabel = nullptr;
};
