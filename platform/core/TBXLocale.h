#pragma once

#include <QString>

// The device's current locale identifier ("nl_NL", "nl", "en_US"), as the
// platform names it. Server messages come in Dutch and English and are
// chosen by it.
namespace TBXLocale {

// An identifier set by setCurrentIdentifier wins; else a default locale set
// with QLocale::setDefault; else the process environment (LC_ALL,
// LC_MESSAGES, LANG) without encoding and modifier.
QString currentIdentifier();
// Empty restores the device's own.
void setCurrentIdentifier(const QString &identifier);

} // namespace TBXLocale
