#pragma once

#include "TBXRecord.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

// One of the member's own reviews, with the book it is about.
class TBXUserReview : public TBXRecord
{
    TBX_RECORD(TBXUserReview)
public:
    QDateTime reviewdate() const { return m_reviewdate; }
    double stars() const { return m_stars; }
    QString review() const { return m_review; }
    // The reviewed book's catalogue number; deleting the review sends it as
    // "bookid".
    QString documentnr() const { return m_documentnr; }
    QString author() const { return m_author; }
    QString title() const { return m_title; }
    // Empty when the server sent an empty URL or its placeholder
    // ("nietgevonden.gif.ashx"); the cover view then draws a cover.
    QUrl cover_url() const;

private:
    QDateTime m_reviewdate;
    double m_stars = 0;
    QString m_review;
    QString m_documentnr;
    QString m_author;
    QString m_title;
    QUrl m_cover_url;
};
