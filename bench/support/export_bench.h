#pragma once
// What the workbook benchmarks share: an offscreen application whose
// message boxes are recorded, never shown, and the criteria of an
// unrestricted export of a report choice over a database file.
#include "platform/ui/user_messages.h"
#include "query/query_criteria.h"
#include "startup/shared_values.h"

#include <QApplication>
#include <QByteArray>

#include <string>

namespace kelvora::bench {

class ExportBenchApplication {
public:
    explicit ExportBenchApplication(char* program) : app_(initArgc(program), argv_)
    {
        ui::UserMessages::install(&messages_);
    }
    ~ExportBenchApplication() { ui::UserMessages::install(nullptr); }
    ExportBenchApplication(const ExportBenchApplication&) = delete;
    ExportBenchApplication& operator=(const ExportBenchApplication&) = delete;

    ui::RecordedMessages& messages() { return messages_; }
    // The text of the last message shown, "" when none.
    std::string lastMessage() const
    {
        return messages_.messages.empty() ? std::string() : messages_.messages.back().text.toStdString();
    }

private:
    int& initArgc(char* program)
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        argv_[0] = program;
        return argc_;
    }

    int argc_ = 1;
    char* argv_[2] = {nullptr, nullptr};
    QApplication app_;
    ui::RecordedMessages messages_;
};

// An administrator's export of the report choice over the database file,
// every work order selected, margins on cost.
inline void setUpExportCriteria(const std::string& database, int reportChoice)
{
    auto& s = startup::shared();
    s.ConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + database + ";";
    s.CurrentUserName = s.AdminUserName = "admin";
    s.CompanyName = "宏遠印刷股份有限公司";
    s.ProfitPercentOption = "0";
    auto& c = query::criteria();
    c.ReportChoice = reportChoice;
    c.PoTo = query::TenZ;
    c.CodeTo = query::FifteenZ;
    c.RangeTo = "9999999";
    c.DateRangeOption = 2;
    c.OnlyCompleted = 1;
}

}  // namespace kelvora::bench
