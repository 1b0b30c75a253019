/*
 * Builds the customer list's select statements, with every value bound through "?", and hands them
 * to GridPicker through the two overrides. Both statements share the column list, the
 * active-customer test and the ordering by customer code. The filtered one binds its pattern twice
 * first, and the own-customers terms follow with their parameters in text order.
 */
#include "query/customer_picker.h"

#include "query/criteria_clause.h"
#include "query/query_criteria.h"
#include "startup/shared_values.h"

namespace kelvora::query {

namespace {

const char* const SelectFrom =
    "select CUST.ID as 客戶代號, CUST.SNAME as 客戶簡稱, "
    "CUST.EMPNO as 業務員代號, EMPLOYEE.NAME as 業務員, CUST.TEL1 as 電話, "
    "CUST.RATE as 發票稅率, CUST.PAYDATE, CUST.ADD3 as 送貨地址, CUST.NAM2 as 聯絡人, "
    "CUST.TNO as 統一編號, CUST.FAX as 傳真電話, CUST.ADD1, CUST.不附回郵, CUST.NAME as 客戶名稱 "
    "from [CUST] left join [EMPLOYEE] on CUST.EMPNO = EMPLOYEE.ID ";

// Closes a parenthesis that the caller opens: "and ( " in the filtered form, "where (" in the
// fall-back.
const char* const Active = "CUST.停用 = '0' or CUST.停用 = '' or CUST.停用 is null) ";

const char* const OrderBy = " order by CUST.ID";

// The own-customers restriction: customers without a salesperson, those
// CUSTE assigns to the user (none for a user without an employee id), and
// those whose salesperson shares one of the user's group codes (one term
// per code and group column).
void appendOwnOnly(PickerStatement& st, const std::string& employeeId,
                   const std::array<std::string, 20>& groups)
{
    st.sql += " and (CUST.EMPNO = '' or ";
    st.sql += "CUST.ID in (select ID from [CUSTE] where EMPNO =? group by ID) ";
    // A blank id binds null, so the CUSTE test matches no customer, rather than the ones assigned
    // to an empty salesperson.
    st.params.push_back(ownerId(employeeId));
    for (const std::string& code : groups) {
        if (code.empty())
            continue;
        // Each non-empty code is compared with all twenty group columns, [GROUP] and then [GROUP1]
        // to [GROUP19]; two codes give forty terms and forty parameters.
        for (int column = 0; column < 20; ++column) {
            st.sql += column == 0 ? std::string(" or EMPLOYEE.[GROUP] = ? ")
                                  : " or EMPLOYEE.[GROUP" + std::to_string(column) + "] = ? ";
            st.params.emplace_back(code);
        }
    }
    st.sql += " ) ";
}

}  // namespace

PickerStatement customerPickerStatement(const std::string& filter, bool ownOnly,
                                        const std::string& employeeId,
                                        const std::array<std::string, 20>& groups)
{
    PickerStatement st;
    st.sql = SelectFrom;
    st.sql += "where (CUST.ID like ? OR ";
    st.sql += "CUST.SNAME like ?) and ( ";
    st.sql += Active;
    // The filter is neither trimmed nor escaped, so a "%" or "_" in it stays a wildcard; an empty
    // filter gives "%%", which matches every non-null code.
    const std::string pattern = "%" + filter + "%";
    st.params = {db::Value(pattern), db::Value(pattern)};
    if (ownOnly)
        appendOwnOnly(st, employeeId, groups);
    st.sql += OrderBy;
    return st;
}

PickerStatement customerPickerFallBack(bool ownOnly, const std::string& employeeId,
                                       const std::array<std::string, 20>& groups)
{
    PickerStatement st;
    st.sql = SelectFrom;
    st.sql += "where (";
    st.sql += Active;
    if (ownOnly)
        appendOwnOnly(st, employeeId, groups);
    st.sql += OrderBy;
    return st;
}

CustomerPicker::CustomerPicker(QWidget* caller)
    : GridPicker(Layout{"frm客戶輔助視窗", "客戶輔助視窗", 6165, 6675, 6135, 6315, 5895, 6075, 6315,
                        6165, {1200, 1400, 0, 1200, 1800, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                        "取得所有客戶資料錯誤"},
                 caller)
{
}

PickerStatement CustomerPicker::statement(const std::string& filter) const
{
    const auto& sv = startup::shared();
    // Reads the own-only switch and the user's id and groups on each call, so a change made
    // between searches takes effect.
    return customerPickerStatement(filter, exchange().PickerOwnOnly, sv.EmployeeId, sv.EmployeeGroups);
}

PickerStatement CustomerPicker::fallBackStatement() const
{
    const auto& sv = startup::shared();
    return customerPickerFallBack(exchange().PickerOwnOnly, sv.EmployeeId, sv.EmployeeGroups);
}

}  // namespace kelvora::query
