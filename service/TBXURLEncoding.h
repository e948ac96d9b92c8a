#pragma once

#include <QString>

namespace TBXTransform {

// Percent-encodes a query value: UTF-8, and every byte other than an ASCII
// letter, digit, '-', '.' or '_' becomes %XX with upper-case hex digits (so
// the space is %20 and the tilde %7E). "Jan & Piet/2" -> "Jan%20%26%20Piet%2F2".
QString stringByEncodingURLString(const QString &text);

} // namespace TBXTransform
