/*
 * Implements the shared modal list picker that the customer and salesperson pickers build on. The
 * constructor builds a raised panel holding a read-only, single-row-selection grid, plus a status
 * bar. It then places the window on its caller and empties the exchange's picked row. The grid is
 * filled once, by whichever comes first: the window's activation or a queued call made after it
 * shows. fillGrid runs the subclass's statement on its own connection and, when that returns no
 * rows, the fall-back statement. Enter in the grid, or a right-button press on the grid or its
 * header, copies the current row into the exchange and accepts; Esc rejects.
 */
#include "query/grid_picker.h"

#include "platform/db/db_error.h"
#include "platform/failures/failure_texts.h"
#include "platform/ui/form_helpers.h"
#include "platform/ui/grid_wheel.h"
#include "platform/ui/twips.h"
#include "platform/ui/user_messages.h"
#include "platform/ui/wait_cursor.h"
#include "platform/ui/window_return.h"
#include "query/dialog_controls.h"
#include "query/query_criteria.h"
#include "startup/shared_values.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QStatusBar>
#include <QTableWidget>

#include <exception>

namespace kelvora::query {

namespace {

constexpr int PickerRightEdge = 11850;  // twips right of the caller's left edge
constexpr int PickerTopOffset = 1150;   // twips below the caller's top

// The item data that keeps a cell's stored bytes where they are not the
// text it shows.
constexpr int kStoredBytes = Qt::UserRole + 1;

// Turns a colour held as decimal text into the "#rrggbb" form that a style sheet takes.
QString cssColour(const std::string& decimalText) { return ui::vbColorText(decimalText).name(); }

// Both the main keyboard's Return and the keypad's Enter count as Enter.
bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

}  // namespace

// Worked example: a caller at (1000, 500) twips and a picker 4000 twips wide give (1000 + 11850 -
// 4000, 500 + 1150) = (8850, 1650).
QPoint pickerPositionTwips(QPoint callerLeftTop, int ownWidth)
{
    return {callerLeftTop.x() + PickerRightEdge - ownWidth, callerLeftTop.y() + PickerTopOffset};
}

// Only the title, system-menu and close hints are set, so the window gets no minimise or maximise
// buttons.
GridPicker::GridPicker(Layout layout, QWidget* caller)
    : QDialog(caller, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      layout_(std::move(layout)), caller_(caller)
{
    setObjectName(QString::fromUtf8(layout_.objectName));
    setWindowTitle(QString::fromUtf8(layout_.caption));
    setModal(true);
    setSizeGripEnabled(false);
    // The client area, not the outer frame, gets the layout's size in twips.
    fixClientSizeTwips(this, layout_.formWidth, layout_.formHeight);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("SSPanel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    placeTwips(panel, 0, 0, layout_.panelWidth, layout_.panelHeight);

    grid_ = new QTableWidget(panel);
    grid_->setObjectName(QStringLiteral("MSHFlexGrid1"));
    placeTwips(grid_, 120, 120, layout_.gridWidth, layout_.gridHeight);
    // The grid is read-only and selects whole rows, one at a time, so the current row is always
    // the one highlighted and picked.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    grid_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid_->setTextElideMode(Qt::ElideNone);
    grid_->setWordWrap(false);
    // With tab navigation off, Tab leaves the grid instead of moving between cells.
    grid_->setTabKeyNavigation(false);
    grid_->verticalHeader()->hide();  // one fixed row, no fixed column
    grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid_->horizontalHeader()->setSectionsClickable(false);
    grid_->horizontalHeader()->setHighlightSections(false);
    // A row is 255 twips high; at 96 dpi that is 255 / 15 = 17 pixels.
    grid_->verticalHeader()->setDefaultSectionSize(ui::twipsToPixels(255, ui::screenDpi()));
    // Keys are watched on the grid itself, but mouse presses arrive on its viewport, so both get
    // the filter.
    grid_->installEventFilter(this);
    grid_->viewport()->installEventFilter(this);
    // The header row is part of the grid: a right-button press there picks too.
    grid_->horizontalHeader()->viewport()->installEventFilter(this);
    ui::installGridWheel(grid_);
    // Active again once a failed load's message has closed, so Esc reaches it.
    ui::installActivateAfterModal(this);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    auto* statusText = new QLabel(QStringLiteral("選取時請按[ENTER]或滑鼠右鍵一下!!"), status);
    status->addWidget(statusText, 1);
    placeTwips(status, 0, layout_.statusTop, layout_.statusWidth, 360);

    // Load.
    firstActivation_ = true;
    // The load order matters: the form is cleared and centred first, then placeOnCaller overrides
    // the centred position whenever there is a caller.
    ui::ClearFormControls(this);
    ui::CenterForm(this);
    placeOnCaller();
    // Emptying the picked row here means that a picker closed without a choice leaves PickerRow
    // empty, which is how callers tell that nothing was picked.
    exchange().clearPickerRow();
    applyColours();
    grid_->setFocus();
}

void GridPicker::placeOnCaller()
{
    // Without a caller the window keeps the centred position from CenterForm.
    if (!caller_)
        return;
    // Left, Top and Width are the outer ones, frame included; until the
    // window manager has framed the picker, the caller's frame stands in for
    // its own (placeByFrame places it again once framed).
    ui::placeByFrame(this, [this](const QSize& outer) {
        // The caller is held by a QPointer, so if it has been destroyed before the window manager
        // frames the picker, the picker stays where it is.
        if (!caller_)
            return pos();
        // The caller's top-level window is used, so a caller that is a child widget still places
        // the picker by the whole window's frame.
        const QRect callerFrame = caller_->window()->frameGeometry();
        const double dpi = ui::screenDpi();
        const QPoint callerTwips(static_cast<int>(ui::pixelsToTwips(callerFrame.x(), dpi)),
                                 static_cast<int>(ui::pixelsToTwips(callerFrame.y(), dpi)));
        // The picker's outer width comes in as pixels and is converted to twips, so that the
        // right-edge arithmetic of pickerPositionTwips is done entirely in twips.
        const int ownWidth = static_cast<int>(ui::pixelsToTwips(outer.width(), dpi));
        return ui::twipsToPixels(pickerPositionTwips(callerTwips, ownWidth), dpi);
    });
}

void GridPicker::applyColours()
{
    const auto& sv = startup::shared();
    // Placeholder %1 fills both the grid and the empty header area with one colour, while the
    // cells themselves are painted separately in showRows.
    grid_->setStyleSheet(
        QStringLiteral("QTableWidget { background-color: %1; gridline-color: %2;"
                       " selection-background-color: %3; selection-color: %4; }"
                       " QHeaderView { background-color: %1; }"
                       " QHeaderView::section { background-color: %5; color: %6;"
                       " border: 0px; border-right: 1px solid #808080;"
                       " border-bottom: 1px solid #808080; padding-left: 2px; }")
            .arg(cssColour(sv.GridBackColorBkg), cssColour(sv.GridLineColor),
                 cssColour(sv.GridSelBackColor), cssColour(sv.GridSelForeColor),
                 cssColour(sv.GridHeaderBackColor), cssColour(sv.GridHeaderForeColor)));
}

bool GridPicker::event(QEvent* event)
{
    // The base handler runs first, so activation-time state is already settled when the first load
    // starts.
    const bool result = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate)
        activate();
    return result;
}

void GridPicker::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window manager may never activate the window (or activate it only
    // later): the first load then runs as soon as the window is up.
    if (firstActivation_) {
        // The QPointer lets the queued call do nothing if the picker has been destroyed before it
        // runs; activate's own flags make the later of the two triggers return at once.
        QPointer<GridPicker> self = this;
        QMetaObject::invokeMethod(
            this, [self] { if (self) self->activate(); }, Qt::QueuedConnection);
    }
}

void GridPicker::activate()
{
    // The activating_ guard stops a nested activation from loading again while fillGrid processes
    // events.
    if (activating_ || !firstActivation_)
        return;
    activating_ = true;
    firstActivation_ = false;
    // While the window is disabled, Esc is ignored, right-button presses pick nothing, and the
    // user cannot act on a half-filled grid.
    setEnabled(false);
    const std::optional<std::string> error = fillGrid(exchange().PickerFilter);
    setEnabled(true);
    grid_->setFocus();
    activating_ = false;
    // The message is shown only after the window is enabled again and the guard is cleared, so the
    // picker stays open and usable behind it.
    if (error)
        showLoadError(*error);
}

void GridPicker::load(const std::string& filter)
{
    // Unlike activate, this neither disables the window nor checks the first-activation flag, so
    // it can fill the grid again at any time.
    if (const std::optional<std::string> error = fillGrid(filter))
        showLoadError(*error);
}

void GridPicker::showLoadError(const std::string& description)
{
    ui::UserMessages::current().show(QString::fromStdString(description), ui::MessageIcon::Critical,
                                     QString::fromUtf8(layout_.errorTitle));
}

std::optional<std::string> GridPicker::fillGrid(const std::string& filter)
{
    ui::WaitCursor wait;
    // Any exception from connecting, querying or filling the grid ends up as the returned text; a
    // success returns an empty optional.
    try {
        db::Connection connection(startup::shared().ConnectionString);
        const PickerStatement first = statement(filter);
        db::Recordset rows = connection.query(first.sql, first.params);
        // Only an empty result brings in the fall-back statement; its rows are shown even when
        // they are empty too.
        if (rows.recordCount() == 0) {
            const PickerStatement fallBack = fallBackStatement();
            rows = connection.query(fallBack.sql, fallBack.params);
        }
        showRows(rows);
        ui::DoEvents();
        connection.close();
        return std::nullopt;
    } catch (...) {
        return failures::currentFailureText().toStdString();
    }
}

void GridPicker::showRows(const db::Recordset& rows)
{
    // The row to make current again: the current one, the first when none.
    const int previous = grid_->currentRow() > 0 ? grid_->currentRow() : 0;

    // clear() removes items and header labels, and setRowCount(0) drops the old rows, so no cells
    // from an earlier load survive.
    grid_->clear();
    grid_->setRowCount(0);
    grid_->setColumnCount(rows.fieldCount());
    QStringList captions;
    for (const std::string& name : rows.fieldNames())
        captions << QString::fromStdString(name);
    grid_->setHorizontalHeaderLabels(captions);

    // Cells take GridBackColor, which is separate from the style sheet's GridBackColorBkg that
    // paints the area beyond the last row.
    const QColor cellColour = ui::vbColorText(startup::shared().GridBackColor);
    grid_->setRowCount(rows.recordCount());
    for (int r = 0; r < rows.recordCount(); ++r) {
        for (int c = 0; c < rows.fieldCount(); ++c) {
            const db::Value& value = rows.at(r, c);
            auto* item = new QTableWidgetItem(QString::fromStdString(value.toText()));
            // A cell whose stored bytes differ from its shown text keeps them under kStoredBytes,
            // so that pickCurrentRow can hand back the stored form.
            if (value.keepsOtherBytes()) item->setData(kStoredBytes, QByteArray::fromStdString(value.storedText()));
            item->setBackground(cellColour);
            grid_->setItem(r, c, item);
        }
    }

    if (rows.recordCount() > 0) {
        const int current = previous < rows.recordCount() ? previous : rows.recordCount() - 1;
        grid_->setCurrentCell(current, 0);
        grid_->selectRow(current);
    }

    const double dpi = ui::screenDpi();
    // A width of 0 hides a column and a positive width sets it in twips. Columns beyond the
    // layout's list (width -1) keep their current state and width, so extra statement columns
    // still show.
    for (int c = 0; c < grid_->columnCount(); ++c) {
        const int width = c < static_cast<int>(layout_.columnWidths.size()) ? layout_.columnWidths[c] : -1;
        if (width == 0) {
            grid_->setColumnHidden(c, true);
        } else if (width > 0) {
            grid_->setColumnHidden(c, false);
            grid_->setColumnWidth(c, ui::twipsToPixels(width, dpi));
        }
    }
    grid_->viewport()->update();
}

void GridPicker::pickCurrentRow()
{
    auto& picked = exchange().PickerRow;
    const int row = grid_->currentRow();
    // At most DialogExchange::PickerColumns columns are copied; slots past the grid's column count
    // are left untouched.
    const int columns = std::min(grid_->columnCount(), DialogExchange::PickerColumns);
    for (int c = 0; c < columns; ++c) {
        // With no current row (-1) every copied slot becomes an empty string, which callers read
        // as no choice.
        const QTableWidgetItem* item = row >= 0 ? grid_->item(row, c) : nullptr;
        const std::size_t i = static_cast<std::size_t>(c);
        picked[i] = item ? item->text().toStdString() : std::string();
        const QVariant stored = item ? item->data(kStoredBytes) : QVariant();
        // When a cell kept no other bytes, the stored row gets the same text as the shown row.
        exchange().PickerStoredRow[i] = stored.isValid() ? stored.toByteArray().toStdString() : picked[i];
    }
    accept();
}

void GridPicker::keyPressEvent(QKeyEvent* event)
{
    // Esc leaves without a choice, only while the window is enabled (not
    // during the load); Enter outside the grid does nothing.
    if (event->key() == Qt::Key_Escape) {
        if (isEnabled())
            reject();
        event->accept();
        return;
    }
    // Enter outside the grid is swallowed so that QDialog's default-button handling cannot accept
    // the window with nothing picked.
    if (isEnter(event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool GridPicker::eventFilter(QObject* watched, QEvent* event)
{
    // Esc and Enter are caught on the grid itself, before the table view uses them.
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            if (isEnabled())
                reject();
            return true;
        }
        if (isEnter(key)) {
            pickCurrentRow();
            return true;
        }
    }
    // Both presses and double clicks are caught, so a quick second right press cannot reach the
    // view after the first one has picked.
    if ((watched == grid_->viewport() || watched == grid_->horizontalHeader()->viewport())
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            // The row that is current now is taken; the press never moves it.
            if (isEnabled())
                pickCurrentRow();
            // Returning true even while disabled stops the press from reaching the view;
            // left-button presses go on to the view and move the current row as usual.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace kelvora::query
