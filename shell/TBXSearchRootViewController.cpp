/*
 * Gives a root table screen its type identifier, taken from the meta-object's class name, and its
 * default title and tab image.
 */
#include "TBXSearchRootViewController.h"

TBXSearchRootViewController::TBXSearchRootViewController(const QVariantMap &attributes, QWidget *parent)
    : TBXRootTableViewController(attributes, parent)
{
    setTypeIdentifier(staticMetaObject.className());
}

QVariantMap TBXSearchRootViewController::defaultAttributes()
{
    return {{QStringLiteral("title"), QStringLiteral("Search")}, {QStringLiteral("tabBarImage"), QStringLiteral("search")}};
}
