#include "TBXUserRootViewController.h"

TBXUserRootViewController::TBXUserRootViewController(const QVariantMap &attributes, QWidget *parent)
    : TBXRootTableViewController(attributes, parent)
{
    setTypeIdentifier(staticMetaObject.className());
}

QVariantMap TBXUserRootViewController::defaultAttributes()
{
    return {{QStringLiteral("title"), QString::fromLatin1(QT_TRANSLATE_NOOP("ui", "User"))},
            {QStringLiteral("tabBarImage"), QStringLiteral("user")}};
}
