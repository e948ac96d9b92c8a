#pragma once

#include "TBXGenericListBook.h"

#include <QDateTime>

// One reservation of the member.
class TBXReservedItem : public TBXGenericListBook
{
    TBX_RECORD(TBXReservedItem)
public:
    QDateTime resdate() const { return m_resdate; }
    // True when a reserved copy is ready for the member.
    bool available() const { return m_available; }
    QString status() const { return m_status; }
    // What the cancellation sends.
    QString resid() const { return m_resid; }

private:
    QDateTime m_resdate;
    bool m_available = false;
    QString m_status;
    QString m_resid;
};
