#pragma once

#include <QAbstractButton>
#include <QPointer>

class TBXBarButtonItem;

// The widget a navigation bar shows for a bar button item, or for the back
// button (a chevron and the previous screen's title): tinted text or icon,
// faded while pressed.
class TBXBarButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit TBXBarButton(TBXBarButtonItem *item, QWidget *parent = nullptr);
    // A back button.
    explicit TBXBarButton(const QString &backTitle, QWidget *parent = nullptr);

    TBXBarButtonItem *item() const { return m_item; }
    bool isBackButton() const { return m_back; }
    void setColor(const QColor &color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();
    QColor effectiveColor() const;

    QPointer<TBXBarButtonItem> m_item;
    bool m_back = false;
    QColor m_color;
};
