#pragma once

#include "TBXRecord.h"

#include <QDateTime>
#include <QString>

// One copy in the availability list of a TBXBook.
class TBXAvailabilityItem : public TBXRecord
{
    TBX_RECORD(TBXAvailabilityItem)
public:
    QString itemid() const { return m_itemid; }
    // The place that holds the copy; the localised "Library" when the server
    // sent an empty name.
    QString residence() const;
    QString location() const { return m_location; }
    bool available() const { return m_available; }
    // When lent out: the day it is due back. Invalid otherwise.
    QDateTime duedate() const { return m_duedate; }
    double copynr() const { return m_copynr; }

private:
    QString m_itemid;
    QString m_residence;
    QString m_location;
    bool m_available = false;
    QDateTime m_duedate;
    double m_copynr = 0;
};
