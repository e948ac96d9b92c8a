#pragma once

#include "TBXScreen.h"
#include "TBXWindowOverlay.h"

#include <QList>
#include <QPointer>

#include <functional>

class QVariantAnimation;

// The window layer that holds one modally presented screen: full screen, or
// as a form sheet centred over a dimmed backdrop; it slides up from the
// bottom or cross-dissolves.
class TBXModalHost : public TBXWindowOverlay
{
    Q_OBJECT
public:
    TBXModalHost(TBXScreen *presenter,
                 TBXScreen *presented,
                 TBXScreen::ModalPresentationStyle style,
                 TBXScreen::ModalTransitionStyle transition);
    ~TBXModalHost() override;

    // The style used: a form sheet shows full screen in a narrow window.
    TBXScreen::ModalPresentationStyle effectiveStyle() const;
    TBXScreen::ModalTransitionStyle transitionStyle() const { return m_transition; }
    TBXScreen *presentedScreen() const { return m_presented; }
    QRect presentedFrame() const;

    void present(bool animated, std::function<void()> completion);
    void dismiss(bool animated, std::function<void()> completion);

    static QSize formSheetSize() { return QSize(540, 620); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void overlayResized() override;

private:
    void setProgress(qreal progress);
    void run(bool forward, bool animated, std::function<void()> done);

    QPointer<TBXScreen> m_presenter;
    QPointer<TBXScreen> m_presented;
    TBXScreen::ModalPresentationStyle m_style;
    TBXScreen::ModalTransitionStyle m_transition;
    qreal m_progress = 0;
    bool m_dismissing = false;
    // What lies behind the presented screen in the window (the tabs, an
    // earlier modal screen), disabled while this one is up so that it takes
    // no keys, shortcuts or actions of assistive technology; enabled again
    // on dismissal.
    void setBehindInert(bool inert);
    QList<QPointer<QWidget>> m_madeInert;
    QVariantAnimation *m_animation = nullptr;
};
