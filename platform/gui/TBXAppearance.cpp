/*
 * Holds a light and a dark colour table and hands out colours from the one in force, along with
 * scaled fonts and touch areas. Widgets that take palette colours keep a record of the role or raw
 * colour in a dynamic property, so a change of scheme can apply the records again and then signal
 * and repaint. The contrast arithmetic serves both setColor, which derives a dark value from a
 * light one, and onScreen, which adapts brand colours. The tables, the scheme and the text scale
 * live in function-local statics without a lock.
 */
#include "TBXAppearance.h"

#include <QApplication>
#include <QPalette>
#include <QVariantMap>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Holds only while CardEdge is the last role and the roles count up from 0: CardEdge is 43, so the
// tables have 44 entries. A role added after it would index past their end.
constexpr int kRoleCount = int(TBXAppearance::ColorRole::CardEdge) + 1;
// Where a widget keeps the palette entries it takes from roles.
constexpr char kAppearanceRolesProperty[] = "tbxAppearanceRoles";

// A role without a line here would keep a default-made QColor, which is invalid, so a new role
// needs a value in this table and in the dark one.
std::array<QColor, kRoleCount> tbxAppearanceLightColors()
{
    using Role = TBXAppearance::ColorRole;
    std::array<QColor, kRoleCount> c;
    // Text roles reach 4.5:1 against every background they are written on
    // (white rows, the bars, the grouped grey); state colours 3:1. Each is
    // the original shade darkened no more than needed.
    c[int(Role::Tint)] = QColor(0xB1, 0x02, 0x7F);
    c[int(Role::PlainBackground)] = QColor(Qt::white);
    c[int(Role::GroupedBackground)] = QColor(0xEF, 0xEF, 0xF4);
    c[int(Role::BarBackground)] = QColor(0xF8, 0xF8, 0xF8);
    c[int(Role::PlainHeaderBackground)] = QColor(0xF7, 0xF7, 0xF7);
    // The fourth number is alpha out of 255: 60 lets about three quarters of what lies beneath
    // show through.
    c[int(Role::Hairline)] = QColor(0, 0, 0, 60);
    c[int(Role::Separator)] = QColor(0xC6, 0xC6, 0xC8);
    c[int(Role::Highlight)] = QColor(0xD1, 0xD1, 0xD6);
    c[int(Role::Accessory)] = QColor(0x94, 0x94, 0x97);
    c[int(Role::Inactive)] = QColor(0x72, 0x72, 0x72);
    c[int(Role::Dimming)] = QColor(0, 0, 0, 102);
    c[int(Role::ScrollIndicator)] = QColor(0, 0, 0, 90);
    c[int(Role::Destructive)] = QColor(0xDF, 0x33, 0x2A);
    c[int(Role::DeleteAction)] = QColor(0xE0, 0x2E, 0x2A);
    c[int(Role::PrimaryText)] = QColor(0x1C, 0x1C, 0x1E);
    c[int(Role::SecondaryText)] = QColor(0x6C, 0x6C, 0x71);
    c[int(Role::DetailText)] = QColor(0x71, 0x71, 0x75);
    c[int(Role::StatusText)] = QColor(0x33, 0x33, 0x33);
    c[int(Role::CompletedAction)] = QColor(0x76, 0x76, 0x76);
    c[int(Role::EmptyStateText)] = QColor(0x76, 0x76, 0x76);
    c[int(Role::CountBadge)] = QColor(0x76, 0x76, 0x76);
    c[int(Role::StarRating)] = QColor(0xCD, 0x85, 0x22);
    c[int(Role::NoticeBackground)] = QColor(0xFF, 0xF4, 0xD6);
    c[int(Role::NoticeText)] = QColor(0x5C, 0x45, 0x00);
    c[int(Role::SearchBarBackground)] = QColor(0xC9, 0xC9, 0xCE);
    c[int(Role::AlertBackground)] = QColor(255, 255, 255);
    c[int(Role::AlertEdge)] = QColor(0, 0, 0, 50);
    c[int(Role::PressedOverlay)] = QColor(0, 0, 0, 20);
    c[int(Role::LightDimming)] = QColor(0, 0, 0, 40);
    c[int(Role::Shadow)] = QColor(0, 0, 0, 6);
    c[int(Role::HUDBackground)] = QColor(0, 0, 0, 190);
    c[int(Role::KnobEdge)] = QColor(0, 0, 0, 40);
    c[int(Role::ImageEdge)] = QColor(0, 0, 0, 102);
    c[int(Role::Backdrop)] = QColor(0x2B, 0x0A, 0x24);
    c[int(Role::SwitchOn)] = QColor(0x3B, 0xA9, 0x4E);
    c[int(Role::SwitchOff)] = QColor(0x94, 0x94, 0x98);
    c[int(Role::TextOnFill)] = QColor(Qt::white);
    c[int(Role::HUDText)] = QColor(Qt::white);
    c[int(Role::Knob)] = QColor(Qt::white);
    c[int(Role::WindowBackground)] = QColor(Qt::black);
    c[int(Role::BarcodeBackground)] = QColor(Qt::white);
    c[int(Role::InvalidText)] = QColor(214, 40, 40);
    c[int(Role::WarningMark)] = QColor(240, 150, 0);
    // Alpha 0 draws nothing, so painting code can draw the edge in both appearances without asking
    // for the scheme.
    c[int(Role::CardEdge)] = QColor(0, 0, 0, 0);
    return c;
}

std::array<QColor, kRoleCount> tbxAppearanceDarkColors()
{
    using Role = TBXAppearance::ColorRole;
    std::array<QColor, kRoleCount> c;
    // Light words on dark grey rows over a black grouped background; fills
    // (the tint, badges, Delete) are light and carry dark words, because a
    // colour light enough for 4.5:1 on the dark bars is too light for white.
    c[int(Role::Tint)] = QColor(0xF0, 0x75, 0xCC);
    c[int(Role::PlainBackground)] = QColor(0x1C, 0x1C, 0x1E);
    c[int(Role::GroupedBackground)] = QColor(0x00, 0x00, 0x00);
    c[int(Role::BarBackground)] = QColor(0x12, 0x12, 0x14);
    c[int(Role::PlainHeaderBackground)] = QColor(0x2C, 0x2C, 0x2E);
    c[int(Role::Hairline)] = QColor(255, 255, 255, 60);
    c[int(Role::Separator)] = QColor(0x38, 0x38, 0x3A);
    c[int(Role::Highlight)] = QColor(0x3A, 0x3A, 0x3C);
    c[int(Role::Accessory)] = QColor(0x8E, 0x8E, 0x93);
    c[int(Role::Inactive)] = QColor(0x98, 0x98, 0x9D);
    c[int(Role::Dimming)] = QColor(0, 0, 0, 150);
    c[int(Role::ScrollIndicator)] = QColor(255, 255, 255, 110);
    c[int(Role::Destructive)] = QColor(0xFF, 0x69, 0x61);
    c[int(Role::DeleteAction)] = QColor(0xFF, 0x69, 0x61);
    c[int(Role::PrimaryText)] = QColor(0xF2, 0xF2, 0xF7);
    c[int(Role::SecondaryText)] = QColor(0xA1, 0xA1, 0xA6);
    c[int(Role::DetailText)] = QColor(0xA1, 0xA1, 0xA6);
    c[int(Role::StatusText)] = QColor(0xD1, 0xD1, 0xD6);
    c[int(Role::CompletedAction)] = QColor(0xA1, 0xA1, 0xA6);
    c[int(Role::EmptyStateText)] = QColor(0xA1, 0xA1, 0xA6);
    c[int(Role::CountBadge)] = QColor(0xA1, 0xA1, 0xA6);
    c[int(Role::StarRating)] = QColor(0xFF, 0xB3, 0x40);
    c[int(Role::NoticeBackground)] = QColor(0x3D, 0x30, 0x00);
    c[int(Role::NoticeText)] = QColor(0xFF, 0xE0, 0x8A);
    c[int(Role::SearchBarBackground)] = QColor(0x2C, 0x2C, 0x2E);
    c[int(Role::AlertBackground)] = QColor(0x2C, 0x2C, 0x2E);
    c[int(Role::AlertEdge)] = QColor(255, 255, 255, 50);
    c[int(Role::PressedOverlay)] = QColor(255, 255, 255, 30);
    c[int(Role::LightDimming)] = QColor(0, 0, 0, 110);
    c[int(Role::Shadow)] = QColor(0, 0, 0, 20);
    c[int(Role::HUDBackground)] = QColor(0x3A, 0x3A, 0x3C, 235);
    c[int(Role::KnobEdge)] = QColor(0, 0, 0, 60);
    c[int(Role::ImageEdge)] = QColor(255, 255, 255, 70);
    c[int(Role::Backdrop)] = QColor(0x14, 0x05, 0x10);
    c[int(Role::SwitchOn)] = QColor(0x30, 0xD1, 0x58);
    c[int(Role::SwitchOff)] = QColor(0x7C, 0x7C, 0x80);
    c[int(Role::TextOnFill)] = QColor(Qt::black);
    c[int(Role::HUDText)] = QColor(Qt::white);
    c[int(Role::Knob)] = QColor(Qt::white);
    c[int(Role::WindowBackground)] = QColor(Qt::black);
    c[int(Role::BarcodeBackground)] = QColor(Qt::white);
    c[int(Role::InvalidText)] = QColor(0xFF, 0x69, 0x61);
    c[int(Role::WarningMark)] = QColor(0xFF, 0xB3, 0x40);
    c[int(Role::CardEdge)] = QColor(255, 255, 255, 70);
    return c;
}

// Read and written on the main thread only (widgets).
struct TBXAppearanceTables
{
    // The built-in values are only the start: setColor writes into both arrays while the program
    // runs.
    std::array<QColor, kRoleCount> light = tbxAppearanceLightColors();
    std::array<QColor, kRoleCount> dark = tbxAppearanceDarkColors();
    TBXAppearance::Scheme scheme = TBXAppearance::Scheme::Light;
};

TBXAppearanceTables &tbxAppearanceTables()
{
    static TBXAppearanceTables tables;
    return tables;
}

// Picks the table anew on each call, so a reference kept across a change of scheme would still
// point at the old one.
std::array<QColor, kRoleCount> &colors()
{
    TBXAppearanceTables &t = tbxAppearanceTables();
    return t.scheme == TBXAppearance::Scheme::Dark ? t.dark : t.light;
}

// Sets the palette entries a widget keeps in its roles property.
void applyAppearanceRoles(QWidget *widget, const QVariantMap &roles)
{
    // Starting from the widget's present palette leaves the entries that have no record as they
    // are.
    QPalette palette = widget->palette();
    for (auto it = roles.cbegin(); it != roles.cend(); ++it) {
        // QVariantMap has string keys, so the palette entry is kept as its number in text:
        // WindowText is "0", Text is "6".
        const auto entry = QPalette::ColorRole(it.key().toInt());
        const QVariant &value = it.value();
        // The stored type decides: a QColor is a brand colour kept as it was given and fitted to
        // the current backgrounds each time, so adjustments do not pile up over several changes of
        // scheme. Anything else is read as the number of a role.
        if (value.typeId() == QMetaType::QColor)
            palette.setColor(entry, TBXAppearance::onScreen(value.value<QColor>()));
        else
            palette.setColor(entry, TBXAppearance::color(TBXAppearance::ColorRole(value.toInt())));
    }
    widget->setPalette(palette);
}

void storeAppearanceRole(QWidget *widget, QPalette::ColorRole entry, const QVariant &value)
{
    // property() hands out a copy, so the map is changed and written back; the records of other
    // palette entries survive.
    QVariantMap roles = widget->property(kAppearanceRolesProperty).toMap();
    roles.insert(QString::number(int(entry)), value);
    widget->setProperty(kAppearanceRolesProperty, roles);
    applyAppearanceRoles(widget, roles);
}

// The application's palette: the platform's own in the light appearance
// (with the tint as selection colour), built from the roles in the dark one
// for the widgets that draw with the palette (text fields, text views).
void applyApplicationPalette()
{
    using Role = TBXAppearance::ColorRole;
    // Taken at the first call, before this function sets a palette of its own. Read later it would
    // return the dark palette, and going back to light would not restore the platform's colours.
    static const QPalette platformPalette = QApplication::palette();
    QPalette palette = platformPalette;
    if (TBXAppearance::scheme() == TBXAppearance::Scheme::Dark) {
        const QColor plain = TBXAppearance::color(Role::PlainBackground);
        const QColor text = TBXAppearance::color(Role::PrimaryText);
        const QColor detail = TBXAppearance::color(Role::DetailText);
        // All three groups are written, as an entry left out would keep the platform's light
        // colour in that state. Only the plain words differ by group: disabled ones use the detail
        // colour.
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Window, plain);
            palette.setColor(group, QPalette::Base, plain);
            palette.setColor(group, QPalette::AlternateBase, TBXAppearance::color(Role::Highlight));
            palette.setColor(group, QPalette::Button, TBXAppearance::color(Role::BarBackground));
            palette.setColor(group, QPalette::ToolTipBase, TBXAppearance::color(Role::Highlight));
            const QColor words = group == QPalette::Disabled ? detail : text;
            palette.setColor(group, QPalette::WindowText, words);
            palette.setColor(group, QPalette::Text, words);
            palette.setColor(group, QPalette::ButtonText, words);
            palette.setColor(group, QPalette::ToolTipText, text);
            palette.setColor(group, QPalette::BrightText, text);
            palette.setColor(group, QPalette::PlaceholderText, detail);
            palette.setColor(group, QPalette::Link, TBXAppearance::color(Role::Tint));
            palette.setColor(group, QPalette::LinkVisited, TBXAppearance::color(Role::Tint));
            palette.setColor(group, QPalette::Light, TBXAppearance::color(Role::Highlight));
            palette.setColor(group, QPalette::Midlight, TBXAppearance::color(Role::Separator));
            palette.setColor(group, QPalette::Mid, TBXAppearance::color(Role::Separator));
            palette.setColor(group, QPalette::Dark, TBXAppearance::color(Role::BarBackground));
            palette.setColor(group, QPalette::Shadow, TBXAppearance::color(Role::WindowBackground));
        }
    }
    // Without a group setColor fills all of them. This stands outside the dark branch because the
    // selection follows the tint in both appearances.
    palette.setColor(QPalette::Highlight, TBXAppearance::color(Role::Tint));
    palette.setColor(QPalette::HighlightedText, TBXAppearance::color(Role::TextOnFill));
    QApplication::setPalette(palette);
}

} // namespace

namespace TBXAppearance {

QColor color(ColorRole role)
{
    return colors()[size_t(role)];
}

QColor color(ColorRole role, Scheme scheme)
{
    const TBXAppearanceTables &t = tbxAppearanceTables();
    // Reads the table directly, so the other appearance can be asked for without switching to it.
    return (scheme == Scheme::Dark ? t.dark : t.light)[size_t(role)];
}

Scheme scheme()
{
    return tbxAppearanceTables().scheme;
}

Notifier *notifier()
{
    // Never deleted, so it outlasts static destruction and connections to it stay valid until the
    // program ends. As a QObject it belongs to the thread of the first call, which should
    // therefore be the main thread.
    static auto *appearanceNotifier = new Notifier;
    return appearanceNotifier;
}

void setScheme(Scheme scheme)
{
    if (tbxAppearanceTables().scheme == scheme)
        return;
    // Set before everything below, because color() and onScreen() read it while the palettes are
    // rebuilt.
    tbxAppearanceTables().scheme = scheme;
    // Without a QApplication there are no widgets or palette to change; the scheme is still kept,
    // and applyToApplication can use it later.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    // Comes before the widgets: each of them builds on widget->palette(), which takes its unset
    // entries from the application's palette.
    applyApplicationPalette();
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        const QVariant roles = widget->property(kAppearanceRolesProperty);
        // An invalid variant means the widget never took a colour from here, so its palette is
        // left alone.
        if (roles.isValid())
            applyAppearanceRoles(widget, roles.toMap());
    }
    // Sent after the palettes are done, so that slots see the new colours and the new palettes
    // together.
    emit notifier()->changed();
    // Widgets that ask color() while painting may have had no palette change to repaint them.
    for (QWidget *widget : widgets)
        widget->update();
}

void applyToApplication()
{
    // Needed at start even for the light scheme: setScheme returns early when the scheme is
    // already in force, and the tint would not reach the selection colour.
    applyApplicationPalette();
}

QColor color(ColorRole role, int alpha)
{
    // A copy, so the table keeps its value. The alpha is replaced, not multiplied: Hairline with
    // 255 becomes opaque although its own alpha is 60.
    QColor c = color(role);
    c.setAlpha(alpha);
    return c;
}

void setColor(ColorRole role, const QColor &color)
{
    TBXAppearanceTables &t = tbxAppearanceTables();
    // The role's own colour given again keeps the dark value made for it.
    if (t.light[size_t(role)] == color)
        return;
    // Both tables are written whatever the scheme is, so a later switch finds the dark value
    // ready.
    t.light[size_t(role)] = color;
    t.dark[size_t(role)] = legibleOn(color, t.dark[size_t(ColorRole::PlainBackground)]);
}

// Relative luminance from 0 (black) to 1 (white): each channel is first turned from its sRGB
// coding into linear light, then weighted. The weights add up to 1. Alpha is ignored, so
// translucent colours must be blended beforehand.
static double tbxAppearanceLuminance(const QColor &c)
{
    auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrastRatio(const QColor &foreground, const QColor &background)
{
    const QColor back = background.toRgb();
    QColor front = foreground.toRgb();
    if (front.alpha() < 255) {
        // Black with alpha 102 has a = 0.4; over white each channel becomes 0 * 0.4 + 1 * 0.6 =
        // 0.6, a mid grey, and that is what gets measured.
        const double a = front.alphaF();
        front = QColor::fromRgbF(float(front.redF() * a + back.redF() * (1 - a)),
                                 float(front.greenF() * a + back.greenF() * (1 - a)),
                                 float(front.blueF() * a + back.blueF() * (1 - a)));
    }
    const double l1 = tbxAppearanceLuminance(front);
    const double l2 = tbxAppearanceLuminance(back);
    // Putting the larger value on top makes the order of the colours irrelevant. The 0.05 keeps
    // black from dividing by zero and sets the limits: white on black is 1.05 / 0.05 = 21, equal
    // colours give 1.
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

QColor legibleOn(const QColor &foreground, const QColor &background, double minimumRatio)
{
    // The background alone decides the direction below; it turns at a luminance of about 0.18,
    // where black and white contrast equally. A colour that already reaches the ratio skips the
    // loop and comes back as RGB.
    const QColor start = foreground.toRgb();
    QColor c = start;
    // On a background where white stands out more than black, the colour
    // is mixed towards white; else it is darkened.
    const bool lighten = contrastRatio(QColor(Qt::white), background)
                         > contrastRatio(QColor(Qt::black), background);
    // Scaling all three channels (or their distance from white) keeps the
    // hue; 1/256 steps keep it minimal.
    for (int step = 256; step > 0 && contrastRatio(c, background) < minimumRatio; --step) {
        // Each pass works from `start`, not from the last result, so rounding does not add up.
        // With step 192, f is 0.75: a channel of 0.8 darkens to 0.6 or lightens to 1 - 0.2 * 0.75
        // = 0.85.
        const double f = step / 256.0;
        auto channel = [&](double v) {
            return float(lighten ? 1 - (1 - v) * f : v * f);
        };
        c = QColor::fromRgbF(channel(start.redF()),
                             channel(start.greenF()),
                             channel(start.blueF()),
                             float(start.alphaF()));
    }
    // If no step reached the ratio this is the last mix, almost black or white. That can happen
    // with a translucent colour, because its alpha is kept.
    return c;
}

QColor onScreen(const QColor &brand, double minimumRatio)
{
    const QColor plain = legibleOn(brand, color(ColorRole::PlainBackground), minimumRatio);
    // The second pass starts from the first one's result. With the built-in tables both
    // backgrounds of a scheme are on the same side, light or dark, so it can only push further the
    // same way and does not undo the first.
    return legibleOn(plain, color(ColorRole::GroupedBackground), minimumRatio);
}

QRect touchArea(const QRect &shape)
{
    // Zero for a shape that is already large enough, so nothing shrinks.
    const int growX = std::max(0, kMinimumTarget - shape.width());
    const int growY = std::max(0, kMinimumTarget - shape.height());
    // The right and bottom sides take what halving leaves over. A width of 15 grows by 29: 14 to
    // the left and 15 to the right make exactly 44.
    return shape.adjusted(-growX / 2, -growY / 2, growX - growX / 2, growY - growY / 2);
}

static qreal &tbxAppearanceTextScale()
{
    static qreal scale = 1.0;
    return scale;
}

qreal textScale()
{
    return tbxAppearanceTextScale();
}

void setTextScale(qreal scale)
{
    // Values outside the range are pulled in rather than refused: 0.8 becomes 1 and 5 becomes 3.
    tbxAppearanceTextScale() = std::clamp(scale, 1.0, 3.0);
}

void followDesktopTextSize()
{
    bool ok = false;
    // `ok` stays false when the variable is unset or not a number, and the desktop's font then
    // decides. A number given here wins on every platform, the offscreen one included.
    const qreal asked = qEnvironmentVariable("TBX_TEXT_SCALE").toDouble(&ok);
    if (ok) {
        setTextScale(asked);
        return;
    }
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return;
    // Needs the application object, which holds the font. The size is -1 for a font set in pixels,
    // and the scale then stays as it was. 16.5 points give 1.5; 9 points give about 0.82, which
    // setTextScale raises to 1.
    const qreal points = QGuiApplication::font().pointSizeF();
    if (points > 0)
        setTextScale(points / 11.0);
}

QFont font(int pixelSize, bool bold)
{
    QFont f;
    // Rounded to whole pixels: 17 at a scale of 1.5 is 25.5 and becomes 26. The lower bound is
    // there because QFont refuses a pixel size of 0 or less.
    f.setPixelSize(std::max(1, int(std::lround(pixelSize * textScale()))));
    f.setBold(bold);
    return f;
}

// Palette colours rather than style sheets: rows are made often and must be
// cheap.
void setTextColor(QWidget *widget, ColorRole role)
{
    // Both entries go into the map before it is applied, so the widget's palette is set once; two
    // calls of storeAppearanceRole would set it twice.
    QVariantMap roles = widget->property(kAppearanceRolesProperty).toMap();
    roles.insert(QString::number(int(QPalette::WindowText)), int(role));
    roles.insert(QString::number(int(QPalette::Text)), int(role));
    widget->setProperty(kAppearanceRolesProperty, roles);
    applyAppearanceRoles(widget, roles);
}

void setTextColor(QWidget *widget, const QColor &color)
{
    // A colour that is one of the current text roles (handed on by a flow
    // or a screen as a colour) is kept as that role, so that it follows.
    static constexpr ColorRole textRoles[] = {ColorRole::PrimaryText,
                                              ColorRole::SecondaryText,
                                              ColorRole::DetailText,
                                              ColorRole::StatusText,
                                              ColorRole::CompletedAction,
                                              ColorRole::EmptyStateText,
                                              ColorRole::Tint,
                                              ColorRole::Inactive,
                                              ColorRole::NoticeText,
                                              ColorRole::StarRating};
    // Compares with the colours of the current scheme, alpha included, and the first match wins,
    // so the order of the list matters: in the dark table several roles share one grey, and that
    // grey is kept as SecondaryText.
    for (const ColorRole role : textRoles) {
        if (TBXAppearance::color(role) == color) {
            setTextColor(widget, role);
            return;
        }
    }
    // No role matched: the raw colour itself is recorded, and applyAppearanceRoles passes it
    // through onScreen now and after each change of scheme.
    QVariantMap roles = widget->property(kAppearanceRolesProperty).toMap();
    roles.insert(QString::number(int(QPalette::WindowText)), color);
    roles.insert(QString::number(int(QPalette::Text)), color);
    widget->setProperty(kAppearanceRolesProperty, roles);
    applyAppearanceRoles(widget, roles);
}

void setPaletteRole(QWidget *widget, QPalette::ColorRole entry, ColorRole role)
{
    // Stored as an int, which is how applyAppearanceRoles tells a role from a brand colour.
    storeAppearanceRole(widget, entry, int(role));
}

} // namespace TBXAppearance
