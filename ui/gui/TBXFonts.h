#pragma once

#include <QFont>
#include <QString>

// Fonts of the toolkit. Sizes are in points (device-independent pixels).
namespace TBXFonts {

QFont systemFont(qreal size);
QFont boldSystemFont(qreal size);

// The serif used on generated covers. The cover design asks for a
// Baskerville semibold; Linux has none, so the openly licensed
// "Baskervald ADF Std" in its bold weight stands in for it. This is the only
// place that names the substitute.
QString coverSerifFamily();
QFont coverSerifFont(qreal size);

} // namespace TBXFonts
