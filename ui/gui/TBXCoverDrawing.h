#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

// Drawing of the cover placeholder and of the generated cover for books that
// have no cover image. Pure functions of their arguments: safe to call from
// any thread (the generated covers are drawn on a background pool).
namespace TBXCoverDrawing {

// The ten cover colours in their fixed order; built once, shared by threads.
const QList<QColor> &coverPalette();

// Stable across runs and machines (FNV-1a over the UTF-8 bytes); never the
// per-process seeded qHash.
quint32 stableHash(const QString &text);

// Index into coverPalette() for a book: the hash of "title+author".
int coverColorIndex(const QString &title, const QString &author);

// Grey gradient with a faint frame; size in points, opaque, at scale.
QImage placeholderImage(const QSizeF &size, qreal scale);

// The generated book front: palette colour, shading, spine, title and
// author. `author` is drawn as given (callers reformat it first).
QImage
customCoverImage(const QSizeF &size, const QString &title, const QString &author, qreal scale);

} // namespace TBXCoverDrawing
