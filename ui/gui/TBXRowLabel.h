#pragma once

#include "TBXAppearance.h"

#include <QColor>
#include <QFont>

class QLabel;
class QWidget;

namespace TBXRowLabel {

// A label of a row that shows a record's text: plain text whatever the text
// holds (it comes from the server or from other members, never markup), the
// given font and colour, left and top aligned, and leaving taps to the row.
// Without `wrap` a text too wide ends in an ellipsis (TBXElidedLabel).
QLabel *create(QWidget *parent, const QFont &font, const QColor &color, bool wrap = false);
// The same in a colour role of the appearance, which it follows.
QLabel *
create(QWidget *parent, const QFont &font, TBXAppearance::ColorRole role, bool wrap = false);

} // namespace TBXRowLabel
