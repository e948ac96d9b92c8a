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
    void setBadgeValue(const QString &value);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

signals:
    void changed();

private:
    QString m_title;
    QIcon m_image;
    QIcon m_selectedImage;
    QString m_badgeValue;
    bool m_enabled = true;
};
