#pragma once
// Small helpers for report engine tests: rows from literals, an event log.
#include "platform/db/recordset.h"
#include "platform/report/report.h"

#include <QString>
#include <QStringList>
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

}  // namespace kelvora::report::test
