#pragma once

#include <QPointer>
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

    // Modal for focus: focus moves into the layer when it shows (enterFocus),
    // Tab and Shift+Tab go round the layer's own controls, and focus returns
    // where it was when the layer goes (returnFocus).
    bool isModalForFocus() const { return m_modalForFocus; }
    void setModalForFocus(bool modal) { m_modalForFocus = modal; }
    // The layer's controls in Tab order.
    QList<QWidget *> focusableControls() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    virtual void overlayResized() {}
    // Remembers where focus is outside the layer, to return it there later.
    void rememberFocus();
    // Remembers where focus is (unless remembered already) and moves it to `target`, or to the
    // layer's first control.
    void enterFocus(QWidget *target = nullptr);
    // Gives focus back when it is still inside the layer (or nowhere).
    void returnFocus();

private:
    static void restack(QWidget *window);

    Level m_level;
    bool m_modalForFocus = false;
    QPointer<QWidget> m_returnFocus;
};
