#pragma once

// `tbx-server --data DIR send-message --school N --user U --subject S --text T`:
// asks the server running on DIR to create a push message for a member. It
// finds the running push service through DIR/push-admin.json.

#include <QString>

class TBXSendMessageCommand
{
public:
    struct Options
    {
        QString dataDir;
        QString school;
        QString user;
        QString subject;
        QString text;
        bool push = true;
    };
    // Returns the process exit code; prints the outcome.
    static int run(const Options &options);
};
