#pragma once

#include <QtGlobal>

class QKeyEvent;
class QPainter;
class QRectF;
class QWidget;

// Keyboard use of controls drawn by hand: which keys press them and how the
// control that has keyboard focus shows it.
namespace TBXKeyboard {

// Return, Enter or Space without a modifier other than the keypad's.
bool isActivationKey(const QKeyEvent *event);
// Return or Enter only (Space types a space in a text field).
bool isReturnKey(const QKeyEvent *event);

// A rounded ring in the focus colour around `rect`, drawn while `widget` has
// keyboard focus and the keyboard is in use (see focusRingsShown).
void paintFocusRing(QPainter &painter, const QWidget *widget, const QRectF &rect, qreal radius = 6);

// Whether the member is using the keyboard: true after a key press, false
// after a touch or a mouse press (and at start). A finger or a pointer sees no
// focus rings; the keyboard always does.
bool focusRingsShown();

} // namespace TBXKeyboard
