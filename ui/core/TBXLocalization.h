#pragma once

#include <QString>

// Every text the application shows is looked up under its English wording.
//
// TBXTr(context, key) is the one lookup: `context` names the area that shows
// the text ("ui", "shell", "catalogue", "discovery", "reviews", "inbox",
// "account"), so that texts of different areas land in different parts of
// the translation tables. A key without an entry in the loaded table comes
// back unchanged.
//
// lupdate finds every call (it is told that TBXTr is spelled like
// QCoreApplication::translate). A text that travels through a table or an
// attribute map before it is shown is marked where it is written with
// QT_TRANSLATE_NOOP(context, text), under the context of the code that
// finally looks it up. `make translations` re-runs lupdate over the tree.
QString TBXTr(const char *context, const char *key);

namespace TBXLocalization {

// Loads the table for the system's language from the bundled resources
// (English and Dutch). Safe to call more than once.
void installTranslator();

} // namespace TBXLocalization
