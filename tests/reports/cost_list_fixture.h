#pragma once
// A small print shop for the cost list tests: salespeople, a customer, work
// orders and payables in a temporary database, the shared values pointing
// at it, and a run of the output run that lays the chosen list out into
// its page model (instead of showing it).
#include "platform/db/connection.h"
#include "query/criteria_from_screen.h"
#include "report_run_fixture.h"
#include "reports/cost_list_with_vendors/by_salesperson.h"
#include "reports/cost_list_with_vendors/whole_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvora::reports::fixture {

class CostListFixture : public ReportRunFixture {
protected:
    void SetUp() override
    {
        ReportRunFixture::SetUp();
        db.exec("insert into COMPANY (COMPANY) values ('Kelvora Print');"
                "insert into CUST (ID, SNAME) values ('C1', 'Acme');"
                "insert into EMPLOYEE (ID, NAME) values ('S1', 'Ann'), ('S1B', 'Ann'), ('S2', 'Bob');");
        screen.s.reportChoice = query::choice::CostList1;
    }
    // A work order every empty filter selects; amounts as SQL literals.
    void order(const std::string& po, const std::string& empNo, double amt1, const std::string& cost,
               const std::string& qty = "1", const std::string& rem = "null", const std::string& invoice = "'INV-1'")
    {
        db.exec("insert into PWORK (PO, KIND, ODATE, CUST, EMPNO, [DESC], CODE, QTY, PRICE, AMT1, COST, FDATE, 送貨日期, "
                "結案日期, 發票號碼, REM) values ('" + po + "', '一般', '1130105', 'C1', '" + empNo + "', 'Card', 'P1', "
                + qty + ", 2, " + std::to_string(amt1) + ", " + cost + ", '1130105', '1130105', '1130105', " + invoice + ", " + rem + ")");
    }
    void payable(const std::string& po, const std::string& vender, const std::string& svender, double sum,
                 const std::string& pdate = "''", const std::string& kind = "印 刷")
    {
        db.exec("insert into VENDERAC (PO, KIND, VENDER, SVENDER, [SUM], PDATE) values ('" + po + "', '" + kind
                + "', '" + vender + "', '" + svender + "', " + std::to_string(sum) + ", " + pdate + ")");
    }

    // The output run of 成本分析1 up to the laid-out report.
    const report::PageModel& runList(bool bySalesperson)
    {
        screen.s.pageBySalesperson = bySalesperson;
        auto& registry = query::OutputRegistry::instance();
        registry.clear();
        registry.registerReport(bySalesperson ? "rptKelvora" : "rptKelvora2",
                                [this, bySalesperson](query::ReportMode, QWidget*) {
                                    report = bySalesperson ? makeRptKelvora() : makeRptKelvora2();
                                    report->run();
                                });
        query::OutputRun().runSelectedReport(screen);
        for (const auto& m : messages.messages) ADD_FAILURE() << m.text.toStdString();
        if (!report) throw std::runtime_error("no report was opened");
        return report->pageModel();
    }
};

// Texts of a control on a page whose box starts inside [left, right).
inline std::vector<const report::TextItem*> textsIn(const report::Page& page, const QString& name, int left,
                                                    int right)
{
    std::vector<const report::TextItem*> out;
    for (const report::TextItem* t : page.findTexts(name))
        if (t->box.left >= left && t->box.left < right) out.push_back(t);
    return out;
}

}  // namespace kelvora::reports::fixture
