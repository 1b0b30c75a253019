/*
 * Builds the small modal switch dialog that decides whether the gross-profit bounds are read as an
 * amount. The constructor places one check box in a frame and two buttons, then ticks the box from
 * exchange().DialogProfitAmount. OK writes the box back as 0 or 1, sets DialogOK and accepts;
 * Cancel only rejects, so the exchange keeps the value the caller put there.
 */
#include "query/gross_profit_dialog.h"

#include "platform/ui/key_filters.h"
#include "query/query_criteria.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

namespace kelvora::query {

namespace {
// Client size, twips.
constexpr int FormWidth = 3375;
constexpr int FormHeight = 2085;
}  // namespace

GrossProfitDialog::GrossProfitDialog(QWidget* parent)
    : ToolDialog(parent, "frm毛利", "毛利", FormWidth, FormHeight)
{
    // The check box stands at its position inside the frame.
    QWidget* frame = dialogFrame(this, 60, 0, 3255, 1155);
    c_.chk毛利金額 = dialogCheckBox(frame, "chk毛利金額", "毛利金額", 960, 420, 1395, 375);
    c_.scmd確定 = dialogButton(this, "scmd確定", " 確 定", 180, 1320, 1395, 645);
    c_.scmd取消 = dialogButton(this, "scmd取消", " 取 消     ", 1740, 1320, 1395, 645);

    // Tab goes from OK to Cancel to the check box, starting from OK, which holds the focus on
    // load.
    setTabOrder(c_.scmd確定, c_.scmd取消);
    setTabOrder(c_.scmd取消, c_.chk毛利金額);

    // Enter moves to the next control everywhere in this window.
    ui::installEnterMovesFocus(c_.scmd確定);
    ui::installEnterMovesFocus(c_.scmd取消);
    ui::installEnterMovesFocus(c_.chk毛利金額);

    connect(c_.scmd確定, &QPushButton::clicked, this, &GrossProfitDialog::okClicked);
    connect(c_.scmd取消, &QPushButton::clicked, this, &GrossProfitDialog::cancelClicked);

    clearForLoad();
    // The box is ticked after clearForLoad, so the clearing cannot undo it; any non-zero value
    // counts as ticked.
    c_.chk毛利金額->setChecked(exchange().DialogProfitAmount != 0);
    c_.scmd確定->setFocus();
}

void GrossProfitDialog::okClicked()
{
    exchange().DialogProfitAmount = c_.chk毛利金額->isChecked() ? 1 : 0;
    exchange().DialogOK = true;
    accept();
}

// The exchange is left alone, so the caller sees DialogOK still false and keeps its own setting.
void GrossProfitDialog::cancelClicked() { reject(); }

}  // namespace kelvora::query
