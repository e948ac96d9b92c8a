#include "TBXWindow.h"

#include "TBXAccessibility.h"
#include "TBXAppearance.h"
#include "TBXInterfaceIdiom.h"
#include "TBXScreen.h"

#include <QApplication>
#include <QShowEvent>
#include <QTimer>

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
    // Child widgets are destroyed after this body runs, so the root can still receive its closing
    // pair here.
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
        if (!focusFirstControlOf(root)) {
            // An area that lays out its pages when it first shows has its
            // controls a moment later.
            QTimer::singleShot(0, root, [this, root] {
                if (m_root == root)
                    focusFirstControlOf(root);
            });
        }
    }
}

bool TBXWindow::focusFirstControlOf(TBXScreen *root)
{
    // The area that replaced another (signed in, logged out) takes the
    // keyboard, unless the area's own screens already placed it: the first
    // control of the new area, never nothing or a widget that went.
    QWidget *focus = QApplication::focusWidget();
    if (focus && (root->isAncestorOf(focus) || focus->window() != this))
        return true;
    // An area that presents its first screen (the tablet's sign-in sheet):
    // the keyboard goes there.
    TBXScreen *shown = root;
    while (shown->presentedViewController() && shown->presentedViewController()->isVisible())
        shown = shown->presentedViewController();
    if (focus && shown->isAncestorOf(focus))
        return true;
    root = shown;
    if (QWidget *preferred = root->preferredFocusWidget();
        preferred && preferred->isVisible() && preferred->isEnabled()) {
        preferred->setFocus(Qt::OtherFocusReason);
        return true;
    }
    for (QWidget *w = root->nextInFocusChain(); w && w != root; w = w->nextInFocusChain()) {
        if (root->isAncestorOf(w) && w->isVisible() && w->isEnabled() && !w->focusProxy()
            && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return false;
}

void TBXWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_root && !event->spontaneous() && m_root->appearanceState() == TBXScreen::Disappeared) {
        m_root->setGeometry(rect());
        m_root->beginAppearanceTransition(true, false);
        m_root->endAppearanceTransition();
        // At start, too, the keyboard begins on the area's first control.
        const QPointer<TBXScreen> root = m_root;
        QTimer::singleShot(0, this, [this, root] {
            if (root && root == m_root && isVisible())
                focusFirstControlOf(root);
        });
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
