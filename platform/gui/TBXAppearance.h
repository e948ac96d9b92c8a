#pragma once

#include <QColor>
#include <QFont>

class QWidget;

// The one appearance of the application: every colour role and the font
// helper the toolkit draws with. Widgets ask here instead of writing colours
// or building fonts of their own, so that one role looks the same
// everywhere (one grouped grey behind every grouped table and form).
// The named brand colours of the screens stay in TBXPalette (ui/gui).
namespace TBXAppearance {

enum class ColorRole {
    Tint,                  // the application's tint (buttons, selected tabs)
    PlainBackground,       // behind plain tables and screens
    GroupedBackground,     // behind grouped tables and forms
    BarBackground,         // navigation, tab and keyboard bars
    PlainHeaderBackground, // section headers of plain tables
    Hairline,              // bar edges, form row edges
    Separator,             // lines between table rows
    Highlight,             // a row under the finger
    Accessory,             // disclosure chevrons and check marks
    Inactive,              // unselected tabs, disabled bar buttons
    Dimming,               // over the screen behind an alert or sheet
    ScrollIndicator,       // the scroll position bar of a table
    Destructive,           // destructive actions and badges
    DeleteAction,          // the swipe-to-delete button of a row
    PrimaryText,           // row titles, plain section headers
    SecondaryText,         // grouped section headers, form captions
    DetailText,            // detail values and keys of key-value rows
};

QColor color(ColorRole role);
// Changes a role for the whole application (the tint is the application's
// choice); takes effect for widgets made or painted afterwards.
void setColor(ColorRole role, const QColor &color);

// The space between a row's edges and its content, left and right, in
// points: every row, header and cell of a table lines up on it.
constexpr int kRowInset = 15;

// The system font at a size in points (device-independent pixels), set in
// pixels so that widgets match their layouts exactly.
QFont font(int pixelSize, bool bold = false);

// Sets the colour a label's text is drawn in. Both text roles are set: a
// label inside a table draws with the Text role (it inherits the table's
// Base background role), elsewhere with WindowText.
void setTextColor(QWidget *widget, const QColor &color);

} // namespace TBXAppearance
