#pragma once

#include <QString>

// Text transformations that turn record values into the texts screens show.
namespace TBXTransform {

// The text without leading and trailing white space and line breaks (Unicode
// separators and the control characters TAB, LF, VT, FF, CR and NEL). Inner
// white space is kept.
QString stringByTrimmingWhitespace(const QString &text);

// Catalogue author text ("Surname, Given names particles", several authors
// separated by ';') in reading order, e.g. "Berg, Jan van der" becomes
// "Jan van der Berg". Results are kept in a process-wide cache; safe to call
// from any thread.
QString stringByReformattingAuthorString(const QString &text);

// How many times stringByReformattingAuthorString had to compute a result
// because the cache did not hold it (for tests and benchmarks).
quint64 authorReformattingComputations();

// Every word with its first letter in upper case and the rest in lower case,
// by the word and case rules of the device's current locale (QLocale()); so
// "ijsland" becomes "IJsland" in Dutch and "istanbul" becomes "İstanbul" in
// Turkish.
QString stringByCapitalizing(const QString &text);

} // namespace TBXTransform
