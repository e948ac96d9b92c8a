/*
 * Builds the member record from a login or registration reply and forms the URL of the member's
 * photo. The two init functions share one pattern: userid comes from the parameters that were
 * sent, auth from the reply. photoURL() then reads those two fields, so both must be filled before
 * its URL can identify the member.
 */
#include "TBXUser.h"

#include "TBXLoginAction.h"
#include "TBXRegisterAction.h"

const TBXJSONSchema &TBXUser::staticSchema()
{
    // Built once, on the first call, and shared by all records after that.
    static const TBXJSONSchema schema
        = TBXJSONSchema()
              .field("userid", &TBXUser::m_userid, TBXFieldOption::Index)
              .field("auth", &TBXUser::m_auth)
              .field("prefix", &TBXUser::m_prefix, TBXFieldOption::Optional)
              .field("name", &TBXUser::m_name)
              .field("email", &TBXUser::m_email)
              .field("retrievedFee", &TBXUser::m_retrievedFee);
    return schema;
}

std::shared_ptr<TBXUser> TBXUser::initWithLoginResult(const TBXLoginAction &result,
                                                      const Parameters &paramaters)
{
    auto user = std::make_shared<TBXUser>();
    user->m_userid = paramaters.value(QStringLiteral("id")).toString();
    user->m_auth = result.auth();
    user->m_prefix = result.prefix();
    user->m_name = result.name();
    user->m_email = result.email();
    return user;
}

std::shared_ptr<TBXUser> TBXUser::initWithRegisterResult(const TBXRegisterAction &result,
                                                         const Parameters &paramaters)
{
    auto user = std::make_shared<TBXUser>();
    user->m_userid = paramaters.value(QStringLiteral("id")).toString();
    user->m_auth = result.auth();
    // An empty prefix is left out, so that prefix() stays null as it does for a member without
    // one.
    const QVariant prefix = paramaters.value(QStringLiteral("prefix"));
    if (prefix.isValid() && !prefix.toString().isEmpty())
        user->m_prefix = prefix.toString();
    user->m_name = paramaters.value(QStringLiteral("name")).toString();
    user->m_email = paramaters.value(QStringLiteral("email")).toString();
    return user;
}

QUrl TBXUser::photoURL() const
{
    Parameters parameters;
    // The values go in raw. Encoding them here as well would double it, turning a space into
    // %2520.
    parameters.insert(QStringLiteral("id"), m_userid);
    parameters.insert(QStringLiteral("auth"), m_auth);
    return getUrlWithCommand(QStringLiteral("getPhoto"), parameters);
}
