#include "TBXFonts.h"

#include "TBXAppearance.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace {

const char *const kCoverSerifFamily = "Baskervald ADF Std";
const char *const kCoverSerifFile = "/usr/share/fonts/truetype/adf/BaskervaldADFStd-Bold.otf";

QFont sizedFont(QFont font, qreal size)
{
    // Integral sizes are set in pixels so widgets match their layouts
    // exactly; fractional ones (generated covers) keep their fraction.
    if (qFuzzyCompare(size, qRound(size) * 1.0) && size >= 1)
        font.setPixelSize(qRound(size));
    else
        font.setPointSizeF(size * 72.0 / 96.0);
    return font;
}

} // namespace

namespace TBXFonts {

QFont systemFont(qreal size)
{
    // Whole sizes are the appearance's font; fractions (generated covers)
    // keep their fraction.
    if (qFuzzyCompare(size, qRound(size) * 1.0) && size >= 1)
        return TBXAppearance::font(qRound(size));
    return sizedFont(QGuiApplication::font(), size);
}

QFont boldSystemFont(qreal size)
{
    QFont font = systemFont(size);
    font.setWeight(QFont::Bold);
    return font;
}

QString coverSerifFamily()
{
    // Resolved once; thread-safe static initialisation, so cover drawing
    // tasks that start together see the same answer.
    static const QString family = [] {
        const QString wanted = QString::fromLatin1(kCoverSerifFamily);
        if (QFontDatabase::families().contains(wanted))
            return wanted;
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kCoverSerifFile));
        if (id >= 0) {
            const QStringList loaded = QFontDatabase::applicationFontFamilies(id);
            if (!loaded.isEmpty())
                return loaded.first();
        }
        return QStringLiteral("serif");
    }();
    return family;
}

QFont coverSerifFont(qreal size)
{
    QFont font(coverSerifFamily());
    font.setWeight(QFont::Bold);
    font.setStyleHint(QFont::Serif);
    return sizedFont(font, size);
}

} // namespace TBXFonts
