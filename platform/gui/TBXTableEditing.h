#pragma once

#include "TBXIndexPath.h"

#include <QPointer>

class QKeyEvent;
class TBXTableCellPool;
class TBXTableGesture;
class TBXTableView;
class TBXTableViewCell;

// Deleting rows of a table: edit mode (a delete control on every row the
// data source can edit), the delete button that a swipe or the Delete key
// reveals on one row, and handing a confirmed delete to the data source.
class TBXTableEditing
{
public:
    TBXTableEditing(TBXTableView *table, const TBXTableCellPool &cells);

    bool isEditing() const;
    // Shows or hides the delete controls of the rows on screen; false when
    // nothing changed.
    bool setEditing(bool editing, bool animated);
    bool canEdit(const TBXIndexPath &path) const;
    // Whether a swipe on the row may reveal its delete button.
    bool canSwipe(const TBXIndexPath &path) const;

    // Follows the gesture's swipes: one far enough reveals the row's button.
    void listenTo(TBXTableGesture *gesture);
    // Reveals the delete button of a row on screen (after a swipe).
    void reveal(TBXTableViewCell *cell);
    // Closes the revealed button; false when none was shown.
    bool closeRevealed();
    // The row leaves the screen or the table: it no longer shows a button.
    void forget(const TBXTableViewCell *cell);
    // Every row left (the data changed under them).
    void reset();
    void commitDelete(TBXTableViewCell *cell);

    // Delete and Backspace on the focused row (reveal, then confirm) and
    // Escape while a button shows, each accepted; Escape with no button shown
    // is ignored (it goes on, e.g. to go back). False for any other key.
    bool handleKey(QKeyEvent *event, const TBXIndexPath &focused);

private:
    TBXTableView *m_table = nullptr;
    const TBXTableCellPool &m_cells;
    QPointer<TBXTableViewCell> m_revealed;
    bool m_editing = false;
};
