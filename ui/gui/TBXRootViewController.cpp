/*
 * Sets up a tab's root screen from a map of attributes, then fills it with an empty view that
 * shows the tab's title. The attributes go in first because the empty view's text is read back
 * from title(). applyAttributes is static and works on the screen it is given, so a screen with
 * another base class can share it.
 */
#include "TBXRootViewController.h"

#include "TBXAppearance.h"
#include "TBXImages.h"
#include "TBXLocalization.h"
#include "TBXTabBarItem.h"
#include "TBXTitledEmptyView.h"
#include "TBXViewController.h"

#include <QVBoxLayout>

TBXRootViewController::TBXRootViewController(const QVariantMap &attributes, QWidget *parent)
    : TBXScreen(parent)
{
    applyAttributes(this, attributes);
    m_nibName
        = TBXViewController::nibNameForDevice(attributes.value(QStringLiteral("nib")).toString());
    // staticMetaObject is this class's own, whatever subclass is being built, so a subclass that
    // wants its own identifier calls setTypeIdentifier again from its constructor.
    setTypeIdentifier(staticMetaObject.className());

    // Stands in for the tab's contents until they are built.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_emptyView = new TBXTitledEmptyView(this);
    m_emptyView->setText(title());
    layout->addWidget(m_emptyView);
    setAutoFillBackground(true);
    TBXAppearance::setPaletteRole(
        this, QPalette::Window, TBXAppearance::ColorRole::PlainBackground);
}

void TBXRootViewController::applyAttributes(TBXScreen *screen, const QVariantMap &attributes)
{
    // Titles arrive marked with QT_TRANSLATE_NOOP("ui", …).
    const QString title
        = TBXTr("ui", attributes.value(QStringLiteral("title")).toString().toUtf8().constData());
    screen->setTitle(title);
    const QString image = attributes.value(QStringLiteral("tabBarImage")).toString();
    TBXTabBarItem *item = screen->tabBarItem();
    item->setTitle(title);
    // Without an image name the tab item's images stay untouched.
    if (!image.isEmpty()) {
        item->setImage(TBXImages::imageNamed(image));
        item->setSelectedImage(TBXImages::imageNamed(image + QStringLiteral("-selected")));
    }
}

void TBXRootViewController::setTypeIdentifier(const char *typeName)
{
    const QString name = QString::fromLatin1(typeName);
    setRestorationIdentifier(name);
    setObjectName(name);
}
