#pragma once

class QWidget;

// The fades of rows that come and go in an animated batch update of a table.
namespace TBXTableRowFades {

inline constexpr int durationMsecs = 250;

// Fades a row in where it stands.
void fadeIn(QWidget *row);
// Fades out a picture of a leaving row where the row was (the row itself
// goes at once); nothing when the row is not on screen.
void fadeOut(QWidget *row);

} // namespace TBXTableRowFades
