#pragma once

#include <QDateTime>
#include <QLabel>

class QBoxLayout;

// The line over a list that shows the last kept copy of its reply because the
// school's server could not be reached: "Offline — last updated <when>",
// <when> in the compact relative form of the formatters. Object name
// "offlineLine"; assistive technology hears it when it appears or changes.
class TBXOfflineLine : public QLabel
{
    Q_OBJECT
public:
    explicit TBXOfflineLine(QWidget *parent = nullptr);

    // Shows the line for a copy received at `updated`; an invalid date
    // hides it.
    void setUpdated(const QDateTime &updated);
    QDateTime updated() const { return m_updated; }

    // The line of `screen`, made at the top of `layout` on first use (null
    // when `updated` is invalid and there is none yet), then set.
    static TBXOfflineLine *place(QWidget *screen, QBoxLayout *layout, const QDateTime &updated);

signals:
    // The server answered a request of the member's while the line shows:
    // the screen fetches again (which hides the line when it answers).
    void serverAnsweredAgain();

private:
    QDateTime m_updated;
    // Asked once per showing: further answers while the fetch runs add none.
    bool m_askedAgain = false;
};
