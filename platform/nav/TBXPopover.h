#pragma once

#include "TBXWindowOverlay.h"

#include <QPointer>

#include <functional>

class TBXScreen;

// A card with an arrow that shows a screen next to a rectangle of another
// widget (a button's icon, say). A touch outside asks the should-dismiss
// handler and, when allowed, closes it. The popover keeps its screen between
// presentations, so that it can be shown again as it was.
class TBXPopover : public TBXWindowOverlay
{
    Q_OBJECT
public:
    enum ArrowDirection { ArrowUp, ArrowDown, ArrowLeft, ArrowRight, ArrowAny };
    static constexpr int kArrowLength = 13;

    explicit TBXPopover(TBXScreen *content, QWidget *parent = nullptr);
    ~TBXPopover() override;

    TBXScreen *contentViewController() const { return m_content; }
    // Size of the content: set here, else the screen's preferred size, else
    // 320 by 480.
    QSize popoverContentSize() const;
    void setPopoverContentSize(const QSize &size);

    // The rectangle is in the coordinates of `view`; the arrow points in the
    // given direction (towards the rectangle).
    void presentFromRect(const QRect &rect, QWidget *view, ArrowDirection direction, bool animated);
    void dismiss(bool animated);
    bool isPopoverVisible() const { return m_presented; }

    ArrowDirection arrowDirection() const { return m_resolvedDirection; }
    // Where the arrow's tip and the card are, in window coordinates.
    QPoint arrowTip() const { return m_tip; }
    QRect cardGeometry() const { return m_card; }

    // Asked before a touch outside closes the popover; true allows it.
    void setShouldDismissHandler(std::function<bool()> handler);
    // What a touch outside does; returns whether the popover closed.
    bool requestDismissFromOutside();

    static QList<TBXPopover *> visiblePopovers();

signals:
    void didDismiss();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void overlayResized() override;

private:
    void place();
    QPainterPath cardPath() const;

    QPointer<TBXScreen> m_content;
    QSize m_contentSize;
    QPointer<QWidget> m_anchorView;
    QRect m_anchorRect;
    ArrowDirection m_direction = ArrowAny;
    ArrowDirection m_resolvedDirection = ArrowAny;
    QPoint m_tip;
    QRect m_card;
    bool m_presented = false;
    std::function<bool()> m_shouldDismiss;
};
