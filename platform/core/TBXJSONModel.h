#pragma once

#include <QByteArray>
#include <QJsonObject>

class TBXJSONSchema;

// Base of every record that the JSON mapper reads and writes. A record type
// states its fields once in its schema (see TBXJSONSchema); one engine
// (TBXJSONMapper) maps every type from JSON and writes it back.
class TBXJSONModel
{
public:
    virtual ~TBXJSONModel();
    virtual const TBXJSONSchema &schema() const = 0;

    QJsonObject toJSONObject() const;
    // Compact JSON text (no white space), UTF-8.
    QByteArray toJSONData() const;

protected:
    TBXJSONModel() = default;
    TBXJSONModel(const TBXJSONModel &) = default;
    TBXJSONModel &operator=(const TBXJSONModel &) = default;
};

// Declares the schema accessors and the completion type of a record type.
// Use it first in the class body; it leaves the access at private.
#define TBX_RECORD(Class)                                                                          \
public:                                                                                            \
    static const TBXJSONSchema &staticSchema();                                                    \
    const TBXJSONSchema &schema() const override                                                   \
    {                                                                                              \
        return staticSchema();                                                                     \
    }                                                                                              \
    using Pointer = std::shared_ptr<Class>;                                                        \
    using Completion = std::function<void(std::shared_ptr<Class>, const TBXError &)>;              \
                                                                                                   \
private:
