#include "TBXSearchRootViewController.h"

TBXSearchRootViewController::TBXSearchRootViewController(const QVariantMap &attributes,
                                                         QWidget *parent)
    : TBXRootTableViewController(attributes, parent)
{
    setTypeIdentifier(staticMetaObject.className());
}

QVariantMap TBXSearchRootViewController::defaultAttributes()
{
    return {{QStringLiteral("title"), QString::fromLatin1(QT_TRANSLATE_NOOP("ui", "Search"))},
            {QStringLiteral("tabBarImage"), QStringLiteral("search")}};
}
