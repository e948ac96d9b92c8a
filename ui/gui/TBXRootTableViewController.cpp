/*
 * Sets up a table tab in two stages. The constructor applies the attributes with the helper that
 * the plain tab roots use, and viewDidLoad() later gives the table a placeholder carrying the
 * screen's title.
 */
#include "TBXRootTableViewController.h"

#include "TBXRootViewController.h"
#include "TBXTitledEmptyView.h"
#include "TBXViewController.h"

TBXRootTableViewController::TBXRootTableViewController(const QVariantMap &attributes,
                                                       QWidget *parent)
    : TBXTableViewController(parent)
{
    TBXRootViewController::applyAttributes(this, attributes);
    m_nibName
        = TBXViewController::nibNameForDevice(attributes.value(QStringLiteral("nib")).toString());
    // Names this class even when a subclass is being built; a subclass that wants its own
    // identifier has to call setTypeIdentifier() itself.
    setTypeIdentifier(staticMetaObject.className());
}

void TBXRootTableViewController::viewDidLoad()
{
    TBXTableViewController::viewDidLoad();
    // Keeps a repeated call from making a second placeholder.
    if (!m_placeholder) {
        m_placeholder = new TBXTitledEmptyView;
        m_placeholder->setText(title());
        tableView()->setEmptyView(m_placeholder);
    }
}

void TBXRootTableViewController::setTypeIdentifier(const char *typeName)
{
    const QString name = QString::fromLatin1(typeName);
    setRestorationIdentifier(name);
    setObjectName(name);
}
