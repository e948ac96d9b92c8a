#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The client's own files (the stored state, the open screens, the push
// installation, the reply cache, cached pictures) are read and written only
// through here. Whatever else may have been put at their names (a link to a
// file elsewhere, a pipe, a device, a huge file) is never read, written
// through or waited for.
class TBXPrivateFile
{
public:
    // The bytes of path, read only when it is a regular file of at most
    // maxBytes, without blocking and without following a link. A link or an
    // empty file in its place is removed; anything else (a pipe, a device, a
    // directory, a huge file) is left alone. Nothing when not read.
    static std::optional<QByteArray> read(const QString &path, qint64 maxBytes);

    // Replaces path atomically by a regular file readable by its owner only
    // that holds data: written to a temporary copy beside it, then renamed
    // over it, so that a link in its place is replaced and never followed.
    static bool write(const QString &path, const QByteArray &data);

    // Makes path an owner-only regular file, created empty when nothing is
    // there; a link in its place is removed first. False when something
    // other than a regular file is there.
    static bool prepare(const QString &path);

    // Removes the temporary copies that an interrupted write of path (the
    // process killed before its rename) left beside it.
    static void removeStaleCopies(const QString &path);
};
