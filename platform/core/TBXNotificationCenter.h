#pragma once

#include <QObject>
#include <QString>

// Named application-wide notices ("SettingsChanged", the device's clock and
// calendar notices, ...). Posting and delivery happen on the main thread.
class TBXNotificationCenter : public QObject
{
    Q_OBJECT
public:
    static TBXNotificationCenter &defaultCenter();

    void post(const QString &name);

signals:
    void posted(const QString &name);

private:
    explicit TBXNotificationCenter(QObject *parent = nullptr);
};
