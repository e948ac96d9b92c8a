#pragma once

#include <QPointer>
#include <QWidget>

class TBXScreen;

// The application's window: shows one root screen filling it and drives the
// root's appearance hooks as the window is shown and hidden. Replacing the
// root discards the previous one.
class TBXWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TBXWindow(QWidget *parent = nullptr);
    ~TBXWindow() override;

    TBXScreen *rootViewController() const { return m_root; }
    void setRootViewController(TBXScreen *root);

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // After the root changed: the keyboard to the new root's first control
    // (false: none yet).
    bool focusFirstControlOf(TBXScreen *root);
    QPointer<TBXScreen> m_root;
};
