/*
 * Paints a backdrop with an optional picture and presents the navigation stack it owns over it as
 * a form sheet. The stack is built hidden in the constructor and first shown by viewDidAppear.
 */
#include "TBXFullScreenPadNavigationController.h"

#include "TBXAppearance.h"
#include "TBXImages.h"
#include "TBXNavigationController.h"

#include <QPainter>

TBXFullScreenPadNavigationController::TBXFullScreenPadNavigationController(
    TBXScreen *rootViewController, QWidget *parent)
    : TBXScreen(parent)
{
    m_navigation = new TBXNavigationController(rootViewController, this);
    m_navigation->setTranslucent(false);
    m_navigation->setPreferredContentSize(QSize(540, 620));
    // Qt shows a child widget together with its parent unless it was hidden explicitly.
    m_navigation->hide();
    const QString path = TBXImages::resourcePath(QStringLiteral("startup_bg_rep"));
    if (!path.isEmpty())
        m_background = QPixmap(path);
}

TBXScreen *TBXFullScreenPadNavigationController::rootViewController() const
{
    return m_navigation ? m_navigation->rootViewController() : nullptr;
}

void TBXFullScreenPadNavigationController::viewDidAppear(bool animated)
{
    TBXScreen::viewDidAppear(animated);
    // A stack that is already presented is left alone when this screen appears again.
    if (m_navigation && !m_navigation->presentingViewController())
        presentViewController(m_navigation, true, FormSheet, CrossDissolve);
}

void TBXFullScreenPadNavigationController::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), TBXAppearance::color(TBXAppearance::ColorRole::Backdrop));
    if (m_background.isNull())
        return;
    // Centred and scaled to cover the whole screen.
    const QSize scaled = m_background.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    // A 1000 by 500 picture on an 800 by 600 screen scales to 1200 by 600 and starts at x = -200,
    // losing 200 pixels on each side.
    const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2),
                       scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, m_background);
}
