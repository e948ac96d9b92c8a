/*
 * Maps the two message texts of a server reply and picks the one to show by device locale.
 */
#include "TBXBasicActionResponse.h"

#include "TBXLocale.h"

const TBXJSONSchema &TBXBasicActionResponse::staticSchema()
{
    static const TBXJSONSchema schema
        = TBXJSONSchema()
              .keyMap({{"msg", "message"}, {"msg_en", "englishMessage"}})
              .field("message", &TBXBasicActionResponse::m_message)
              .field("englishMessage", &TBXBasicActionResponse::m_englishMessage);
    return schema;
}

QString TBXBasicActionResponse::localizedText(const QString &dutch, const QString &english)
{
    // Only the exact identifier matches: "nl_NL" gives Dutch, while "nl_BE" gives English.
    return TBXLocale::currentIdentifier() == u"nl_NL" ? dutch : english;
}

QString TBXBasicActionResponse::localizedMessage() const
{
    return localizedText(m_message, m_englishMessage);
}
