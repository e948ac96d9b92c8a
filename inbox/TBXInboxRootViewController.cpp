#include "TBXInboxRootViewController.h"

TBXInboxRootViewController::TBXInboxRootViewController(const QVariantMap &attributes,
                                                       QWidget *parent)
    : TBXRootTableViewController(attributes, parent)
{
    setTypeIdentifier(staticMetaObject.className());
}

QVariantMap TBXInboxRootViewController::defaultAttributes()
{
    return {{QStringLiteral("title"), QString::fromLatin1(QT_TRANSLATE_NOOP("ui", "Inbox"))},
            {QStringLiteral("tabBarImage"), QStringLiteral("inbox")}};
}
