#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPalette>
#include <QRect>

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
    DetailText,            // detail values and keys of key-value rows, authors, previews
    // Roles added so that no widget writes a colour of its own.
    StatusText,          // the status line of a book row ("Available", a due date)
    CompletedAction,     // a button whose action is done ("Renewed", "Reserved")
    EmptyStateText,      // the words of an empty or loading screen
    CountBadge,          // the circle behind a copy number (white figures on it)
    StarRating,          // the stars of a rating
    NoticeBackground,    // the offline line
    NoticeText,          // the words on the offline line
    SearchBarBackground, // behind the search field
    AlertBackground,     // the card of an alert or action sheet (opaque)
    AlertEdge,           // the outline of an alert card
    PressedOverlay,      // over a pressed button of an alert
    LightDimming,        // over the screen behind a popover or progress overlay
    Shadow,              // one step of a popover's soft shadow
    HUDBackground,       // the dark square of the progress overlay
    KnobEdge,            // the outline of a switch's knob
    ImageEdge,           // the fine line around a cover picture
    Backdrop,            // behind the full-screen tablet pages
    SwitchOn,            // the track of a switch that is on
    SwitchOff,           // the track of a switch that is off
    // Roles of the dark appearance's needs: what was white or black in
    // the light one only.
    TextOnFill,        // words and marks on a filled tint, badge or Delete button
    HUDText,           // the words and spinner on the progress overlay
    Knob,              // the knob of a switch
    WindowBackground,  // behind everything, where no screen covers the window
    BarcodeBackground, // behind the library card's barcode (white always: scanners)
    InvalidText,       // a form field's "invalid" line and mark
    WarningMark,       // a form field's warning mark
    CardEdge,          // the outline of a popover or form sheet (none on light)
};

// The two appearances. Every role has a value in each; the dark one meets
// the same contrast as the light one.
enum class Scheme { Light, Dark };

Scheme scheme();
// Switches every role to the other appearance: sets the application's
// palette, sets again the palette roles that widgets took through
// setTextColor / setPaletteRole, repaints every widget and then says
// changed() for widgets that keep colours of their own. Nothing happens
// when the scheme is the current one.
void setScheme(Scheme scheme);

// Sets the application's palette from the current appearance: the
// application object does so at start.
void applyToApplication();

// Says when the appearance changed (on the main thread).
class Notifier : public QObject
{
    Q_OBJECT
signals:
    void changed();
};
Notifier *notifier();
// Calls `update` now and after each change of appearance while `context`
// lives: for a widget that keeps colours of its own.
template<typename Function>
void follow(QObject *context, Function update)
{
    update();
    QObject::connect(notifier(), &Notifier::changed, context, update);
}

QColor color(ColorRole role);
// The role in the given appearance (the contrast tests compare both).
QColor color(ColorRole role, Scheme scheme);
// `color(role)` with its alpha channel replaced (0-255): the faded steps of
// one role (a wheel's outer rows, a refresh arrow fading in).
QColor color(ColorRole role, int alpha);
// Changes a role for the whole application (the tint is the application's
// choice): as given in the light appearance, and in the dark one made
// legible on its plain background (legibleOn); the role's own light colour
// keeps its dark one. Takes effect for widgets made
// or painted afterwards.
void setColor(ColorRole role, const QColor &color);

// The contrast ratio of two colours (1 to 21) from their relative
// luminance as WCAG 2.1 defines it; a translucent foreground is first laid
// over the (opaque) background. Text needs 4.5, large text, control edges
// and states 3.
double contrastRatio(const QColor &foreground, const QColor &background);
// `foreground`, darkened (on a light background) or lightened (on a dark
// one) as little as needed to reach `minimumRatio` against `background` (a
// brand colour written on white or on the dark screen); unchanged when it
// already does.
QColor legibleOn(const QColor &foreground, const QColor &background, double minimumRatio = 4.5);
// A brand colour as words on the current appearance's screens (plain and
// grouped backgrounds): legibleOn both.
QColor onScreen(const QColor &brand, double minimumRatio = 4.5);

// The space between a row's edges and its content, left and right, in
// points: every row, header and cell of a table lines up on it.
constexpr int kRowInset = 15;

// The smallest touch area of anything a pupil presses, in points, both
// ways. A control whose visible shape is smaller grows its touch area
// around the shape (TBXAppearance::touchArea).
constexpr int kMinimumTarget = 44;
// `shape` grown evenly on each side to at least kMinimumTarget each way.
QRect touchArea(const QRect &shape);

// The system font at a size in points (device-independent pixels) times
// the text scale, set in pixels so that widgets match their layouts exactly.
QFont font(int pixelSize, bool bold = false);

// How much larger than designed the member wants text (1 to 3; 2 is 200 %).
// Rows measure their text and grow with it. Takes effect for fonts made
// afterwards: set it before the first screen is built.
qreal textScale();
void setTextScale(qreal scale);
// Sets the text scale from TBX_TEXT_SCALE when given, else from the
// desktop's font size (11 points is 100 %; never below 100 %). A desktop
// without a font setting (offscreen, tests) leaves 100 %.
void followDesktopTextSize();

// Sets the colour a label's text is drawn in. Both text roles are set: a
// label inside a table draws with the Text role (it inherits the table's
// Base background role), elsewhere with WindowText. The role form follows
// the appearance; the colour form is a brand colour, drawn as onScreen()
// gives it in the current appearance (and again after a change).
void setTextColor(QWidget *widget, ColorRole role);
void setTextColor(QWidget *widget, const QColor &color);
// Sets one palette entry of a widget from a role, again after each change
// of appearance (a screen's Window background, a label's text).
void setPaletteRole(QWidget *widget, QPalette::ColorRole entry, ColorRole role);

} // namespace TBXAppearance
