/*
 * Keeps one table of colours indexed by role, filled with defaults on first use and changed in
 * place by setColor(). Readers get a copy, so a colour fetched earlier does not follow a later
 * change.
 */
#include "TBXAppearance.h"

#include <QPalette>
#include <QWidget>

#include <array>

namespace {

// Derived from the last enumerator: DetailText is 16, so there are 17 entries. A role added after
// it must take its place here and get a colour below, or its entry stays an invalid QColor.
constexpr int kRoleCount = int(TBXAppearance::ColorRole::DetailText) + 1;

std::array<QColor, kRoleCount> defaultColors()
{
    using Role = TBXAppearance::ColorRole;
    std::array<QColor, kRoleCount> c;
    c[int(Role::Tint)] = QColor(0xB1, 0x02, 0x7F);
    c[int(Role::PlainBackground)] = QColor(Qt::white);
    c[int(Role::GroupedBackground)] = QColor(0xEF, 0xEF, 0xF4);
    c[int(Role::BarBackground)] = QColor(0xF8, 0xF8, 0xF8);
    c[int(Role::PlainHeaderBackground)] = QColor(0xF7, 0xF7, 0xF7);
    c[int(Role::Hairline)] = QColor(0, 0, 0, 60);
    c[int(Role::Separator)] = QColor(0xC6, 0xC6, 0xC8);
    c[int(Role::Highlight)] = QColor(0xD1, 0xD1, 0xD6);
    c[int(Role::Accessory)] = QColor(0xC4, 0xC4, 0xC7);
    c[int(Role::Inactive)] = QColor(0x92, 0x92, 0x92);
    // The fourth number is the opacity out of 255: 102 gives 40 percent.
    c[int(Role::Dimming)] = QColor(0, 0, 0, 102);
    c[int(Role::ScrollIndicator)] = QColor(0, 0, 0, 90);
    c[int(Role::Destructive)] = QColor(0xFF, 0x3B, 0x30);
    c[int(Role::DeleteAction)] = QColor(0xE0, 0x2E, 0x2A);
    c[int(Role::PrimaryText)] = QColor(0x1C, 0x1C, 0x1E);
    c[int(Role::SecondaryText)] = QColor(0x6D, 0x6D, 0x72);
    c[int(Role::DetailText)] = QColor(0x8E, 0x8E, 0x93);
    return c;
}

// Read and written on the main thread only (widgets).
std::array<QColor, kRoleCount> &colors()
{
    static std::array<QColor, kRoleCount> table = defaultColors();
    return table;
}

} // namespace

namespace TBXAppearance {

QColor color(ColorRole role)
{
    return colors()[size_t(role)];
}

void setColor(ColorRole role, const QColor &color)
{
    colors()[size_t(role)] = color;
}

QFont font(int pixelSize, bool bold)
{
    QFont f;
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

void setTextColor(QWidget *widget, const QColor &color)
{
    // Palette colours rather than style sheets: rows are made often and
    // must be cheap.
    QPalette palette = widget->palette();
    // The palette is a copy of the widget's own, so its other roles keep their colours.
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

} // namespace TBXAppearance
