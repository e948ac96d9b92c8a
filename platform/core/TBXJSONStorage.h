#pragma once

#include <QCborMap>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>

#include <optional>

class QCborContainerPrivate;

// Reads a parsed JSON object where Qt keeps it, without copying keys or
// values and without touching the storage's reference count: the mapper asks
// it, for every field of every row, whether a key stands where the row
// before had it, and reads short texts (dates, URLs) from it.
//
// Qt has no public way to do either without a copy. When Qt's private JSON
// headers are installed (Debian's qt6-base-private-dev), the storage is read
// directly, but only while the Qt running is the very version compiled
// against (readsInPlaceWith); otherwise the same answers come through the
// public CBOR view of the object, a little slower.
class TBXJSONStorage
{
public:
    explicit TBXJSONStorage(const QJsonObject &object);

    // Whether the key at position (in the object's order) is key; cborKey
    // is the same key as a CBOR text. May answer false for a key that is
    // there but not stored as ASCII: search the object then.
    bool hasKeyAt(qsizetype position, QLatin1StringView key, const QCborValue &cborKey) const;

    // The text of a string value stored as ASCII, seen in place; nothing for
    // any other value or storage (then read it with value.toString()).
    static std::optional<QLatin1StringView> asciiText(QJsonValueConstRef value);

    // Asks the processor to start loading the rows after row index of a
    // parsed list, which is read in order: all of the next row's storage (up
    // to a few kilobytes), and where the one after it keeps its storage. A
    // hint only (when read in place); the row being read meanwhile hides the
    // wait for memory.
    static void prefetchAfter(const QJsonArray &rows, qsizetype index);

    // Whether the object's storage is read in place (see above).
    static bool readsInPlace();
    // Whether it would be with the given Qt running (qVersion()): only the
    // version compiled against, and only where the private headers were.
    static bool readsInPlaceWith(const char *runningQtVersion);

private:
    qsizetype m_size = 0;
    const QCborContainerPrivate *m_storage = nullptr; // read in place
    QCborMap m_keys;                                  // or through the public view
};
