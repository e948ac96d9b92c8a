/*
 * Works out the locale identifier afresh on each call, from the override, the default locale, the
 * environment or the system, in that order.
 */
#include "TBXLocale.h"

#include <QLocale>

namespace {
QString s_override;
}

namespace TBXLocale {

QString currentIdentifier()
{
    if (!s_override.isEmpty())
        return s_override;
    const QLocale current;
    if (current != QLocale::system())
        return current.name();
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        QString value = qEnvironmentVariable(name);
        if (value.isEmpty())
            continue;
        // Cut before comparing, so that "C.UTF-8" also counts as C; "nl_NL@euro" gives "nl_NL".
        value = value.section(u'.', 0, 0).section(u'@', 0, 0);
        if (value == u"C" || value == u"POSIX")
            return QStringLiteral("en_US_POSIX");
        return value;
    }
    return QLocale::system().name();
}

void setCurrentIdentifier(const QString &identifier)
{
    s_override = identifier;
}

} // namespace TBXLocale
