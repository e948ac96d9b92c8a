#pragma once

#include "TBXError.h"

#include <QCborValue>
#include <QJsonValue>
#include <QString>

#include <atomic>

class TBXJSONModel;

// How a field takes part in mapping. Required is the default.
namespace TBXFieldOption {
enum : unsigned {
    Required = 0,
    Optional = 1, // the key may be missing or null; the field is then empty
    Ignored = 2,  // never read from or written to JSON
    Index = 4,    // the identifying field of the record; no effect on mapping
    LongText = 8, // a text of many lines (a description, a message, a review):
                  // kept up to TBXJSONMapper::kMaximumLongTextLength, not
                  // kMaximumTextLength
};
}

// One declared field of a record type: its name, its JSON key (after the
// type's key map) and how its value is read from and written to JSON.
class TBXJSONField
{
public:
    TBXJSONField(QString name, unsigned options)
        : m_name(std::move(name))
        , m_key(m_name)
        , m_latin1Key(m_name.toLatin1())
        , m_cborKey(QLatin1StringView(m_latin1Key))
        , m_options(options)
    {}
    virtual ~TBXJSONField() = default;

    const QString &name() const { return m_name; }
    const QString &key() const { return m_key; }
    void setKey(const QString &key)
    {
        m_key = key;
        m_latin1Key = key.toLatin1();
        m_cborKey = QCborValue(QLatin1StringView(m_latin1Key));
    }
    // The key as a CBOR text made from Latin-1, as the JSON parser stores an
    // object's keys: one compares with the other in place, without building a
    // QString per key (see TBXJSONMapper::map).
    const QCborValue &cborKey() const { return m_cborKey; }
    // The key as Latin-1 bytes: an object's keys compare with these as they
    // are stored, without a QString per key.
    QLatin1StringView latin1Key() const { return QLatin1StringView(m_latin1Key); }
    // Where the key stood in the last object it was found in: the rows of a
    // list share one layout, so one comparison there usually spares a search.
    // Only a guess; read and written from any thread.
    qsizetype positionHint() const { return m_positionHint.load(std::memory_order_relaxed); }
    void setPositionHint(qsizetype position) const
    {
        m_positionHint.store(position, std::memory_order_relaxed);
    }
    unsigned options() const { return m_options; }
    bool isOptional() const { return m_options & TBXFieldOption::Optional; }
    bool isIgnored() const { return m_options & TBXFieldOption::Ignored; }
    bool isIndex() const { return m_options & TBXFieldOption::Index; }
    bool isLongText() const { return m_options & TBXFieldOption::LongText; }

    // value is present and not null; it refers into the object being mapped,
    // so reading it copies nothing but what the field keeps. Returns false
    // with error set when the whole mapping must fail.
    virtual bool read(TBXJSONModel &record, QJsonValueConstRef value, TBXError &error) const = 0;
    // Whether the field holds nothing (written as null when required,
    // omitted when optional).
    virtual bool isEmpty(const TBXJSONModel &record) const = 0;
    virtual QJsonValue write(const TBXJSONModel &record) const = 0;

private:
    QString m_name;
    QString m_key;
    QByteArray m_latin1Key;
    QCborValue m_cborKey;
    mutable std::atomic<qsizetype> m_positionHint{-1};
    unsigned m_options;
};
