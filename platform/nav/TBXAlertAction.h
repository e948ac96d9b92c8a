/*
 * A value that pairs a button's title with its style and the function to run; it has no setters.
 */
#pragma once

#include <QString>

#include <functional>

// One button of an alert or action sheet and what it does.
class TBXAlertAction
{
public:
    enum Style { Default, Cancel, Destructive };

    TBXAlertAction() = default;
    TBXAlertAction(const QString &title, Style style = Default, std::function<void()> handler = {})
        : m_title(title)
        , m_style(style)
        , m_handler(std::move(handler))
    {}

    QString title() const { return m_title; }
    Style style() const { return m_style; }
    // Empty when none was given; calling an empty std::function throws, so test it first.
    const std::function<void()> &handler() const { return m_handler; }

private:
    QString m_title;
    Style m_style = Default;
    std::function<void()> m_handler;
};
