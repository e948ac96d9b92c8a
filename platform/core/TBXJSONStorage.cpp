#include "TBXJSONStorage.h"

#ifdef TBX_JSON_IN_PLACE
#include <QtCore/private/qcborvalue_p.h>
#include <QtCore/private/qjson_p.h>

#include <cstring>
#endif

namespace {

// Qt promises nothing about its private layout between versions, and every
// call below is inline: a Qt other than the one this was compiled against
// would be read wrongly without a word. So the storage is read in place only
// when the Qt running is exactly the one compiled against; any other takes
// the public path. Read in place, and tested so, with Qt 6.4.2 (Debian 12).
#ifdef TBX_JSON_IN_PLACE
const bool kJSONStorageInPlace = TBXJSONStorage::readsInPlaceWith(qVersion());
#else
constexpr bool kJSONStorageInPlace = false;
#endif

} // namespace

bool TBXJSONStorage::readsInPlaceWith(const char *runningQtVersion)
{
#ifdef TBX_JSON_IN_PLACE
    return runningQtVersion && std::strcmp(runningQtVersion, QT_VERSION_STR) == 0;
#else
    Q_UNUSED(runningQtVersion)
    return false;
#endif
}

bool TBXJSONStorage::readsInPlace()
{
    return kJSONStorageInPlace;
}

// The CBOR view shares the object's storage; comparing a key through it
// copies nothing but takes and drops a reference to the storage.
TBXJSONStorage::TBXJSONStorage(const QJsonObject &object)
    : m_size(object.size())
{
#ifdef TBX_JSON_IN_PLACE
    if (kJSONStorageInPlace) {
        // The parsed object's storage: a list of elements, key and value in
        // turn, and one block of bytes holding every text (ASCII texts as
        // bytes, others as UTF-8 or UTF-16).
        m_storage = m_size > 0 ? QJsonPrivate::Value::container(*object.constBegin()) : nullptr;
        return;
    }
#endif
    m_keys = QCborMap::fromJsonObject(object);
}

bool TBXJSONStorage::hasKeyAt(qsizetype position,
                              QLatin1StringView key,
                              const QCborValue &cborKey) const
{
#ifdef TBX_JSON_IN_PLACE
    if (kJSONStorageInPlace) {
        if (!m_storage || position < 0 || position >= m_size)
            return false;
        const QtCbor::Element &element = m_storage->elements.at(2 * position);
        // A key stored as ASCII equals key when their bytes are equal (then
        // key is ASCII too). Keys stored otherwise are left to the caller,
        // which then searches the object by the key's text.
        if (element.type != QCborValue::String || !(element.flags & QtCbor::Element::StringIsAscii))
            return false;
        const QtCbor::ByteData *bytes = m_storage->byteData(element);
        if (!bytes)
            return key.isEmpty();
        return bytes->len == key.size() && std::memcmp(bytes->byte(), key.data(), key.size()) == 0;
    }
#endif
    Q_UNUSED(key)
    return position >= 0 && position < m_size && (m_keys.constBegin() + position).key() == cborKey;
}

std::optional<QLatin1StringView> TBXJSONStorage::asciiText(QJsonValueConstRef value)
{
#ifdef TBX_JSON_IN_PLACE
    if (kJSONStorageInPlace) {
        const QCborContainerPrivate *storage = QJsonPrivate::Value::container(value);
        if (!storage)
            return std::nullopt;
        const QtCbor::Element &element = QJsonPrivate::Value::elementHelper(value);
        if (element.type != QCborValue::String || !(element.flags & QtCbor::Element::StringIsAscii))
            return std::nullopt;
        const QtCbor::ByteData *bytes = storage->byteData(element);
        if (!bytes)
            return QLatin1StringView("");
        return bytes->asLatin1();
    }
#endif
    Q_UNUSED(value)
    return std::nullopt;
}

void TBXJSONStorage::prefetchAfter(const QJsonArray &rows, qsizetype index)
{
#ifdef TBX_JSON_IN_PLACE
    const qsizetype count = rows.size();
    if (!kJSONStorageInPlace || index < 0 || index + 1 >= count)
        return;
    const QCborContainerPrivate *list = QJsonPrivate::Value::container(rows.constBegin()[0]);
    if (!list)
        return;
    const auto storageOf = [list](qsizetype row) -> const QCborContainerPrivate * {
        const QtCbor::Element &element = list->elements.at(row);
        return (element.flags & QtCbor::Element::IsContainer) ? element.container : nullptr;
    };
    if (index + 2 < count) {
        if (const QCborContainerPrivate *after = storageOf(index + 2))
            __builtin_prefetch(after);
    }
    // All of the next row: its elements (keys and values in turn) and the
    // bytes of its texts. The first line alone leaves the others to be
    // waited for one by one, which cost more than a third of the mapping.
    // A row with a long text is loaded only up to a few kilobytes.
    if (const QCborContainerPrivate *next = storageOf(index + 1)) {
        const auto prefetchBytes = [](const void *from, qsizetype size) {
            constexpr quintptr line = 64;
            constexpr qsizetype most = 4096;
            const quintptr end = quintptr(from) + quintptr(qMin(size, most));
            for (quintptr at = quintptr(from) & ~(line - 1); at < end; at += line)
                __builtin_prefetch(reinterpret_cast<const void *>(at));
        };
        prefetchBytes(next->elements.constData(),
                      next->elements.size() * qsizetype(sizeof(QtCbor::Element)));
        prefetchBytes(next->data.constData(), next->usedData);
    }
#else
    Q_UNUSED(rows)
    Q_UNUSED(index)
#endif
}
