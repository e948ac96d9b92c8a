#pragma once

#include "TBXTableViewCell.h"

#include <QDateTime>

class QLabel;
class TBXStarRatingView;

// One review in the Reviews segment of the item detail screen: its number,
// the stars, "by <author> — <date>" and the review text, which wraps onto as
// many lines as it needs.
class TBXReviewCell : public TBXTableViewCell
{
    Q_OBJECT
public:
    explicit TBXReviewCell(QWidget *parent = nullptr);
    TBXReviewCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent = nullptr);
    ~TBXReviewCell() override;

    uint index() const { return m_index; }
    void setIndex(uint index);
    float starRating() const { return m_starRating; }
    void setStarRating(float starRating);
    QString author() const { return m_author; }
    void setAuthor(const QString &author);
    QDateTime date() const { return m_date; }
    void setDate(const QDateTime &date);
    QString text() const { return m_text; }
    void setText(const QString &text);
    // Rebuilds "by <author> — <long date>".
    void updateAuthorDateLabel();

    QLabel *indexLabel() const { return m_indexLabel; }
    QLabel *authorDateLabel() const { return m_authorDateLabel; }
    QLabel *reviewLabel() const { return m_reviewLabel; }
    TBXStarRatingView *starView() const { return m_starView; }

    int heightForWidth(int width) const override;
    QString accessibilityText() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void layoutContent();
    int textLeft() const;
    int indexWidth() const;

    uint m_index = 0;
    float m_starRating = 0;
    QString m_author;
    QDateTime m_date;
    QString m_text;
    QLabel *m_indexLabel = nullptr;
    QLabel *m_authorDateLabel = nullptr;
    QLabel *m_reviewLabel = nullptr;
    TBXStarRatingView *m_starView = nullptr;
};
