#pragma once

#include "TBXBasicActionResponse.h"

#include <QString>

// Asks the school server to mail the member's password ("getPW"). The reply
// only carries the message to show.
class TBXPasswordForgottenAction
{
public:
    static void performWithEmail(const QString &email,
                                 TBXBasicActionResponse::Completion completion);
};
