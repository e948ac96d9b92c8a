/*
 * Looks up bundled pictures in the resource tree, trying the SVG before the PNG, so the vector
 * version wins when both exist. A failed lookup gives an empty path, which becomes a null icon.
 */
#include "TBXImages.h"

#include <QFile>

namespace TBXImages {

QString resourcePath(const QString &name)
{
    const QString svg = QStringLiteral(":/images/%1.svg").arg(name);
    if (QFile::exists(svg))
        return svg;
    const QString png = QStringLiteral(":/images/%1.png").arg(name);
    if (QFile::exists(png))
        return png;
    return {};
}

QIcon imageNamed(const QString &name)
{
    const QString path = resourcePath(name);
    return path.isEmpty() ? QIcon() : QIcon(path);
}

} // namespace TBXImages
