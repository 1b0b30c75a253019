#pragma once
// The mouse wheel of a picker grid: one notch moves the top row by up to
// three rows, never above the first data row nor past the last one.
#include <QObject>

class QAbstractItemView;

namespace kelvora::ui {

// The grid's new top row after `notches` notches (positive = towards the
// user, down) with the rows counted as the original grid did: row 0 is the
// fixed header, rows 1 .. rows-1 hold data.
int wheelTopRow(int topRow, int rows, int notches);

// Installs the wheel handling on `view` (a table view scrolling per item).
// Wheel deltas add up and move one notch per 120 (touchpads send smaller
// steps); with a key or mouse button held the wheel does nothing. The event
// never reaches the view's own wheel scrolling.
QObject* installGridWheel(QAbstractItemView* view);

}  // namespace kelvora::ui
