/*
 * Builds the errors for bad replies and failed JSON mapping, pairing each code with fixed text, so
 * callers can branch on the code and show the description. Only nullValue() adds a caller's
 * detail.
 */
#include "TBXError.h"

TBXError::TBXError(Code code, QString description)
    : m_code(code)
    , m_description(std::move(description))
{}

TBXError TBXError::badResponse()
{
    return {Code::BadResponse,
            QStringLiteral("Bad network response. Probably the JSON URL is unreachable.")};
}

TBXError TBXError::missingKeys()
{
    return {Code::MissingKey,
            QStringLiteral("Invalid JSON data. Required JSON keys are missing from the input. "
                           "Check the error user information.")};
}

TBXError TBXError::nullValue(const QString &fieldName)
{
    // The inner text is completed first and then inserted: for "id" it reads "Invalid JSON data:
    // Value of required model key id is null".
    return {Code::NullValue,
            QStringLiteral("Invalid JSON data: %1")
                .arg(QStringLiteral("Value of required model key %1 is null").arg(fieldName))};
}

TBXError TBXError::typeMismatch()
{
    return {Code::TypeMismatch,
            QStringLiteral("Invalid JSON data. The JSON type mismatches the expected type. "
                           "Check the error user information.")};
}

TBXError TBXError::notAnObject()
{
    return {Code::InvalidData,
            QStringLiteral("Invalid JSON data. The JSON root is not an object.")};
}
