#pragma once
// frm客戶輔助視窗, "客戶輔助視窗": the modal list from which the user picks
// the customer of the query. It lists the active customers whose code or
// short name contains exchange().PickerFilter (every active customer when
// none does) and, while exchange().PickerOwnOnly is set, only the user's
// own customers. A pick fills PickerRow elements 0 to 13 (code, short name,
// salesperson code and name, telephone, tax rate, PAYDATE, delivery
// address, contact, tax number, fax, ADD1, 不附回郵, full name).
#include "query/grid_picker.h"

#include <array>

namespace kelvora::query {

// The list's statements. `groups` are the user's twenty group codes; with
// `ownOnly` the list keeps the customers without a salesperson (EMPNO empty
// text), those CUSTE assigns to `employeeId`, and those whose salesperson
// holds one of the user's group codes. Every value is a bound parameter.
PickerStatement customerPickerStatement(const std::string& filter, bool ownOnly,
                                        const std::string& employeeId,
                                        const std::array<std::string, 20>& groups);
PickerStatement customerPickerFallBack(bool ownOnly, const std::string& employeeId,
                                       const std::array<std::string, 20>& groups);

class CustomerPicker : public GridPicker {
    Q_OBJECT
public:
    explicit CustomerPicker(QWidget* caller = nullptr);

protected:
    // From the exchange values and the signed-on user.
    PickerStatement statement(const std::string& filter) const override;
    PickerStatement fallBackStatement() const override;
};

}  // namespace kelvora::query
