#include "TBXWindow.h"

#include "TBXAccessibility.h"
#include "TBXAppearance.h"
#include "TBXInterfaceIdiom.h"
#include "TBXScreen.h"

#include <QShowEvent>

namespace {
// The window reads as a window titled after the screen it shows.
QAccessibleInterface *windowAccessible(QObject *object)
{
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
}
} // namespace

TBXWindow::TBXWindow(QWidget *parent)
    : QWidget(parent)
{
    TBXAccessibility::registerClass("TBXWindow", windowAccessible);
    setWindowTitle(QCoreApplication::applicationName());
    setAutoFillBackground(true);
    TBXAppearance::setPaletteRole(
        this, QPalette::Window, TBXAppearance::ColorRole::WindowBackground);
}

TBXWindow::~TBXWindow()
{
    if (m_root && m_root->appearanceState() != TBXScreen::Disappeared) {
        m_root->beginAppearanceTransition(false, false);
        m_root->endAppearanceTransition();
    }
}

QSize TBXWindow::sizeHint() const
{
    return TBXInterfaceIdiom::isPad() ? QSize(1024, 768) : QSize(375, 667);
}

void TBXWindow::setRootViewController(TBXScreen *root)
{
    if (root == m_root)
        return;
    TBXScreen *old = m_root;
    const bool visible = isVisible();
    m_root = root;
    if (root) {
        root->setParent(this);
        root->setGeometry(rect());
        root->lower();
        root->show();
    }
    if (old) {
        if (old->appearanceState() != TBXScreen::Disappeared) {
            old->beginAppearanceTransition(false, false);
            old->endAppearanceTransition();
        }
        old->hide();
        old->deleteLater();
    }
    if (root && visible) {
        root->beginAppearanceTransition(true, false);
        root->endAppearanceTransition();
    }
}

void TBXWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_root && !event->spontaneous() && m_root->appearanceState() == TBXScreen::Disappeared) {
        m_root->setGeometry(rect());
        m_root->beginAppearanceTransition(true, false);
        m_root->endAppearanceTransition();
    }
}

void TBXWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_root && !event->spontaneous() && m_root->appearanceState() == TBXScreen::Appeared) {
        m_root->beginAppearanceTransition(false, false);
        m_root->endAppearanceTransition();
    }
}

void TBXWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_root)
        m_root->setGeometry(rect());
}
