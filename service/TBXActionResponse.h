#pragma once

#include "TBXBasicActionResponse.h"

#include <QDateTime>

// The reply of every command that changes state on the server (renew,
// reserve, cancel, review, delete a message).
class TBXActionResponse : public TBXBasicActionResponse
{
    TBX_RECORD(TBXActionResponse)
public:
    bool success() const { return m_success; }
    bool isSuccess() const { return m_success; }
    QDateTime resdate() const { return m_resdate; }
    QDateTime canceldate() const { return m_canceldate; }
    // The new due date after a renewal.
    QDateTime duedate() const { return m_duedate; }

private:
    bool m_success = false;
    QDateTime m_resdate;
    QDateTime m_canceldate;
    QDateTime m_duedate;
};
