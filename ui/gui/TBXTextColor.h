#pragma once

#include <QColor>

class QWidget;

namespace TBXTextColor {

// Sets the colour a label's text is drawn in. Both text roles are set: a
// label inside a table draws with the Text role (it inherits the table's
// Base background role), elsewhere with WindowText.
void setTextColor(QWidget *widget, const QColor &color);

} // namespace TBXTextColor
