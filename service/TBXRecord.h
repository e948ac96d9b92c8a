#pragma once

#include "TBXCachedReply.h"
#include "TBXError.h"
#include "TBXHTTPClient.h"
#include "TBXJSONMapper.h"
#include "TBXJSONModel.h"
#include "TBXJSONSchema.h"
#include "TBXReplyCache.h"

#include <QDateTime>
#include <QMetaObject>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <type_traits>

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
        getMapped<T>(getUrlWithHost(host, command, parameters),
                     [completion = std::move(completion)](
                         std::shared_ptr<T> record, const TBXError &error, const QJsonObject &) {
                         completion(std::move(record), error);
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
        if (!addCredentials<T>(parameters, completion))
            return;
        const quint64 presence = memberPresence();
        getMapped<T>(getUrlWithHost(sessionURL(), command, parameters),
                     [completion = std::move(completion), presence](
                         std::shared_ptr<T> record, const TBXError &error, const QJsonObject &) {
                         // The member signed out meanwhile: their reply is
                         // nobody's, and nothing is made of it.
                         if (!isMemberPresent(presence)) {
                             completion(nullptr, notSignedInError());
                             return;
                         }
                         completion(std::move(record), error);
                     });
    }

    // A member's list whose last good reply is kept on the device
    // (TBXReplyCache): each mapped reply replaces the copy; when the server
    // cannot be reached (a transport error, not a refusal or a reply that
    // does not map) the copy is mapped instead and delivered without an
    // error, marked with when it was received (T is a TBXCachedReply).
    template<class T>
    static void getCachedMemberModelWithCommand(const QString &command,
                                                Parameters parameters,
                                                typename T::Completion completion)
    {
        static_assert(std::is_base_of_v<TBXCachedReply, T>);
        if (!addCredentials<T>(parameters, completion))
            return;
        const QString member = TBXReplyCache::currentMember();
        const quint64 presence = memberPresence();
        getMapped<T>(
            getUrlWithHost(sessionURL(), command, parameters),
            [completion = std::move(completion), member, command, presence](
                std::shared_ptr<T> record, const TBXError &error, const QJsonObject &reply) {
                // Checked when the reply is in, not only when it was asked
                // for: after log out nothing of it is kept or shown.
                if (!isMemberPresent(presence)) {
                    completion(nullptr, notSignedInError());
                    return;
                }
                if (record) {
                    storeReply(member, command, reply);
                    serverAnswered();
                    completion(std::move(record), TBXError());
                    return;
                }
                if (error.code() == TBXError::Code::Transport) {
                    if (auto copy = cachedModel<T>(member, command)) {
                        completion(std::move(copy), TBXError());
                        return;
                    }
                }
                completion(nullptr, error);
            });
    }

    // A record of the signed-in member's own loans or reservations (a loan's
    // item, a reservation's book), sent like getModelFromURLWithCommand
    // without credentials, whose last good reply is kept in the member's
    // offline copy under `key`: when the server cannot be reached the copy
    // is delivered without an error, marked with when it was received. The
    // reply is kept only while its member is still the signed-in one.
    template<class T>
    static void getKeptModelWithCommand(const QString &command,
                                        const Parameters &parameters,
                                        const QString &key,
                                        typename T::Completion completion)
    {
        static_assert(std::is_base_of_v<TBXCachedReply, T>);
        const QString member = TBXReplyCache::currentMember();
        const quint64 presence = memberPresence();
        getMapped<T>(
            getUrlWithHost(sessionURL(), command, parameters),
            [completion = std::move(completion), member, key, presence](
                std::shared_ptr<T> record, const TBXError &error, const QJsonObject &reply) {
                const bool present = !member.isEmpty() && isMemberPresent(presence);
                if (record) {
                    if (present) {
                        storeReply(member, key, reply);
                        serverAnswered();
                    }
                    completion(std::move(record), TBXError());
                    return;
                }
                if (present && error.code() == TBXError::Code::Transport) {
                    if (auto copy = cachedModel<T>(member, key)) {
                        completion(std::move(copy), TBXError());
                        return;
                    }
                }
                completion(nullptr, error);
            });
    }
    // Whether the member's offline copy holds a reply under `key`.
    static bool isKept(const QString &key);
    // The name of the notice (TBXNotificationCenter) posted when a member's
    // kept list or record came fresh from the server: screens that show an
    // offline copy fetch again.
    static QString serverAnsweredNotice();

    // Adds "id" and "auth" of the current member; false when no member is
    // signed in.
    static bool addCredentials(Parameters &parameters);
    // The member's presence when a request is sent (TBXSession::presence),
    // and whether it still holds when its reply arrives.
    static quint64 memberPresence();
    static bool isMemberPresent(quint64 presence);
    static TBXError notSignedInError();
    // The school server URL of the current session (empty without a school).
    static QString sessionURL();
    // Runs f on the main thread after the caller has returned.
    static void deliverLater(std::function<void()> f);

private:
    // Gets `url` and maps its reply onto T; `done` gets the record (null on
    // failure), the error of the request or of the mapping, and the JSON.
    template<class T, class Done>
    static void getMapped(const QUrl &url, Done done)
    {
        TBXHTTPClient::shared().getJSON(
            url,
            [done = std::move(done)](const QJsonObject &object, const TBXError &error) mutable {
                if (error) {
                    done(nullptr, error, object);
                    return;
                }
                TBXError mapError;
                std::shared_ptr<T> record = TBXJSONMapper::modelOfClass<T>(object, mapError);
                done(std::move(record), mapError, object);
            });
    }

    // Adds the member's credentials; without a member the completion gets
    // the not-signed-in error later and false is returned.
    template<class T>
    static bool addCredentials(Parameters &parameters, typename T::Completion &completion)
    {
        if (addCredentials(parameters))
            return true;
        deliverLater(
            [completion = std::move(completion)] { completion(nullptr, notSignedInError()); });
        return false;
    }

    static void storeReply(const QString &member, const QString &command, const QJsonObject &reply);
    static void serverAnswered();
    // The kept copy as JSON; empty when there is none.
    static QJsonObject cachedReply(const QString &member, const QString &command, QDateTime &when);

    template<class T>
    static std::shared_ptr<T> cachedModel(const QString &member, const QString &command)
    {
        QDateTime when;
        const QJsonObject copy = cachedReply(member, command, when);
        if (copy.isEmpty())
            return nullptr;
        TBXError mapError;
        auto record = TBXJSONMapper::modelOfClass<T>(copy, mapError);
        if (record)
            record->setCachedAt(when);
        return record;
    }

protected:
    TBXRecord() = default;
};
