#pragma once

#include "TBXCachedReply.h"
#include "TBXRecord.h"

#include <QString>

// The member's fees as the server writes them (for example "EUR 2,50").
class TBXUserFee : public TBXRecord, public TBXCachedReply
{
    TBX_RECORD(TBXUserFee)
public:
    // "getFee" with the member credentials, read at the moment of the call.
    static void getWithCompletion(Completion completion);

    // Fines for items kept past their due date.
    QString overduefee() const { return m_overduefee; }
    // The amount still to be paid.
    QString remainingfee() const { return m_remainingfee; }
    // Charges made.
    QString chargefee() const { return m_chargefee; }

private:
    QString m_overduefee;
    QString m_remainingfee;
    QString m_chargefee;
};
