#pragma once

#include <QList>
#include <QWidget>

class TBXTabBarButton;
class TBXTabBarItem;

// The row of tab items at the bottom of a phone screen (49 points), or the
// column at the left of a tablet screen. Extra items (the column only) sit
// below the tabs and are not tabs: choosing one is reported, not selected.
class TBXTabBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 49;
    static constexpr int kSideWidth = 80;
    static constexpr int kStatusBarHeight = 20;

    explicit TBXTabBar(Qt::Orientation orientation, QWidget *parent = nullptr);

    Qt::Orientation orientation() const { return m_orientation; }
    void setItems(const QList<TBXTabBarItem *> &items);
    QList<TBXTabBarItem *> items() const;
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);

    void addExtraItem(TBXTabBarItem *item);
    QList<TBXTabBarItem *> extraItems() const;

    TBXTabBarButton *buttonAt(int index) const { return m_buttons.value(index); }
    TBXTabBarButton *extraButtonAt(int index) const { return m_extraButtons.value(index); }

    // The column leaves room for a status bar above its first item unless
    // told otherwise.
    bool reservesStatusBarRoom() const { return m_reservesStatusBarRoom; }
    void setReservesStatusBarRoom(bool reserves);

    // The bar background role unless a colour was set.
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &color);

    QSize sizeHint() const override;

signals:
    void itemTapped(int index);
    void extraItemTapped(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();

    Qt::Orientation m_orientation;
    QList<TBXTabBarButton *> m_buttons;
    QList<TBXTabBarButton *> m_extraButtons;
    int m_selected = -1;
    QColor m_background;
    bool m_reservesStatusBarRoom = true;
};
