#pragma once

#include "TBXError.h"
#include "TBXHTTPClient.h"
#include "TBXJSONMapper.h"
#include "TBXJSONModel.h"
#include "TBXJSONSchema.h"

#include <QMetaObject>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

// Base of every reply record and stored record. It carries the request
// operations: a command becomes a GET of "/<command>.ashx" with the
// parameters as query pairs, on the school server of the current session or
// on a given host, and its JSON reply is mapped onto a record of type T.
//
// Completions receive (record, error) with exactly one of them present, are
// called exactly once, on the main thread, never before the operation has
// returned.
class TBXRecord : public TBXJSONModel
{
public:
    // Values are texts or numbers.
    using Parameters = QVariantMap;

    static QUrl
    getUrlWithHost(const QString &host, const QString &command, const Parameters &parameters = {});
    static QUrl getUrlWithCommand(const QString &command, const Parameters &parameters = {});

    template<class T>
    static void getModelFromURLWithHost(const QString &host,
                                        const QString &command,
                                        const Parameters &parameters,
                                        typename T::Completion completion)
    {
        const QUrl url = getUrlWithHost(host, command, parameters);
        TBXHTTPClient::shared().getJSON(
            url,
            [completion = std::move(completion)](const QJsonObject &object, const TBXError &error) {
                if (error) {
                    completion(nullptr, error);
                    return;
                }
                TBXError mapError;
                auto record = TBXJSONMapper::modelOfClass<T>(object, mapError);
                if (record)
                    completion(std::move(record), TBXError());
                else
                    completion(nullptr, mapError);
            });
    }

    template<class T>
    static void getModelFromURLWithCommand(const QString &command,
                                           const Parameters &parameters,
                                           typename T::Completion completion)
    {
        getModelFromURLWithHost<T>(sessionURL(), command, parameters, std::move(completion));
    }

    // A command that acts for the signed-in member: adds the member
    // credentials ("id", "auth"), read at the moment of the call. With no
    // member signed in nothing is sent and the completion receives an error.
    template<class T>
    static void getMemberModelWithCommand(const QString &command,
                                          Parameters parameters,
                                          typename T::Completion completion)
    {
        if (!addCredentials(parameters)) {
            deliverLater(
                [completion = std::move(completion)] { completion(nullptr, notSignedInError()); });
            return;
        }
        getModelFromURLWithCommand<T>(command, parameters, std::move(completion));
    }

    // Adds "id" and "auth" of the current member; false when no member is
    // signed in.
    static bool addCredentials(Parameters &parameters);
    static TBXError notSignedInError();
    // The school server URL of the current session (empty without a school).
    static QString sessionURL();
    // Runs f on the main thread after the caller has returned.
    static void deliverLater(std::function<void()> f);

protected:
    TBXRecord() = default;
};
