#pragma once

#include <QAbstractButton>
#include <QPointer>

class TBXTabBarItem;

// One item of a tab bar: the image above a small title, tinted when
// selected, with the badge as a red pill at the image's top right.
class TBXTabBarButton : public QAbstractButton
{
    Q_OBJECT
public:
    // An item that is not a tab (isTab false) is never selected by the bar.
    explicit TBXTabBarButton(TBXTabBarItem *item, QWidget *parent = nullptr, bool isTab = true);

    TBXTabBarItem *item() const { return m_item; }
    bool isTab() const { return m_tab; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // Area of the image in this button's coordinates.
    QRect iconRect() const;
    QString badgeText() const;
    // The badge's pill in this button's coordinates (empty without a badge):
    // inside the button, and tall enough for its text at any text size.
    QRect badgeRect() const;
    // What assistive technology reads for the badge.
    QString badgeDescription() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointer<TBXTabBarItem> m_item;
    QString m_announcedBadge;
    bool m_selected = false;
    bool m_tab = true;
};
