#pragma once
// The modal grid pickers of the query screen (customer and salesperson): a
// list filled once, at the window's first activation, from a statement and,
// when that finds nothing, a fall-back statement. Enter or the right mouse
// button takes the current row into exchange().PickerRow and closes; Esc
// closes without a choice. The window stands at the top right of the
// calling window.
//
// The grid's rows are counted from 0 (the header row is the view's header,
// not a row); the grid keeps every column of the statement, also those of
// width 0, so the chosen row carries all of them.
#include "platform/db/connection.h"

#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <optional>
#include <string>
#include <vector>

class QTableWidget;

namespace kelvora::query {

// A statement with its bound values.
struct PickerStatement {
    std::string sql;
    db::Params params;
};

// Left and Top (twips) of a picker `ownWidth` twips wide on a caller whose
// Left and Top are `callerLeftTop`: its right edge 11850 twips right of the
// caller's left edge, its top 1150 twips below the caller's top.
QPoint pickerPositionTwips(QPoint callerLeftTop, int ownWidth);

class GridPicker : public QDialog {
    Q_OBJECT
public:
    // What tells the two pickers apart besides their statements.
    struct Layout {
        const char* objectName;
        const char* caption;
        int formWidth, formHeight;      // client size
        int panelWidth, panelHeight;    // SSPanel1 at 0, 0
        int gridWidth, gridHeight;      // the grid at 120, 120 in the panel
        int statusTop, statusWidth;     // the status bar, 360 high
        std::vector<int> columnWidths;  // twips; 0 hides a column
        const char* errorTitle;         // the title of a failed load's message
    };

    // Loads the window: empties PickerRow, clears and centres the window,
    // applies the grid colours and, when there is a caller, places itself
    // on it. The grid is filled at the first activation.
    GridPicker(Layout layout, QWidget* caller);

    QTableWidget* grid() const { return grid_; }
    bool loadPending() const { return firstActivation_; }

    // What every activation does: the first one fills the grid with
    // exchange().PickerFilter while the window is disabled. Public so
    // tests can run it without a window manager.
    void activate();
    // Fills the grid for `filter` (hourglass, own connection); a failure
    // shows its message and leaves the window open.
    void load(const std::string& filter);
    // Takes the current row into PickerRow (an empty grid leaves it empty)
    // and closes the window.
    void pickCurrentRow();

protected:
    virtual PickerStatement statement(const std::string& filter) const = 0;
    virtual PickerStatement fallBackStatement() const = 0;

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Fills the grid; returns the failure's description.
    std::optional<std::string> fillGrid(const std::string& filter);
    void showRows(const db::Recordset& rows);
    void applyColours();
    // Stands the picker's right edge 11850 twips right of the caller's
    // left edge and its top 1150 twips below the caller's top, frames
    // included.
    void placeOnCaller();
    void showLoadError(const std::string& description);

    Layout layout_;
    QPointer<QWidget> caller_;
    QTableWidget* grid_ = nullptr;
    bool firstActivation_ = true;
    bool activating_ = false;
};

}  // namespace kelvora::query
