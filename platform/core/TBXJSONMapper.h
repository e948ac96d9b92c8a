#pragma once

#include "TBXError.h"

#include <QJsonObject>
#include <QJsonValue>

#include <memory>

class QDateTime;
class QUrl;
class TBXJSONModel;

// The engine that maps JSON objects onto records by their schemas and writes
// records back.
//
// Mapping contract: a required field's key must be present and not null; an
// optional one may be missing or null (the field stays empty); keys matching
// no field are ignored; key names match exactly.
namespace TBXJSONMapper {

bool map(TBXJSONModel &record, const QJsonObject &object, TBXError &error);

template<class T>
std::shared_ptr<T> modelOfClass(const QJsonObject &object, TBXError &error)
{
    auto record = std::make_shared<T>();
    if (!map(*record, object, error))
        return nullptr;
    return record;
}

QJsonObject toJSONObject(const TBXJSONModel &record);

// The longest texts a record keeps: a field's by default (titles, names,
// identifiers) and one marked TBXFieldOption::LongText (descriptions,
// messages, reviews). Texts read otherwise keep the longer limit.
constexpr qsizetype kMaximumTextLength = 4000;
constexpr qsizetype kMaximumLongTextLength = 100000;

// Field conversions shared by every record type, from a value or from a
// reference into an object or array (which spares copying the value).
bool readText(const QJsonValue &value, QString &out, TBXError &error);
bool readText(QJsonValueConstRef value, QString &out, TBXError &error);
// The same for a field that reads one row after another: field names the
// field (any pointer that stays the same for it). A short text equal to the
// one the field read last shares it instead of being copied, as long as the
// field's texts repeat often enough to be worth the comparison.
// A text longer than limit (characters) is cut there and ends in an ellipsis:
// a server's text is shown and laid out, and nothing it sends is meant to be
// longer than a page or two.
bool readText(
    QJsonValueConstRef value, QString &out, TBXError &error, const void *field, qsizetype limit);
bool readNumber(const QJsonValue &value, double &out, TBXError &error);
bool readNumber(QJsonValueConstRef value, double &out, TBXError &error);
bool readBoolean(const QJsonValue &value, bool &out, TBXError &error);
bool readBoolean(QJsonValueConstRef value, bool &out, TBXError &error);
bool readURL(const QJsonValue &value, QUrl &out, TBXError &error);
bool readURL(QJsonValueConstRef value, QUrl &out, TBXError &error);
bool readDate(const QJsonValue &value, QDateTime &out, TBXError &error);
bool readDate(QJsonValueConstRef value, QDateTime &out, TBXError &error);
QJsonValue writeURL(const QUrl &url);
// The URL that QUrl(text, QUrl::StrictMode) gives, cheaper for the common
// "scheme://host/path?query" form whose origin was seen before.
QUrl urlFromText(const QString &text);
QJsonValue writeDate(const QDateTime &date);

// The shortest decimal text of a number: 326, 320.0 -> "320", 142.5.
QString decimalText(double d);

// Leading-number readers in the manner of C's strtod/strtol: leading white
// space is skipped, the longest numeric prefix is read, 0 when there is none.
double leadingDouble(const QString &text);
qint64 leadingInteger(const QString &text);

} // namespace TBXJSONMapper
