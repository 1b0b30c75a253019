#pragma once
// frm業務員輔助視窗, "業務員輔助視窗": the modal list from which the user
// picks the salesperson of the query. It lists the employees still employed
// (leaving date ODATE empty or null) whose code or name contains
// exchange().PickerFilter, every one of them when none does. A pick fills
// PickerRow elements 0 (code) and 1 (name).
#include "query/grid_picker.h"

namespace kelvora::query {

PickerStatement salespersonPickerStatement(const std::string& filter);
PickerStatement salespersonPickerFallBack();

class SalespersonPicker : public GridPicker {
    Q_OBJECT
public:
    explicit SalespersonPicker(QWidget* caller = nullptr);

protected:
    PickerStatement statement(const std::string& filter) const override;
    PickerStatement fallBackStatement() const override;
};

}  // namespace kelvora::query
