#pragma once

#include "TBXIndexPath.h"
#include "TBXTableView.h"

#include <Qt>

class QKeyEvent;
class TBXTableCellPool;
class TBXTableGesture;
class TBXTableLayout;
class TBXTableUpdatePlan;
class TBXTableViewCell;

// The selected row and the row with keyboard focus of a table, and the keys
// that move focus and select. The focused row is highlighted only while the
// keyboard is in use and the table has focus.
class TBXTableSelection
{
public:
    TBXTableSelection(TBXTableView *table,
                      const TBXTableLayout &layout,
                      const TBXTableCellPool &cells);

    bool allowsSelection() const;
    void setAllowsSelection(bool allows);
    TBXIndexPath selected() const;
    TBXIndexPath focused() const;
    // Whether a press shows the row as pressed.
    bool canHighlight(const TBXIndexPath &path) const;

    // Makes a row the selected one as the screen asks (an invalid path: none),
    // scrolling to it unless position is None; tells no one.
    void select(const TBXIndexPath &path, bool animated, TBXTableView::ScrollPosition position);
    // Takes the selection off the row; animated, its highlight stays a moment
    // so the member sees which row was touched.
    void deselect(const TBXIndexPath &path, bool animated);
    // Selects a row as a tap would: asks the delegate and reports it.
    void selectFromUser(const TBXIndexPath &path);
    // A tap on a row: focus and select it.
    void tap(const TBXIndexPath &path);
    // Moves keyboard focus to a row, scrolling it into view.
    void setFocused(const TBXIndexPath &path);
    // The row opened by other means than the keyboard (a screen reader's
    // press): where the keyboard is when focus comes back to the list.
    void rememberOpened(const TBXIndexPath &path);

    // The data changed under the rows: no row is selected.
    void clearSelected();
    // Focus stays only on a row that still exists.
    void dropFocusIfGone();
    // The rows were taken off the table: nothing is selected or focused.
    void clear();
    // A batch update moved the rows.
    void follow(const TBXTableUpdatePlan &plan);

    // Follows the gesture's presses (pointerPressed(), showPressed()) and taps.
    void listenTo(TBXTableGesture *gesture);
    // A press of the mouse or a touch: the table takes focus, and the
    // keyboard is no longer in use.
    void pointerPressed();
    // The pressed row shows as pressed (on), or goes back to its own look.
    void showPressed(TBXTableViewCell *cell, const TBXIndexPath &path, bool on) const;
    void focusIn(Qt::FocusReason reason);
    void focusOut();
    // Arrows, Home, End, Page Up/Down, Return, Enter and Space, accepted;
    // false for any other key. Every key puts the keyboard in use.
    bool handleKey(QKeyEvent *event);

    // A row coming on screen shows whether it is selected or focused.
    void configure(TBXTableViewCell *cell, const TBXIndexPath &path) const;

private:
    bool showsFocus() const;
    // The next row from `from` the keyboard may stop on (TBXTableLayout::step
    // past the rows the delegate keeps the keyboard off).
    TBXIndexPath focusStep(const TBXIndexPath &from, int direction) const;
    void setCellSelected(const TBXIndexPath &path, bool on, bool animated);

    TBXTableView *m_table = nullptr;
    const TBXTableLayout &m_layout;
    const TBXTableCellPool &m_cells;
    TBXIndexPath m_selected;
    TBXIndexPath m_focused;
    bool m_allowsSelection = true;
    bool m_keyboardFocus = false;
};
