#include "TBXJSONStorage.h"

#ifdef TBX_JSON_IN_PLACE
#include <QtCore/private/qcborvalue_p.h>
#include <QtCore/private/qjson_p.h>

#include <cstring>
#endif

#ifdef TBX_JSON_IN_PLACE

// The parsed object's storage: a list of elements, key and value in turn,
// and one block of bytes holding every text (ASCII texts as bytes, others as
// UTF-8 or UTF-16).
TBXJSONStorage::TBXJSONStorage(const QJsonObject &object)
    : m_size(object.size())
    , m_storage(m_size > 0 ? QJsonPrivate::Value::container(*object.constBegin()) : nullptr)
{}

bool TBXJSONStorage::hasKeyAt(qsizetype position, QLatin1StringView key, const QCborValue &) const
{
    if (!m_storage || position < 0 || position >= m_size)
        return false;
    const QtCbor::Element &element = m_storage->elements.at(2 * position);
    // A key stored as ASCII equals key when their bytes are equal (then key
    // is ASCII too). Keys stored otherwise are left to the caller, which
    // then searches the object by the key's text.
    if (element.type != QCborValue::String || !(element.flags & QtCbor::Element::StringIsAscii))
        return false;
    const QtCbor::ByteData *bytes = m_storage->byteData(element);
    if (!bytes)
        return key.isEmpty();
    return bytes->len == key.size() && std::memcmp(bytes->byte(), key.data(), key.size()) == 0;
}

std::optional<QLatin1StringView> TBXJSONStorage::asciiText(QJsonValueConstRef value)
{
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

void TBXJSONStorage::prefetchAfter(const QJsonArray &rows, qsizetype index)
{
    const qsizetype count = rows.size();
    if (index < 0 || index + 1 >= count)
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
}

bool TBXJSONStorage::readsInPlace()
{
    return true;
}

#else

// The CBOR view shares the object's storage; comparing a key through it
// copies nothing but takes and drops a reference to the storage.
TBXJSONStorage::TBXJSONStorage(const QJsonObject &object)
    : m_size(object.size())
    , m_keys(QCborMap::fromJsonObject(object))
{}

bool TBXJSONStorage::hasKeyAt(qsizetype position,
                              QLatin1StringView,
                              const QCborValue &cborKey) const
{
    return position >= 0 && position < m_size && (m_keys.constBegin() + position).key() == cborKey;
}

std::optional<QLatin1StringView> TBXJSONStorage::asciiText(QJsonValueConstRef)
{
    return std::nullopt;
}

void TBXJSONStorage::prefetchAfter(const QJsonArray &, qsizetype) {}

bool TBXJSONStorage::readsInPlace()
{
    return false;
}

#endif
