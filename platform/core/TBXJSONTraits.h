#pragma once

#include "TBXJSONMapper.h"
#include "TBXJSONModel.h"
#include "TBXLazyList.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>

// How a field of C++ type T is read from JSON, tested for emptiness and
// written back. One specialisation per supported field type. read takes a
// QJsonValue or, while mapping an object, a QJsonValueConstRef into it, which
// reads the value where it is stored.
template<class T, class Enable = void>
struct TBXJSONTraits;

template<>
struct TBXJSONTraits<QString>
{
    template<class V>
    static bool read(const V &v, QString &out, TBXError &e)
    {
        return TBXJSONMapper::readText(v, out, e);
    }
    // Only a null string counts as empty: QString() does, while a string set to "" is a value.
    static bool isEmpty(const QString &s) { return s.isNull(); }
    static QJsonValue write(const QString &s) { return s; }
};

template<>
struct TBXJSONTraits<double>
{
    template<class V>
    static bool read(const V &v, double &out, TBXError &e)
    {
        return TBXJSONMapper::readNumber(v, out, e);
    }
    // 0 is a value like any other, so a field that must tell a missing number from 0 needs
    // std::optional<double>.
    static bool isEmpty(double) { return false; }
    static QJsonValue write(double d) { return d; }
};

// bool is an integral type to the standard traits as well; it is excluded here and has its own
// specialisation below.
template<class T>
struct TBXJSONTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
{
    template<class V>
    static bool read(const V &v, T &out, TBXError &e)
    {
        // Every integer passes through a double, so a fraction is cut towards zero (3.7 gives 3)
        // and whole numbers beyond 2^53 may lose their last digits. The comparisons below include
        // the limits themselves because double(max) of a 64-bit type rounds up to 2^63, which no
        // longer fits the type. For an int, 5e9 ends as 2147483647; a NaN or an infinity ends as
        // 0.
        double d = 0;
        if (!TBXJSONMapper::readNumber(v, d, e))
            return false;
        // Clamp to the field's range: converting an out-of-range double is
        // undefined (a server's -1 for an unsigned count, 5e9 for an int).
        if (!std::isfinite(d))
            out = T(0);
        else if (d <= double(std::numeric_limits<T>::min()))
            out = std::numeric_limits<T>::min();
        else if (d >= double(std::numeric_limits<T>::max()))
            out = std::numeric_limits<T>::max();
        else
            out = T(d);
        return true;
    }
    static bool isEmpty(T) { return false; }
    // The cast selects one QJsonValue constructor; an unsigned value would otherwise match several
    // equally well.
    static QJsonValue write(T i) { return qint64(i); }
};

template<>
struct TBXJSONTraits<bool>
{
    template<class V>
    static bool read(const V &v, bool &out, TBXError &e)
    {
        return TBXJSONMapper::readBoolean(v, out, e);
    }
    static bool isEmpty(bool) { return false; }
    static QJsonValue write(bool b) { return b; }
};

template<>
struct TBXJSONTraits<QUrl>
{
    template<class V>
    static bool read(const V &v, QUrl &out, TBXError &e)
    {
        return TBXJSONMapper::readURL(v, out, e);
    }
    static bool isEmpty(const QUrl &u) { return u.isEmpty(); }
    static QJsonValue write(const QUrl &u) { return TBXJSONMapper::writeURL(u); }
};

template<>
struct TBXJSONTraits<QDateTime>
{
    template<class V>
    static bool read(const V &v, QDateTime &out, TBXError &e)
    {
        return TBXJSONMapper::readDate(v, out, e);
    }
    static bool isEmpty(const QDateTime &d) { return !d.isValid(); }
    static QJsonValue write(const QDateTime &d) { return TBXJSONMapper::writeDate(d); }
};

// An optional number or boolean: empty when the key was missing or null.
template<class T>
struct TBXJSONTraits<std::optional<T>>
{
    template<class V>
    static bool read(const V &v, std::optional<T> &out, TBXError &e)
    {
        // Read into a local first, so that a failed read leaves out as it was. A successful one
        // always fills the optional, even with 0 or false.
        T value{};
        if (!TBXJSONTraits<T>::read(v, value, e))
            return false;
        out = value;
        return true;
    }
    static bool isEmpty(const std::optional<T> &o) { return !o.has_value(); }
    static QJsonValue write(const std::optional<T> &o)
    {
        return o ? TBXJSONTraits<T>::write(*o) : QJsonValue();
    }
};

// A nested record.
template<class R>
struct TBXJSONTraits<std::shared_ptr<R>, std::enable_if_t<std::is_base_of_v<TBXJSONModel, R>>>
{
    template<class V>
    static bool read(const V &v, std::shared_ptr<R> &out, TBXError &e)
    {
        // toObject() turns any other value into an empty object, so without this check a number or
        // text would be mapped as if it were {}.
        if (!v.isObject()) {
            e = TBXError::typeMismatch();
            return false;
        }
        out = TBXJSONMapper::modelOfClass<R>(v.toObject(), e);
        return out != nullptr;
    }
    static bool isEmpty(const std::shared_ptr<R> &r) { return !r; }
    static QJsonValue write(const std::shared_ptr<R> &r)
    {
        return r ? QJsonValue(TBXJSONMapper::toJSONObject(*r)) : QJsonValue();
    }
};

// A list of records mapped with the reply: one element that does not map
// fails the whole reply.
template<class R>
struct TBXJSONTraits<QList<std::shared_ptr<R>>,
                     std::enable_if_t<std::is_base_of_v<TBXJSONModel, R>>>
{
    template<class V>
    static bool read(const V &v, QList<std::shared_ptr<R>> &out, TBXError &e)
    {
        if (!v.isArray()) {
            e = TBXError::typeMismatch();
            return false;
        }
        const QJsonArray array = v.toArray();
        out.clear();
        // As many as a lazy list keeps; the rest are left out unread.
        const qsizetype kept = std::min(array.size(), tbxMaximumListRows<R>);
        out.reserve(kept);
        for (const QJsonValueConstRef element : array) {
            if (out.size() == kept)
                break;
            if (!element.isObject()) {
                e = TBXError::typeMismatch();
                return false;
            }
            auto record = TBXJSONMapper::modelOfClass<R>(element.toObject(), e);
            if (!record)
                return false;
            out.append(std::move(record));
        }
        return true;
    }
    static bool isEmpty(const QList<std::shared_ptr<R>> &) { return false; }
    static QJsonValue write(const QList<std::shared_ptr<R>> &list)
    {
        QJsonArray out;
        for (const auto &r : list)
            out.append(r ? QJsonValue(TBXJSONMapper::toJSONObject(*r)) : QJsonValue());
        return out;
    }
};

// A list of records converted on demand.
template<class R>
struct TBXJSONTraits<TBXLazyList<R>>
{
    template<class V>
    static bool read(const V &v, TBXLazyList<R> &out, TBXError &e)
    {
        if (!v.isArray()) {
            e = TBXError::typeMismatch();
            return false;
        }
        // Only the array itself is checked now. An element that is no object, such as the 5 in
        // [{}, 5], does not fail the reply but later reads as nullptr.
        out = TBXLazyList<R>(v.toArray());
        return true;
    }
    static bool isEmpty(const TBXLazyList<R> &) { return false; }
    // Writing maps every element that has not been read yet, so it can cost far more than the read
    // did.
    static QJsonValue write(const TBXLazyList<R> &list) { return list.toJSONArray(); }
};

// A map from text to boolean (a JSON object whose values convert as booleans).
template<>
struct TBXJSONTraits<QHash<QString, bool>>
{
    template<class V>
    static bool read(const V &v, QHash<QString, bool> &out, TBXError &e)
    {
        if (!v.isObject()) {
            e = TBXError::typeMismatch();
            return false;
        }
        // One named copy, because begin() and end() must come from the same object and it must
        // outlive the loop. A value that does not convert stops the read, with the earlier entries
        // already in out.
        const QJsonObject object = v.toObject();
        out.clear();
        for (auto it = object.begin(); it != object.end(); ++it) {
            bool b = false;
            if (!TBXJSONMapper::readBoolean(it.value(), b, e))
                return false;
            out.insert(it.key(), b);
        }
        return true;
    }
    static bool isEmpty(const QHash<QString, bool> &) { return false; }
    static QJsonValue write(const QHash<QString, bool> &map)
    {
        // QJsonObject keeps its keys sorted, so the result does not depend on the hash's changing
        // order.
        QJsonObject out;
        for (auto it = map.begin(); it != map.end(); ++it)
            out.insert(it.key(), it.value());
        return out;
    }
};
