/*
 * Holds the state of a bar button apart from the widget that shows it. The setters store the new
 * value before emitting changed(), so a listener can read it back through the getters.
 */
#include "TBXBarButtonItem.h"

TBXBarButtonItem::TBXBarButtonItem(const QString &title, QObject *parent)
    : QObject(parent)
    , m_title(title)
{}

TBXBarButtonItem::TBXBarButtonItem(const QIcon &icon, QObject *parent)
    : QObject(parent)
    , m_icon(icon)
{}

void TBXBarButtonItem::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit changed();
}

void TBXBarButtonItem::setIcon(const QIcon &icon)
{
    // QIcon has no equality operator, so setting the same icon again also emits changed().
    m_icon = icon;
    emit changed();
}

void TBXBarButtonItem::setAccessibilityLabel(const QString &label)
{
    if (m_accessibilityLabel == label)
        return;
    m_accessibilityLabel = label;
    emit changed();
}

void TBXBarButtonItem::setStyle(Style style)
{
    if (m_style == style)
        return;
    m_style = style;
    emit changed();
}

void TBXBarButtonItem::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit changed();
}

void TBXBarButtonItem::trigger()
{
    // A disabled item stays silent even when triggered from code.
    if (m_enabled)
        emit triggered();
}
