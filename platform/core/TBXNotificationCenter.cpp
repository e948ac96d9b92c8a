/*
 * Relays each name given to post through the posted signal of one shared object, made on first
 * use.
 */
#include "TBXNotificationCenter.h"

#include <QCoreApplication>

namespace {
TBXNotificationCenter *s_center = nullptr;
}

TBXNotificationCenter::TBXNotificationCenter(QObject *parent)
    : QObject(parent)
{}

TBXNotificationCenter &TBXNotificationCenter::defaultCenter()
{
    if (!s_center) {
        s_center = new TBXNotificationCenter(QCoreApplication::instance());
        // The application deletes its child; clearing the pointer lets a later call make a new
        // centre.
        QObject::connect(s_center, &QObject::destroyed, [] { s_center = nullptr; });
    }
    return *s_center;
}

void TBXNotificationCenter::post(const QString &name)
{
    emit posted(name);
}
