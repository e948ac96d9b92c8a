/*
 * Builds a root table screen that registers its own class name as type identifier, and supplies a
 * default title and tab image.
 */
#include "TBXUserRootViewController.h"

TBXUserRootViewController::TBXUserRootViewController(const QVariantMap &attributes, QWidget *parent)
    : TBXRootTableViewController(attributes, parent)
{
    setTypeIdentifier(staticMetaObject.className());
}

QVariantMap TBXUserRootViewController::defaultAttributes()
{
    return {{QStringLiteral("title"), QStringLiteral("User")}, {QStringLiteral("tabBarImage"), QStringLiteral("user")}};
}
