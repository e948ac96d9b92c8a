/*
 * Keeps two paths for a table, the selected row and the row the keyboard is on, and updates the
 * cells on screen when either changes. Presses and taps arrive through the gesture's signals, keys
 * and focus changes through the table's event handlers, and the rest by calls from code. The paths
 * hold the state and cells mirror it: a row without a cell changes all the same, and configure()
 * gives it its look when it comes on screen. The layout decides which paths exist, so the model
 * has to be loaded before a path is checked here.
 */
#include "TBXTableSelection.h"

#include "TBXAccessibility.h"
#include "TBXTableCellPool.h"
#include "TBXTableGesture.h"
#include "TBXTableLayout.h"
#include "TBXTableRowFades.h"
#include "TBXTableUpdatePlan.h"
#include "TBXTableView.h"
#include "TBXTableViewDelegate.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

#include <utility>

// The layout and the cell pool are kept as references, so both must outlive this object.
TBXTableSelection::TBXTableSelection(TBXTableView *table,
                                     const TBXTableLayout &layout,
                                     const TBXTableCellPool &cells)
    : m_table(table)
    , m_layout(layout)
    , m_cells(cells)
{}

bool TBXTableSelection::allowsSelection() const
{
    return m_allowsSelection;
}

void TBXTableSelection::setAllowsSelection(bool allows)
{
    m_allowsSelection = allows;
}

TBXIndexPath TBXTableSelection::selected() const
{
    return m_selected;
}

TBXIndexPath TBXTableSelection::focused() const
{
    return m_focused;
}

bool TBXTableSelection::canHighlight(const TBXIndexPath &path) const
{
    TBXTableViewDelegate *delegate = m_table->delegate();
    // The delegate is asked last, and not at all while selection is off or the table is being
    // edited; without a delegate the answer is yes.
    return m_allowsSelection && !m_table->isEditing()
           && (!delegate || delegate->shouldHighlightRowAtIndexPath(m_table, path));
}

// Works even when allowsSelection() is false, since that setting limits the user and not the code.
void TBXTableSelection::select(const TBXIndexPath &path,
                               bool animated,
                               TBXTableView::ScrollPosition position)
{
    if (m_selected.isValid() && m_selected != path)
        setCellSelected(m_selected, false, animated);
    m_selected = m_layout.isValid(path) ? path : TBXIndexPath();
    if (!m_selected.isValid())
        return;
    // m_selected is already set here, so a row the scroll brings on screen is configured as
    // selected. An animated scroll gets there later, when setCellSelected() below may find no cell
    // yet.
    if (position != TBXTableView::ScrollPosition::None)
        m_table->scrollToRowAtIndexPath(path, position, animated);
    setCellSelected(path, true, animated);
}

void TBXTableSelection::deselect(const TBXIndexPath &path, bool animated)
{
    if (!path.isValid() || path != m_selected)
        return;
    // The path goes at once, so selected() reports no row even while the cell stays lit for the
    // delay below.
    m_selected = TBXIndexPath();
    TBXTableViewCell *cell = m_cells.cellAt(path);
    if (!cell)
        return;
    if (!animated) {
        cell->setSelected(false, false);
        return;
    }
    QPointer<TBXTableViewCell> guard(cell);
    QTimer::singleShot(TBXTableRowFades::durationMsecs, m_table, [this, guard] {
        // The row may have been selected again during the delay, or its cell may now show another
        // row. Deselect row 3 and tap it again in time: the cell's path equals m_selected and the
        // highlight stays.
        if (guard && m_selected != m_table->indexPathForCell(guard))
            guard->setSelected(false, true);
    });
}

void TBXTableSelection::selectFromUser(const TBXIndexPath &path)
{
    if (!m_allowsSelection || m_table->isEditing() || !m_layout.isValid(path))
        return;
    TBXTableViewDelegate *delegate = m_table->delegate();
    // The delegate may send the selection elsewhere: a tap on row 3 answered with row 4 selects
    // row 4. An invalid answer refuses the tap and keeps the old selection.
    const TBXIndexPath target = delegate ? delegate->willSelectRowAtIndexPath(m_table, path) : path;
    if (!m_layout.isValid(target))
        return;
    if (m_selected.isValid() && m_selected != target) {
        // The old path is cleared before the delegate hears of it, so a delegate that reads the
        // selection in that call finds none.
        const TBXIndexPath old = std::exchange(m_selected, TBXIndexPath());
        setCellSelected(old, false, false);
        if (delegate)
            delegate->didDeselectRowAtIndexPath(m_table, old);
        emit m_table->rowDeselected(old);
    }
    // Set before the callbacks, so a delegate that deselects the row from within
    // didSelectRowAtIndexPath() is not turned away by deselect(). Tapping the selected row again
    // reports it again.
    m_selected = target;
    setCellSelected(target, true, false);
    if (delegate)
        delegate->didSelectRowAtIndexPath(m_table, target);
    emit m_table->rowSelected(target);
}

void TBXTableSelection::tap(const TBXIndexPath &path)
{
    // Assigned directly, without setFocused(), as a tapped row needs no scrolling or focus event.
    // It happens even when the selection is then refused.
    m_focused = path;
    selectFromUser(path);
}

void TBXTableSelection::setFocused(const TBXIndexPath &path)
{
    if (m_focused == path)
        return;
    if (TBXTableViewCell *old = m_cells.cellAt(m_focused))
        old->setHighlighted(false);
    m_focused = path;
    if (!m_layout.isValid(path))
        return;
    // Scrolling comes before the lookup below because a row out of view may have no cell until the
    // scroll has placed it.
    m_table->scrollToRowAtIndexPath(path, TBXTableView::ScrollPosition::None, false);
    if (TBXTableViewCell *cell = m_cells.cellAt(path)) {
        cell->setHighlighted(showsFocus());
        if (QAccessible::isActive()) {
            QAccessibleEvent event(cell, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void TBXTableSelection::rememberOpened(const TBXIndexPath &path)
{
    if (!m_layout.isValid(path) || m_focused == path)
        return;
    if (TBXTableViewCell *old = m_cells.cellAt(m_focused))
        old->setHighlighted(false);
    m_focused = path;
}

void TBXTableSelection::clearSelected()
{
    m_selected = TBXIndexPath();
}

void TBXTableSelection::dropFocusIfGone()
{
    // Checks the position alone: after a reload, focus stays on the same section and row even if
    // other data is shown there.
    if (!m_layout.isValid(m_focused))
        m_focused = TBXIndexPath();
}

void TBXTableSelection::clear()
{
    m_selected = TBXIndexPath();
    m_focused = TBXIndexPath();
}

void TBXTableSelection::follow(const TBXTableUpdatePlan &plan)
{
    // A deleted row maps to an invalid path, which leaves nothing selected; focus, unlike the
    // selection, looks for a neighbour below.
    if (m_selected.isValid())
        m_selected = plan.newPathFor(m_selected);
    if (!m_focused.isValid())
        return;
    const TBXIndexPath before = m_focused;
    m_focused = plan.newPathFor(before);
    if (m_focused.isValid() || !plan.isDeleted(before))
        return;
    // The focused row went: the keyboard moves to the row that took its
    // place (the next one), else to the one before it, else stays on the
    // list itself.
    const TBXIndexPath next(before.section(), before.row());
    // With six rows, deleting row 2 leaves a valid row 2, the former row 3. Deleting row 5 leaves
    // rows 0 to 4, so focus falls back to row 4. The layout must already hold the new counts.
    const TBXIndexPath previous(before.section(), before.row() - 1);
    if (m_layout.isValid(next))
        m_focused = next;
    else if (m_layout.isValid(previous))
        m_focused = previous;
    if (TBXTableViewCell *cell = m_cells.cellAt(m_focused))
        cell->setHighlighted(showsFocus());
}

void TBXTableSelection::listenTo(TBXTableGesture *gesture)
{
    QObject::connect(gesture, &TBXTableGesture::pressed, m_table, [this] { pointerPressed(); });
    QObject::connect(gesture,
                     &TBXTableGesture::pressHighlight,
                     m_table,
                     [this](TBXTableViewCell *cell, const TBXIndexPath &path, bool on) {
                         showPressed(cell, path, on);
                     });
    QObject::connect(gesture, &TBXTableGesture::tapped, m_table, [this](const TBXIndexPath &path) {
        tap(path);
    });
}

void TBXTableSelection::pointerPressed()
{
    // Taking focus can run focusIn(), which may light the focused row while m_keyboardFocus is
    // still set; the lines below then put it out.
    m_table->setFocus(Qt::MouseFocusReason);
    if (m_keyboardFocus) {
        m_keyboardFocus = false;
        if (TBXTableViewCell *cell = m_cells.cellAt(m_focused))
            cell->setHighlighted(false);
    }
}

void TBXTableSelection::showPressed(TBXTableViewCell *cell, const TBXIndexPath &path, bool on) const
{
    cell->setHighlighted(on || (path == m_focused && showsFocus()));
}

void TBXTableSelection::focusIn(Qt::FocusReason reason)
{
    // Other reasons, such as the window becoming active again, leave m_keyboardFocus as it was, so
    // the row looks as it did before.
    const bool byKeyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                            || reason == Qt::ShortcutFocusReason;
    if (byKeyboard)
        m_keyboardFocus = true;
    if (byKeyboard && !m_layout.isValid(m_focused)) {
        setFocused(m_layout.isValid(m_selected) ? m_selected : focusStep(TBXIndexPath(), 1));
    } else {
        // The keyboard comes back to a row scrolled out of view (or to a
        // list whose rows changed under it): the row comes into view.
        if (byKeyboard)
            m_table->scrollToRowAtIndexPath(m_focused, TBXTableView::ScrollPosition::None, false);
        if (TBXTableViewCell *cell = m_cells.cellAt(m_focused))
            cell->setHighlighted(showsFocus());
    }
    // Entering a list by the keyboard or from code (back from a screen the
    // row opened) speaks its current row, not only the list.
    if (reason != Qt::MouseFocusReason)
        TBXAccessibility::announceFocusAfterwards(m_table, [this]() -> QAccessibleInterface * {
            TBXTableViewCell *cell = m_cells.cellAt(m_focused);
            return cell ? QAccessible::queryAccessibleInterface(cell) : nullptr;
        });
}

void TBXTableSelection::focusOut()
{
    if (TBXTableViewCell *cell = m_cells.cellAt(m_focused))
        cell->setHighlighted(false);
}

bool TBXTableSelection::handleKey(QKeyEvent *event)
{
    // Set before the switch so that showsFocus() is already true when setFocused() lights the new
    // row.
    m_keyboardFocus = true;
    switch (event->key()) {
    case Qt::Key_Down:
        setFocused(focusStep(m_focused, 1));
        break;
    case Qt::Key_Up:
        setFocused(focusStep(m_focused, -1));
        break;
    case Qt::Key_Home:
        setFocused(focusStep(TBXIndexPath(), 1));
        break;
    case Qt::Key_End:
        setFocused(focusStep(TBXIndexPath(), -1));
        break;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
        const int direction = event->key() == Qt::Key_PageDown ? 1 : -1;
        QScrollBar *bar = m_table->verticalScrollBar();
        // The bar clamps the value, and the scroll places the rows before the next line reads
        // them. With a viewport of 400, Page Up from 100 asks for -300 and gets 0.
        bar->setValue(bar->value() + direction * m_table->viewport()->height());
        const QList<TBXIndexPath> rows = m_table->indexPathsForVisibleRows();
        if (!rows.isEmpty())
            setFocused(direction > 0 ? rows.last() : rows.first());
        break;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_layout.isValid(m_focused))
            selectFromUser(m_focused);
        break;
    default:
        return false;
    }
    event->accept();
    return true;
}

void TBXTableSelection::configure(TBXTableViewCell *cell, const TBXIndexPath &path) const
{
    // Both states are written even when off, because a reused cell may still carry the look of its
    // former row.
    cell->setSelected(path == m_selected);
    cell->setHighlighted(path == m_focused && showsFocus());
}

TBXIndexPath TBXTableSelection::focusStep(const TBXIndexPath &from, int direction) const
{
    TBXTableViewDelegate *delegate = m_table->delegate();
    TBXIndexPath path = m_layout.step(from, direction);
    while (path.isValid() && delegate && !delegate->canFocusRowAtIndexPath(m_table, path)) {
        // step() returning the same path marks the end. From row 1 of four, with rows 2 and 3
        // refused, stepping down ends at row 3 and the result is row 1.
        const TBXIndexPath next = m_layout.step(path, direction);
        // At the end only such rows follow: the keyboard stays where it was.
        if (next == path)
            return m_layout.isValid(from) ? from : TBXIndexPath();
        path = next;
    }
    return path;
}

bool TBXTableSelection::showsFocus() const
{
    return m_keyboardFocus && m_table->hasFocus();
}

void TBXTableSelection::setCellSelected(const TBXIndexPath &path, bool on, bool animated)
{
    if (TBXTableViewCell *cell = m_cells.cellAt(path))
        cell->setSelected(on, animated);
}
