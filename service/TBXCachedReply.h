#pragma once

#include <QDateTime>

// Part of a list reply that may come from the on-device copy of the last
// good reply (TBXReplyCache) instead of the server: when it does, it knows
// when that copy was received.
class TBXCachedReply
{
public:
    bool isFromCache() const { return m_cachedAt.isValid(); }
    // When the reply shown was received; invalid for a fresh reply.
    QDateTime cachedAt() const { return m_cachedAt; }
    void setCachedAt(const QDateTime &when) { m_cachedAt = when; }

private:
    QDateTime m_cachedAt;
};
