#pragma once

#include <QPointer>
#include <QWidget>

class QTimer;

// Covers a view while a command runs: a light dim, and in the middle a dark
// rounded square with a spinner and an optional text. What it covers is
// inert while it shows: touches are swallowed, and the view's other children
// are disabled, so that neither Tab nor a click can put the keyboard into a
// field under it and a navigation bar under it cannot go back.
class TBXProgressOverlay : public QWidget
{
    Q_OBJECT
public:
    // Shows the overlay on the view (reusing one that shows there already).
    static TBXProgressOverlay *showOn(QWidget *view, const QString &text = QString());
    // Hides and removes the overlay of the view; false when there was none.
    static bool hideOn(QWidget *view);
    // Test hooks.
    static TBXProgressOverlay *overlayOn(const QWidget *view);
    static QList<TBXProgressOverlay *> visibleOverlays();

    QString text() const { return m_text; }
    void setText(const QString &text);
    QWidget *coveredView() const { return parentWidget(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    explicit TBXProgressOverlay(QWidget *view);
    void coverChildren();
    void restoreCovered();

    QString m_text;
    QTimer *m_timer = nullptr;
    int m_phase = 0;
    // The covered view's children this overlay disabled, to enable again.
    QList<QPointer<QWidget>> m_disabled;
    // Where the keyboard was when the overlay took it; it goes back there.
    QPointer<QWidget> m_returnFocus;
};
