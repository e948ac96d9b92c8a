#pragma once

#include <QString>

// The one error type of the request layer and the JSON mapper. A default
// constructed error means "no error"; completions receive exactly one of a
// record and an error.
class TBXError
{
public:
    enum class Code {
        None,
        Transport,    // no connection, host not found, time-out, unsupported URL
        BadResponse,  // HTTP status outside 2xx, or an empty body
        JSONSyntax,   // the body is not JSON
        InvalidData,  // JSON that is not an object (after list wrapping)
        MissingKey,   // a required key is missing
        NullValue,    // a required key is null
        TypeMismatch, // a value of the wrong JSON type
        NotSignedIn,  // a member command without a signed-in member
    };

    TBXError() = default;
    TBXError(Code code, QString description);

    explicit operator bool() const { return m_code != Code::None; }
    bool isNull() const { return m_code == Code::None; }
    Code code() const { return m_code; }
    // What screens show in their alerts. Never contains a URL.
    QString description() const { return m_description; }

    static TBXError badResponse();
    static TBXError missingKeys();
    static TBXError nullValue(const QString &fieldName);
    static TBXError typeMismatch();
    static TBXError notAnObject();

private:
    Code m_code = Code::None;
    QString m_description;
};
