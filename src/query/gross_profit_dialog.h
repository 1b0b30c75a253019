#pragma once
// frm毛利, "毛利": edits one switch, whether the query's gross-profit bounds
// are an amount (利潤) or a percentage. The value of its check box 毛利金額
// comes in and goes out through exchange().DialogProfitAmount (0 or 1);
// exchange().DialogOK tells the caller whether OK closed it.
#include "query/dialog_controls.h"

class QCheckBox;
class QPushButton;

namespace kelvora::query {

class GrossProfitDialog : public ToolDialog {
    Q_OBJECT
public:
    struct Controls {
        QCheckBox* chk毛利金額 = nullptr;
        QPushButton* scmd確定 = nullptr;
        QPushButton* scmd取消 = nullptr;
    };

    // Loads the dialog: clears and centres it, DialogOK = false, and ticks
    // the box from DialogProfitAmount.
    explicit GrossProfitDialog(QWidget* parent = nullptr);

    const Controls& controls() const { return c_; }

    void okClicked();
    void cancelClicked();

private:
    Controls c_;
};

}  // namespace kelvora::query
