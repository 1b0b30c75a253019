#pragma once
// A small print shop for the tests of the per-category, summary, brief and
// same-product layouts: customers, salespeople, work orders and payables in
// a temporary database, the shared values pointing at it, and a run of the
// output run that lays the chosen layout out into its page model (instead of
// showing it).
#include "report_run_fixture.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace kelvora::reports::layouts {

// A work order of the fixture; every empty filter selects it.
struct Order {
    std::string po;
    std::string cust = "C1";
    std::string empNo = "S1";
    std::string amt1 = "1000";   // SQL literals
    std::string cost = "800";
    std::string qty = "1";
    std::string code = "P1";
    std::string desc = "Card";
    std::string kind = "一般";
    std::string odate = "1130105";
    std::string amt = "null";
    std::string price = "null";
    std::string closed = "";   // 結案日期
};

class LayoutFixture : public ReportRunFixture {
protected:
    void SetUp() override
    {
        ReportRunFixture::SetUp();
        db.exec("insert into COMPANY (COMPANY) values ('Kelvora Print');"
                "insert into CUST (ID, SNAME) values ('C1', 'Acme'), ('C2', 'Best'), ('C3', 'Cole');"
                "insert into EMPLOYEE (ID, NAME) values ('S1', 'Ann'), ('S2', 'Bob');");
    }
    void order(const Order& o)
    {
        db.exec("insert into PWORK (PO, KIND, ODATE, CUST, EMPNO, [DESC], CODE, QTY, PRICE, AMT, AMT1, COST, FDATE, "
                "送貨日期, 結案日期, 發票號碼, REM) values ('" + o.po + "', '" + o.kind + "', '" + o.odate + "', '"
                + o.cust + "', '" + o.empNo + "', '" + o.desc + "', '" + o.code + "', " + o.qty + ", " + o.price
                + ", " + o.amt + ", " + o.amt1 + ", " + o.cost + ", '', '', '" + o.closed + "', '', null)");
    }
    void payable(const std::string& po, const std::string& kind, const std::string& sum,
                 const std::string& vender = "V1", const std::string& svender = "Vend")
    {
        db.exec("insert into VENDERAC (PO, KIND, VENDER, SVENDER, [SUM], PDATE) values ('" + po + "', '" + kind
                + "', '" + vender + "', '" + svender + "', " + sum + ", '')");
    }

    // The output run of the screen's report choice up to the laid-out
    // report, which `make` builds under the name `layout`.
    template <class Make>
    const report::PageModel& run(const std::string& layout, Make make)
    {
        auto& registry = query::OutputRegistry::instance();
        registry.clear();
        registry.registerReport(layout, [this, make](query::ReportMode, QWidget*) {
            report = make();
            report->run();
        });
        report.reset();
        query::OutputRun().runSelectedReport(screen);
        for (const auto& m : messages.messages) ADD_FAILURE() << m.text.toStdString();
        messages.messages.clear();
        if (!report) throw std::runtime_error("no report was opened");
        return report->pageModel();
    }

    // Every text of a control on every page, joined with "|".
    std::string all(const char* name) const
    {
        return report->pageModel().texts(QString::fromUtf8(name)).join(QLatin1Char('|')).toStdString();
    }
    std::string text(int pageIndex, const char* name) const
    {
        return report->pageModel().text(pageIndex, QString::fromUtf8(name)).toStdString();
    }

    // Writes the laid-out report as a PDF into the build folder (to look at)
    // and checks that the file was written.
    void writePdf(const char* fileName)
    {
        const QString path = QString::fromUtf8(KELVORA_BINARY_DIR "/") + QString::fromUtf8(fileName);
        report->writePdf(path);
        EXPECT_GT(QFileInfo(path).size(), 1000);
    }
};

inline QString q(const char* text) { return QString::fromUtf8(text); }

}  // namespace kelvora::reports::layouts
