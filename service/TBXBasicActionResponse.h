#pragma once

#include "TBXRecord.h"

#include <QString>

// A server reply that carries a message in Dutch ("msg") and English
// ("msg_en"). The password request answers with it.
class TBXBasicActionResponse : public TBXRecord
{
    TBX_RECORD(TBXBasicActionResponse)
public:
    QString message() const { return m_message; }
    QString englishMessage() const { return m_englishMessage; }
    // The Dutch text when the device locale is exactly "nl_NL", else English.
    QString localizedMessage() const;

    static QString localizedText(const QString &dutch, const QString &english);

protected:
    QString m_message;
    QString m_englishMessage;
};
