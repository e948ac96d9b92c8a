#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

// What a tab bar shows for one screen: title, image, the image when selected
// and a badge (empty: none).
class TBXTabBarItem : public QObject
{
    Q_OBJECT
public:
    explicit TBXTabBarItem(QObject *parent = nullptr);
    TBXTabBarItem(const QString &title,
                  const QIcon &image,
                  const QIcon &selectedImage,
                  QObject *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QIcon image() const { return m_image; }
    void setImage(const QIcon &image);
    // Falls back to the image when not set.
    QIcon selectedImage() const { return m_selectedImage.isNull() ? m_image : m_selectedImage; }
    void setSelectedImage(const QIcon &image);
    QString badgeValue() const { return m_badgeValue; }
    // `description` is what assistive technology reads for the badge ("3
    // unread messages"); without one it reads the value.
    void setBadgeValue(const QString &value, const QString &description = QString());
    QString badgeDescription() const
    {
        return m_badgeDescription.isEmpty() ? m_badgeValue : m_badgeDescription;
    }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

signals:
    void changed();

private:
    QString m_title;
    QIcon m_image;
    QIcon m_selectedImage;
    QString m_badgeValue;
    QString m_badgeDescription;
    bool m_enabled = true;
};
