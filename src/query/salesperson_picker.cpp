/*
 * Builds the two statements for the salesperson picker and hands them to GridPicker through its
 * overrides. statement filters the list by the picker text. fallBackStatement lists every employee
 * still employed. Both statements order by ID.
 */
#include "query/salesperson_picker.h"

namespace kelvora::query {

PickerStatement salespersonPickerStatement(const std::string& filter)
{
    // An employee whose ODATE is null has not left either.
    PickerStatement st;
    st.sql = "select EMPLOYEE.ID as 業務員代號, EMPLOYEE.NAME as 業務員名稱 "
             "from EMPLOYEE "
             "Where (EMPLOYEE.ID Like ? OR "
             "EMPLOYEE.NAME Like ?) and "
             "(EMPLOYEE.ODATE = '' or EMPLOYEE.ODATE is null) "
             "Order By EMPLOYEE.ID";
    // The filter is wrapped in % on both ends and bound twice, once for ID and once for NAME. An
    // empty filter therefore matches every non-null code.
    const std::string pattern = "%" + filter + "%";
    st.params = {db::Value(pattern), db::Value(pattern)};
    return st;
}

PickerStatement salespersonPickerFallBack()
{
    // This has the same columns and the same employment condition, but no filter.
    return {"select EMPLOYEE.ID as 業務員代號, EMPLOYEE.NAME as 業務員名稱 "
            "from EMPLOYEE "
            "where (EMPLOYEE.ODATE = '' or EMPLOYEE.ODATE is null) "
            "order by EMPLOYEE.ID",
            {}};
}

SalespersonPicker::SalespersonPicker(QWidget* caller)
    : GridPicker(Layout{"frm業務員輔助視窗", "業務員輔助視窗", 4590, 6660, 4575, 6315, 4335, 6075, 6300,
                        4590, {1500, 2500}, "取得所有業務員資料錯誤"},
                 caller)
{
}

PickerStatement SalespersonPicker::statement(const std::string& filter) const
{
    return salespersonPickerStatement(filter);
}

PickerStatement SalespersonPicker::fallBackStatement() const { return salespersonPickerFallBack(); }

}  // namespace kelvora::query
