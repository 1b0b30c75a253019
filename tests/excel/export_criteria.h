#pragma once
// The criteria and settings every export test starts from: the program's
// criteria as the main window leaves them for an unrestricted export of the
// report choice given (every work order matches), the settings of an
// administrator, margins on cost.
#include "query/query_criteria.h"
#include "startup/shared_values.h"

#include <string>

namespace kelvora::excel::test {

inline void resetForExport(int reportChoice, const std::string& companyName)
{
    query::resetCriteria();
    startup::resetShared();
    query::QueryCriteria& c = query::criteria();
    c.ReportChoice = reportChoice;
    c.OutputMode = query::Output::Excel;
    c.PoTo = query::TenZ;
    c.CodeTo = query::FifteenZ;
    c.RangeTo = "9999999";
    c.DateRangeOption = 2;
    c.OnlyCompleted = 1;
    startup::SharedValues& s = startup::shared();
    s.CurrentUserName = s.AdminUserName = "admin";
    s.CompanyName = companyName;
    s.ProfitPercentOption = "0";
    s.ExcelFileExt = ".xlsx";
}

}  // namespace kelvora::excel::test
