#pragma once
// Small helpers for report engine tests: rows from literals, an event log.
#include "platform/db/recordset.h"
#include "platform/report/report.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

namespace kelvora::report::test {

inline db::Recordset rows(std::vector<std::string> names, std::vector<std::vector<db::Value>> data)
{
    return db::Recordset(std::move(names), std::move(data));
}

// Logs "<section>:<field value>[:start|:repeat]" for every format of the
// sections it watches.
struct EventLog {
    QStringList events;

    void watch(Report& report, Section& section, const std::string& field = {})
    {
        section.onFormat = [this, &report, &section, field](const FormatInfo& info) {
            QString e = section.name();
            if (!field.empty()) e += ":" + QString::fromStdString(report.fields().text(field));
            if (info.startsGroup) e += ":start";
            if (info.repeatedAtPageTop) e += ":repeat";
            events << e;
        };
    }
};

// A paper whose body is easy to count in: 10000 twips high, no margins.
inline constexpr TwipSize kTestPaper{8000, 10000};

inline void noMargins(Report& r) { r.pageSettings().margins = {0, 0, 0, 0}; }

// A report of `pages` rows of 9000 twips, one to an A4 page ("PO1" on the
// first), two to an A3 page.
inline std::unique_ptr<Report> reportOfPages(int pages)
{
    auto r = std::make_unique<Report>("rptPages");
    std::vector<std::vector<db::Value>> data;
    for (int i = 1; i <= pages; ++i) data.push_back({"PO" + std::to_string(i)});
    r->setRecordset(rows({"PO"}, data));
    r->detail().setHeight(9000);
    r->detail().addTextBox("txtPO", {0, 100, 1500, 300}, "PO").setFont("新細明體");
    return r;
}

}  // namespace kelvora::report::test
