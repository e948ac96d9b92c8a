/*
 * Stores what a tab shows and emits changed() from its setters so that a view can follow. Title,
 * badge and enabled state stay silent when nothing differs.
 */
#include "TBXTabBarItem.h"

TBXTabBarItem::TBXTabBarItem(QObject *parent)
    : QObject(parent)
{}

TBXTabBarItem::TBXTabBarItem(const QString &title,
                             const QIcon &image,
                             const QIcon &selectedImage,
                             QObject *parent)
    : QObject(parent)
    , m_title(title)
    , m_image(image)
    , m_selectedImage(selectedImage)
{}

void TBXTabBarItem::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit changed();
}

void TBXTabBarItem::setImage(const QIcon &image)
{
    // QIcon cannot be compared, so setting the same image again still emits.
    m_image = image;
    emit changed();
}

void TBXTabBarItem::setSelectedImage(const QIcon &image)
{
    m_selectedImage = image;
    emit changed();
}

void TBXTabBarItem::setBadgeValue(const QString &value, const QString &description)
{
    // A description without a value is dropped: clearing the badge clears its spoken text too, and
    // clearing it twice emits once.
    const QString shownDescription = value.isEmpty() ? QString() : description;
    if (m_badgeValue == value && m_badgeDescription == shownDescription)
        return;
    m_badgeValue = value;
    m_badgeDescription = shownDescription;
    emit changed();
}

void TBXTabBarItem::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit changed();
}
