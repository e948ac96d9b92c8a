#pragma once

#include <algorithm>

// Exponential back-off between retries: the first delay, then twice the last
// one, never more than the ceiling. reset() after a success.
class TBXBackoff
{
public:
    TBXBackoff(int initialMilliseconds = 1000, int maximumMilliseconds = 60000)
        : m_initial(initialMilliseconds)
        , m_maximum(maximumMilliseconds)
    {}

    void setLimits(int initialMilliseconds, int maximumMilliseconds)
    {
        m_initial = initialMilliseconds;
        m_maximum = maximumMilliseconds;
        reset();
    }
    // The delay before the next attempt; each call doubles the following one.
    int next()
    {
        const int delay = m_next > 0 ? m_next : m_initial;
        m_next = std::min(delay > m_maximum / 2 ? m_maximum : delay * 2, m_maximum);
        return std::min(delay, m_maximum);
    }
    void reset() { m_next = 0; }

private:
    int m_initial;
    int m_maximum;
    int m_next = 0;
};
