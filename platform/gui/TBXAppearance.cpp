#include "TBXAppearance.h"

#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kRoleCount = int(TBXAppearance::ColorRole::SwitchOff) + 1;

std::array<QColor, kRoleCount> defaultColors()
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
    c[int(Role::AlertBackground)] = QColor(255, 255, 255, 248);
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

QColor color(ColorRole role, int alpha)
{
    QColor c = color(role);
    c.setAlpha(alpha);
    return c;
}

void setColor(ColorRole role, const QColor &color)
{
    colors()[size_t(role)] = color;
}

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
        const double a = front.alphaF();
        front = QColor::fromRgbF(float(front.redF() * a + back.redF() * (1 - a)),
                                 float(front.greenF() * a + back.greenF() * (1 - a)),
                                 float(front.blueF() * a + back.blueF() * (1 - a)));
    }
    const double l1 = tbxAppearanceLuminance(front);
    const double l2 = tbxAppearanceLuminance(back);
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

QColor legibleOn(const QColor &foreground, const QColor &background, double minimumRatio)
{
    const QColor start = foreground.toRgb();
    QColor c = start;
    // Scaling all three channels keeps the hue; 1/256 steps keep it minimal.
    for (int step = 256; step > 0 && contrastRatio(c, background) < minimumRatio; --step) {
        const double f = step / 256.0;
        c = QColor::fromRgbF(float(start.redF() * f),
                             float(start.greenF() * f),
                             float(start.blueF() * f),
                             float(start.alphaF()));
    }
    return c;
}

QRect touchArea(const QRect &shape)
{
    const int growX = std::max(0, kMinimumTarget - shape.width());
    const int growY = std::max(0, kMinimumTarget - shape.height());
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
    tbxAppearanceTextScale() = std::clamp(scale, 1.0, 3.0);
}

void followDesktopTextSize()
{
    bool ok = false;
    const qreal asked = qEnvironmentVariable("TBX_TEXT_SCALE").toDouble(&ok);
    if (ok) {
        setTextScale(asked);
        return;
    }
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return;
    const qreal points = QGuiApplication::font().pointSizeF();
    if (points > 0)
        setTextScale(points / 11.0);
}

QFont font(int pixelSize, bool bold)
{
    QFont f;
    f.setPixelSize(std::max(1, int(std::lround(pixelSize * textScale()))));
    f.setBold(bold);
    return f;
}

void setTextColor(QWidget *widget, const QColor &color)
{
    // Palette colours rather than style sheets: rows are made often and
    // must be cheap.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

} // namespace TBXAppearance
