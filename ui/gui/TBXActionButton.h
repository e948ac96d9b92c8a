#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

#include <functional>

class QVariantAnimation;

// The outlined button that carries a book's main action (reserve, renew,
// open). Its colour is its tint colour; while a finger is on it the button
// fills with that colour.
class TBXActionButton : public QAbstractButton
{
    Q_OBJECT
public:
    using ActionBlock = std::function<void(TBXActionButton *)>;

    explicit TBXActionButton(QWidget *parent = nullptr);
    ~TBXActionButton() override;

    void setColor(const QColor &color, const QString &title, bool animated);
    void setActionBlock(ActionBlock actionBlock);
    const ActionBlock &actionBlock() const { return m_actionBlock; }

    QColor tintColor() const { return m_tintColor; }
    void setTintColor(const QColor &color);
    // The title shown in the normal state.
    QString title() const { return text(); }
    void setTitle(const QString &title);

    // True while a finger is on the button.
    bool down() const { return m_down; }

    // What is drawn now; exposed so the look can be checked without pixels.
    QColor borderColor() const { return m_borderColor; }
    QColor backgroundColor() const { return m_backgroundColor; }
    QColor titleColor() const { return m_titleColor; }
    bool isTransitioning() const;

    // Places the visible shape (sizeHint() is its size) at `shape` in the
    // parent's coordinates; the button itself, its touch area, grows around
    // it to at least 44 x 44 points. The parent raises nothing: the button
    // raises itself above its siblings.
    void setShapeGeometry(const QRect &shape);
    // Where the shape is drawn, in the parent's coordinates.
    QRect shapeGeometry() const { return geometry().marginsRemoved(m_shapeMargins); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    void touchDown();
    void resetLook();
    void applyColorToLook(const QColor &color);
    void paintButton(QPainter &painter) const;

    QColor m_tintColor;
    QMargins m_shapeMargins; // between the touch area and the visible shape
    QColor m_borderColor;
    QColor m_backgroundColor;
    QColor m_titleColor;
    bool m_down = false;
    bool m_tracking = false;
    ActionBlock m_actionBlock;

    // Cross-fade: the old look fades out over the new one.
    QPixmap m_fadeFrom;
    QColor m_pendingTint;
    QVariantAnimation *m_fade = nullptr;
};
