/*
 * Decides when a row shows its delete control or delete button, and passes confirmed deletes to
 * the data source. Two states drive it: m_editing for the whole table and m_revealed for the one
 * row opened by swipe or key. A swipe arrives through reveal(), a key through handleKey(), and
 * both end in commitDelete() once confirmed by key. The visible rows are read from the cell pool,
 * which this code never changes.
 */
#include "TBXTableEditing.h"

#include "TBXTableCellPool.h"
#include "TBXTableGesture.h"
#include "TBXTableView.h"
#include "TBXTableViewDataSource.h"
#include "TBXTableViewDelegate.h"

#include <QKeyEvent>

TBXTableEditing::TBXTableEditing(TBXTableView *table, const TBXTableCellPool &cells)
    : m_table(table)
    , m_cells(cells)
{}

bool TBXTableEditing::isEditing() const
{
    return m_editing;
}

bool TBXTableEditing::setEditing(bool editing, bool animated)
{
    if (m_editing == editing)
        return false;
    m_editing = editing;
    // Edit mode takes over the rows, so a row revealed before is no longer tracked in either
    // direction.
    m_revealed = nullptr;
    TBXTableViewDelegate *delegate = m_table->delegate();
    const auto &shown = m_cells.visible();
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        TBXTableViewCell *cell = it.value();
        const bool editable = canEdit(it.key());
        cell->setCanEdit(editable);
        // The title is asked for before the controls appear, and only for editable rows.
        if (editable && delegate)
            cell->setDeleteConfirmationTitle(
                delegate->titleForDeleteConfirmationButtonForRowAtIndexPath(m_table, it.key()));
        cell->setEditing(editing && editable, animated);
        // Leaving edit mode also closes delete buttons opened from the edit controls, which
        // m_revealed does not track.
        if (!editing)
            cell->setShowingDeleteConfirmation(false, animated);
    }
    return true;
}

bool TBXTableEditing::canEdit(const TBXIndexPath &path) const
{
    TBXTableViewDataSource *dataSource = m_table->dataSource();
    // Without a data source no row is editable.
    return dataSource && dataSource->canEditRowAtIndexPath(m_table, path);
}

bool TBXTableEditing::canSwipe(const TBXIndexPath &path) const
{
    return !m_editing && canEdit(path);
}

void TBXTableEditing::listenTo(TBXTableGesture *gesture)
{
    QObject::connect(gesture, &TBXTableGesture::swiped, m_table, [this](TBXTableViewCell *cell) {
        reveal(cell);
    });
}

void TBXTableEditing::reveal(TBXTableViewCell *cell)
{
    const TBXIndexPath path = m_table->indexPathForCell(cell);
    // The row may have left the table by the time the swipe is reported.
    if (!path.isValid())
        return;
    if (TBXTableViewDelegate *delegate = m_table->delegate())
        cell->setDeleteConfirmationTitle(
            delegate->titleForDeleteConfirmationButtonForRowAtIndexPath(m_table, path));
    cell->setShowingDeleteConfirmation(true, true);
    m_revealed = cell;
}

bool TBXTableEditing::closeRevealed()
{
    if (!m_revealed)
        return false;
    // In edit mode the button is left as it is and only the tracking ends; the result is still
    // true.
    if (!m_editing)
        m_revealed->setShowingDeleteConfirmation(false, true);
    m_revealed = nullptr;
    return true;
}

void TBXTableEditing::forget(const TBXTableViewCell *cell)
{
    if (m_revealed == cell)
        m_revealed = nullptr;
}

void TBXTableEditing::reset()
{
    m_revealed = nullptr;
}

void TBXTableEditing::commitDelete(TBXTableViewCell *cell)
{
    const TBXIndexPath path = m_table->indexPathForCell(cell);
    TBXTableViewDataSource *dataSource = m_table->dataSource();
    if (!path.isValid() || !dataSource)
        return;
    cell->setShowingDeleteConfirmation(false);
    // The path is read and the row forgotten before the data source is called, since that call may
    // remove the row or reload the table.
    forget(cell);
    dataSource->commitDeleteForRowAtIndexPath(m_table, path);
}

bool TBXTableEditing::handleKey(QKeyEvent *event, const TBXIndexPath &focused)
{
    switch (event->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (canEdit(focused)) {
            if (TBXTableViewCell *cell = m_cells.cellAt(focused)) {
                // The first press reveals the button, the second one deletes, so a single key
                // press never removes a row.
                if (cell->showsDeleteConfirmation()) {
                    commitDelete(cell);
                } else {
                    cell->setShowingDeleteConfirmation(true, true);
                    m_revealed = cell;
                }
            }
        }
        // Accepted even when the row cannot be edited, so the key does not travel on to a parent
        // widget.
        event->accept();
        return true;
    case Qt::Key_Escape:
        // Only a shown delete button is Escape's here.
        if (closeRevealed())
            event->accept();
        else
            event->ignore();
        return true;
    default:
        return false;
    }
}
