/*
 * Builds the dialog that edits the work-order number range: two boxes for the lower and upper
 * bound inside a frame, with OK and Cancel buttons below it. The constructor lays out the
 * controls, fills the boxes from criteria() and puts the focus in the lower box. okClicked writes
 * the trimmed texts back to criteria(), sets exchange().DialogOK and accepts; cancelClicked only
 * rejects. Enter moves the focus on everywhere except in the upper box, where this dialog's own
 * event filter turns Enter into OK.
 */
#include "query/work_order_range_dialog.h"

#include "platform/ui/key_filters.h"
#include "platform/values/value_text.h"
#include "query/query_criteria.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace kelvora::query {

namespace {
// Client size, twips.
constexpr int FormWidth = 4620;
constexpr int FormHeight = 2085;
}  // namespace

WorkOrderRangeDialog::WorkOrderRangeDialog(QWidget* parent)
    : ToolDialog(parent, "frm工單單號", "工單單號", FormWidth, FormHeight)
{
    // The frame's children stand at their positions inside the frame.
    QWidget* frame = dialogFrame(this, 60, 0, 4515, 1155);
    dialogLabel(frame, "lbl代號", "工單單號:", 240, 480);
    c_.txt單號_起 = dialogTextBox(frame, "txt單號_起", 1380, 420, 1275, 375, 10);
    dialogLabel(frame, "Label1", "～", 2700, 480);
    c_.txt單號_末 = dialogTextBox(frame, "txt單號_末", 3000, 420, 1275, 375, 10);
    // The buttons belong to the dialog, not to the frame, so their positions count from the
    // dialog's client area. A top of 1320 puts them below the frame, which runs from 0 to 1155.
    c_.scmd確定 = dialogButton(this, "scmd確定", " 確 定", 540, 1320, 1395, 645);
    c_.scmd取消 = dialogButton(this, "scmd取消", " 取 消     ", 2760, 1320, 1395, 645);

    // Tab runs from the lower box to the upper box, then to OK and then to Cancel.
    setTabOrder(c_.txt單號_起, c_.txt單號_末);
    setTabOrder(c_.txt單號_末, c_.scmd確定);
    setTabOrder(c_.scmd確定, c_.scmd取消);

    for (QLineEdit* box : {c_.txt單號_起, c_.txt單號_末}) {
        ui::installUpperCase(box);
        ui::installSelectAllOnFocus(box);
    }
    // Enter moves to the next control, except in the upper box, where it
    // confirms the dialog (and no Tab is sent on to the caller).
    ui::installEnterMovesFocus(c_.txt單號_起);
    ui::installEnterMovesFocus(c_.scmd確定);
    ui::installEnterMovesFocus(c_.scmd取消);
    // The upper box gets this dialog as its filter instead of installEnterMovesFocus, so
    // eventFilter below sees the box's key presses before the box does.
    c_.txt單號_末->installEventFilter(this);

    connect(c_.scmd確定, &QPushButton::clicked, this, &WorkOrderRangeDialog::okClicked);
    connect(c_.scmd取消, &QPushButton::clicked, this, &WorkOrderRangeDialog::cancelClicked);

    // The boxes are filled after clearForLoad, so its clearing cannot undo the loaded values.
    clearForLoad();
    c_.txt單號_起->setText(QString::fromStdString(criteria().CustomerFilter));
    c_.txt單號_末->setText(QString::fromStdString(criteria().SalespersonFilter));
    c_.txt單號_起->setFocus();
}

void WorkOrderRangeDialog::okClicked()
{
    // Both bounds are stored before DialogOK is set and before accept, so a caller that reads them
    // after the dialog closes sees the new values.
    criteria().CustomerFilter = values::trimBlanks(c_.txt單號_起->text().toStdString());
    criteria().SalespersonFilter = values::trimBlanks(c_.txt單號_末->text().toStdString());
    exchange().DialogOK = true;
    accept();
}

// Cancel leaves criteria() and DialogOK as they were.
void WorkOrderRangeDialog::cancelClicked() { reject(); }

bool WorkOrderRangeDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Only a plain Enter on the upper box is caught. Returning true consumes the event, so the box
    // never receives it, and every other key or object goes to ToolDialog's filter.
    if (watched == c_.txt單號_末 && event->type() == QEvent::KeyPress
        && ui::isPlainEnter(static_cast<QKeyEvent*>(event))) {
        okClicked();
        return true;
    }
    return ToolDialog::eventFilter(watched, event);
}

}  // namespace kelvora::query
