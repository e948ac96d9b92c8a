#pragma once

#include "TBXRecord.h"

#include <QDateTime>
#include <QString>

// One review of a book. Also the working copy that the review editor fills
// before it is sent, so every field can be set.
class TBXReview : public TBXRecord
{
    TBX_RECORD(TBXReview)
public:
    // True for the review written by the requesting member.
    bool isReviewer() const { return m_isreviewer; }
    bool isreviewer() const { return m_isreviewer; }
    void setIsreviewer(bool v) { m_isreviewer = v; }
    QString name() const { return m_name; }
    void setName(const QString &v) { m_name = v; }
    QDateTime reviewdate() const { return m_reviewdate; }
    void setReviewdate(const QDateTime &v) { m_reviewdate = v; }
    // The rating as sent; callers round or truncate it as they show it.
    double stars() const { return m_stars; }
    void setStars(double v) { m_stars = v; }
    // May be empty.
    QString review() const { return m_review; }
    void setReview(const QString &v) { m_review = v; }

private:
    bool m_isreviewer = false;
    QString m_name;
    QDateTime m_reviewdate;
    double m_stars = 0;
    QString m_review;
};
