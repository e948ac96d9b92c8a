#pragma once

#include "TBXActionButton.h"

#include <functional>

#include <QColor>
#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class TBXCoverImageView;
class TBXGenericListItem;
class TBXStarRatingView;

// The top of the item detail screen: the cover, title and author, the
// status line, the stars with the number of ratings (or "No Ratings"), and
// the book's one action button.
class TBXBookDetailHeader : public QWidget
{
    Q_OBJECT
public:
    explicit TBXBookDetailHeader(QWidget *parent = nullptr);
    ~TBXBookDetailHeader() override;

    QString title() const { return m_title; }
    // Stored trimmed.
    void setTitle(const QString &title);
    QString author() const { return m_author; }
    // Stored trimmed and in reading order.
    void setAuthor(const QString &author);
    // Hands the record to the cover view (which does not keep it).
    void setCover(const TBXGenericListItem *cover);
    float starRating() const { return m_starRating; }
    void setStarRating(float starRating);
    quint32 numRatings() const { return m_numRatings; }
    // "(n)" with the stars from one rating on; "No Ratings" without any.
    void setNumRatings(quint32 numRatings);
    void setActionButtonColor(const QColor &color);
    void setActionButtonTitle(const QString &title);
    void setActionButtonColor(const QColor &color, const QString &title, bool animated);
    void setActionBlock(TBXActionButton::ActionBlock actionBlock);
    // A second, quieter button beside the action button ("Add to calendar"
    // for a loan); an empty title hides it.
    void setSecondaryAction(const QString &title, std::function<void()> action);
    TBXActionButton *secondaryButton() const { return m_secondaryButton; }
    // The status line: shown exactly when the text has a character.
    void setAccessoryText(const QString &text);
    void setAccessoryColor(const QColor &color);

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *authorLabel() const { return m_authorLabel; }
    QLabel *accessoryLabel() const { return m_accessoryLabel; }
    TBXCoverImageView *coverView() const { return m_coverView; }
    TBXStarRatingView *starView() const { return m_starView; }
    QLabel *numRatingsLabel() const { return m_numRatingsLabel; }
    QLabel *noRatingsLabel() const { return m_noRatingsLabel; }
    TBXActionButton *actionButton() const { return m_actionButton; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    // The height the header needs may have changed.
    void heightChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Metrics;
    Metrics metricsForWidth(int width) const;
    void layoutContent();
    void updateAccessibleNames();

    QString m_title;
    QString m_author;
    float m_starRating = 0;
    quint32 m_numRatings = 0;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_authorLabel = nullptr;
    QLabel *m_accessoryLabel = nullptr;
    TBXCoverImageView *m_coverView = nullptr;
    TBXStarRatingView *m_starView = nullptr;
    QLabel *m_numRatingsLabel = nullptr;
    QLabel *m_noRatingsLabel = nullptr;
    TBXActionButton *m_actionButton = nullptr;
    TBXActionButton *m_secondaryButton = nullptr;
};
