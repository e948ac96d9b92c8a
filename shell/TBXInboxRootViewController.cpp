/*
 * Records the inbox screen's class name as its type identifier and supplies its default title and
 * tab image; the table behaviour comes from the base class.
 */
#include "TBXInboxRootViewController.h"

TBXInboxRootViewController::TBXInboxRootViewController(const QVariantMap &attributes, QWidget *parent)
    : TBXRootTableViewController(attributes, parent)
{
    setTypeIdentifier(staticMetaObject.className());
}

QVariantMap TBXInboxRootViewController::defaultAttributes()
{
    return {{QStringLiteral("title"), QStringLiteral("Inbox")}, {QStringLiteral("tabBarImage"), QStringLiteral("inbox")}};
}
