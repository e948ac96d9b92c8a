#pragma once

#include "TBXScreen.h"

#include <QPixmap>

class TBXNavigationController;

// The tablet's sign-in area: a full-screen background picture, over which
// the sign-in navigation stack is shown as a form sheet each time this
// screen has appeared.
class TBXFullScreenPadNavigationController : public TBXScreen
{
    Q_OBJECT
public:
    enum StatusBarStyle { DefaultStatusBarStyle, LightContentStatusBarStyle };

    explicit TBXFullScreenPadNavigationController(TBXScreen *rootViewController,
                                                  QWidget *parent = nullptr);

    void setStatusBarStyle(StatusBarStyle style) { m_statusBarStyle = style; }
    StatusBarStyle preferredStatusBarStyle() const { return m_statusBarStyle; }

    TBXNavigationController *navigation() const { return m_navigation; }
    TBXScreen *rootViewController() const;

protected:
    void viewDidAppear(bool animated) override;
    void paintEvent(QPaintEvent *event) override;

private:
    TBXNavigationController *m_navigation = nullptr;
    StatusBarStyle m_statusBarStyle = DefaultStatusBarStyle;
    QPixmap m_background;
};
