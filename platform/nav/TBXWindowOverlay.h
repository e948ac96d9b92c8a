#pragma once

#include <QWidget>

// A layer that covers the whole window above its root screen: modal hosts,
// popovers and alerts. Layers keep their order by level whatever order they
// were shown in, so an alert is never hidden by a later popover.
class TBXWindowOverlay : public QWidget
{
    Q_OBJECT
public:
    enum Level { ModalLevel = 10, PopoverLevel = 20, AlertLevel = 30 };

    explicit TBXWindowOverlay(Level level, QWidget *parent = nullptr);

    Level level() const { return m_level; }
    // Moves the layer into the window of the given widget, covering it.
    void attachTo(QWidget *anyWidgetInWindow);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    virtual void overlayResized() {}

private:
    static void restack(QWidget *window);

    Level m_level;
};
