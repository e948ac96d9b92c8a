#pragma once

#include "TBXJSONField.h"
#include "TBXJSONTraits.h"

#include <QHash>
#include <QList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>

// The declared fields of one record type, in order, with the type's key map.
// A record type builds its schema once:
//
//   const TBXJSONSchema &TBXSchool::staticSchema()
//   {
//       static const TBXJSONSchema schema = TBXJSONSchema()
//           .field("schoolid", &TBXSchool::m_schoolid, TBXFieldOption::Index)
//           .field("name", &TBXSchool::m_name);
//       return schema;
//   }
//
// A derived record type starts from its base's schema (TBXJSONSchema(base))
// and so inherits the base's fields and key map.
class TBXJSONSchema
{
public:
    TBXJSONSchema() = default;
    TBXJSONSchema(const TBXJSONSchema &base) = default;

    // JSON key -> field name, for the keys whose names differ. Declare it
    // before the fields it renames.
    TBXJSONSchema &keyMap(std::initializer_list<std::pair<const char *, const char *>> map)
    {
        for (const auto &[jsonKey, fieldName] : map)
            m_keyForField.insert(QString::fromLatin1(fieldName), QString::fromLatin1(jsonKey));
        return *this;
    }

    template<class R, class T>
    TBXJSONSchema &
    field(const char *name, T R::*member, unsigned options = TBXFieldOption::Required)
    {
        return add(std::make_shared<MemberField<R, T>>(QString::fromLatin1(name), options, member));
    }

    // A field with its own conversion, for values that need more than the
    // standard conversions (for example a map guarded by a lock).
    template<class R>
    TBXJSONSchema &custom(const char *name,
                          std::function<bool(R &, const QJsonValue &, TBXError &)> read,
                          std::function<QJsonValue(const R &)> write,
                          unsigned options = TBXFieldOption::Required)
    {
        return add(std::make_shared<CustomField<R>>(
            QString::fromLatin1(name), options, std::move(read), std::move(write)));
    }

    const QList<std::shared_ptr<const TBXJSONField>> &fields() const { return m_fields; }
    const TBXJSONField *fieldNamed(const QString &name) const
    {
        for (const auto &f : m_fields) {
            if (f->name() == name)
                return f.get();
        }
        return nullptr;
    }

private:
    template<class R, class T>
    class MemberField : public TBXJSONField
    {
    public:
        MemberField(QString name, unsigned options, T R::*member)
            : TBXJSONField(std::move(name), options)
            , m_member(member)
        {}
        bool read(TBXJSONModel &record, QJsonValueConstRef value, TBXError &error) const override
        {
            // A text field is named to the reader, which shares the texts
            // that repeat from one row to the next (see readText).
            if constexpr (std::is_same_v<T, QString>)
                return TBXJSONMapper::readText(value,
                                               static_cast<R &>(record).*m_member,
                                               error,
                                               this,
                                               isLongText() ? TBXJSONMapper::kMaximumLongTextLength
                                                            : TBXJSONMapper::kMaximumTextLength);
            else
                return TBXJSONTraits<T>::read(value, static_cast<R &>(record).*m_member, error);
        }
        bool isEmpty(const TBXJSONModel &record) const override
        {
            return TBXJSONTraits<T>::isEmpty(static_cast<const R &>(record).*m_member);
        }
        QJsonValue write(const TBXJSONModel &record) const override
        {
            return TBXJSONTraits<T>::write(static_cast<const R &>(record).*m_member);
        }

    private:
        T R::*m_member;
    };

    template<class R>
    class CustomField : public TBXJSONField
    {
    public:
        CustomField(QString name,
                    unsigned options,
                    std::function<bool(R &, const QJsonValue &, TBXError &)> read,
                    std::function<QJsonValue(const R &)> write)
            : TBXJSONField(std::move(name), options)
            , m_read(std::move(read))
            , m_write(std::move(write))
        {}
        bool read(TBXJSONModel &record, QJsonValueConstRef value, TBXError &error) const override
        {
            return m_read(static_cast<R &>(record), QJsonValue(value), error);
        }
        bool isEmpty(const TBXJSONModel &record) const override
        {
            const QJsonValue v = m_write(static_cast<const R &>(record));
            return v.isNull() || v.isUndefined();
        }
        QJsonValue write(const TBXJSONModel &record) const override
        {
            return m_write(static_cast<const R &>(record));
        }

    private:
        std::function<bool(R &, const QJsonValue &, TBXError &)> m_read;
        std::function<QJsonValue(const R &)> m_write;
    };

    TBXJSONSchema &add(std::shared_ptr<TBXJSONField> field)
    {
        const QString key = m_keyForField.value(field->name());
        if (!key.isEmpty())
            field->setKey(key);
        m_fields.append(std::move(field));
        return *this;
    }

    QList<std::shared_ptr<const TBXJSONField>> m_fields;
    QHash<QString, QString> m_keyForField;
};
