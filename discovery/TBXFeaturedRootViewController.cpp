#include "TBXFeaturedRootViewController.h"

TBXFeaturedRootViewController::TBXFeaturedRootViewController(const QVariantMap &attributes,
                                                             QWidget *parent)
    : TBXRootViewController(attributes, parent)
{
    setTypeIdentifier(staticMetaObject.className());
}

QVariantMap TBXFeaturedRootViewController::defaultAttributes()
{
    return {{QStringLiteral("title"), QString::fromLatin1(QT_TRANSLATE_NOOP("ui", "Featured"))},
            {QStringLiteral("tabBarImage"), QStringLiteral("star")}};
}
