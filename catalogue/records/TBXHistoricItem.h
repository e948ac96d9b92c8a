#pragma once

#include "TBXGenericListBook.h"

#include <QDateTime>

// One past loan of the member.
class TBXHistoricItem : public TBXGenericListBook
{
    TBX_RECORD(TBXHistoricItem)
public:
    QDateTime lenddate() const { return m_lenddate; }

private:
    QDateTime m_lenddate;
};
