#pragma once

#include <QCoreApplication>
#include <QString>

// Every text the shell shows is looked up under its English wording; a key
// without an entry in the loaded table comes back unchanged.
namespace TBXLocalization {

inline QString localizedString(const char *key)
{
    return QCoreApplication::translate("TBX", key);
}

// Loads the table for the system's language from the bundled resources
// (English and Dutch). Safe to call more than once.
void installTranslator();

} // namespace TBXLocalization
