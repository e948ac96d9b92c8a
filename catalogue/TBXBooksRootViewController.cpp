#include "TBXBooksRootViewController.h"

TBXBooksRootViewController::TBXBooksRootViewController(const QVariantMap &attributes,
                                                       QWidget *parent)
    : TBXRootTableViewController(attributes, parent)
{
    setTypeIdentifier(staticMetaObject.className());
}

QVariantMap TBXBooksRootViewController::defaultAttributes()
{
    return {{QStringLiteral("title"), QString::fromLatin1(QT_TRANSLATE_NOOP("ui", "Items"))},
            {QStringLiteral("tabBarImage"), QStringLiteral("book-32")}};
}
