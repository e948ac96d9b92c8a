/*
 * Sets up the root screen of the Featured tab, passing its default title and image name, plus its
 * class name as type identifier, to TBXRootViewController.
 */
#include "TBXFeaturedRootViewController.h"

TBXFeaturedRootViewController::TBXFeaturedRootViewController(const QVariantMap &attributes, QWidget *parent)
    : TBXRootViewController(attributes, parent)
{
    setTypeIdentifier(staticMetaObject.className());
}

QVariantMap TBXFeaturedRootViewController::defaultAttributes()
{
    return {{QStringLiteral("title"), QStringLiteral("Featured")}, {QStringLiteral("tabBarImage"), QStringLiteral("star")}};
}
