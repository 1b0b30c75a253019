#pragma once
// frm工單單號, "工單單號": edits the work-order number range of the query.
// The bounds come in and go out through criteria().CustomerFilter (lower)
// and criteria().SalespersonFilter (upper); exchange().DialogOK tells the
// caller whether OK closed it. Nothing is validated: any text, also empty
// text or a lower bound above the upper one, goes back as typed (trimmed).
#include "query/dialog_controls.h"

class QLineEdit;
class QPushButton;

namespace kelvora::query {

class WorkOrderRangeDialog : public ToolDialog {
    Q_OBJECT
public:
    struct Controls {
        QLineEdit* txt單號_起 = nullptr;
        QLineEdit* txt單號_末 = nullptr;
        QPushButton* scmd確定 = nullptr;
        QPushButton* scmd取消 = nullptr;
    };

    // Loads the dialog: clears and centres it, DialogOK = false, and fills
    // the two boxes from the exchange values.
    explicit WorkOrderRangeDialog(QWidget* parent = nullptr);

    const Controls& controls() const { return c_; }

    // The buttons' actions.
    void okClicked();
    void cancelClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Controls c_;
};

}  // namespace kelvora::query
