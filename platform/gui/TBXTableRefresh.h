#pragma once

#include <functional>

class QAbstractScrollArea;
class TBXRefreshControl;
class TBXTableGesture;

// Pull-to-refresh for a list: the spinner above the rows, how far a pull has
// come, and the room the list makes for the spinner while it turns.
class TBXTableRefresh
{
public:
    // How far the list is pulled down past its top to start refreshing.
    static constexpr int threshold = 70;
    // The room above the rows while refreshing.
    static constexpr int areaHeight = 60;

    // setTopMargin makes room above the list's rows (the scroll area's
    // viewport margin, which only the area itself may set).
    TBXTableRefresh(QAbstractScrollArea *area, std::function<void(int)> setTopMargin);

    bool isEnabled() const;
    // The spinner is made when first enabled; while enabled the list can be
    // pulled down even when it fits the screen.
    void setEnabled(bool enabled);
    bool isRefreshing() const;
    void begin();
    // Stops the spinner and gives the room above the rows back.
    void end();
    TBXRefreshControl *control() const;

    // Follows the gesture's pulls; requested is called when one starts
    // refreshing.
    void listenTo(TBXTableGesture *gesture, std::function<void()> requested);
    // While pulling: the list is that far down past its top.
    void pulled(int distance);
    // A pull ended that far down; true when it starts refreshing (the list
    // then keeps room for the spinner until end()).
    bool released(int distance);
    // Places the spinner over the top of the list.
    void place();

private:
    void setInset(bool inset);

    QAbstractScrollArea *m_area = nullptr;
    std::function<void(int)> m_setTopMargin;
    TBXRefreshControl *m_control = nullptr;
    bool m_enabled = false;
    bool m_inset = false;
};
