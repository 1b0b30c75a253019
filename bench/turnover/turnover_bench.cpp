// Times FillTurnoverTable over a sample database: the whole rebuild of the
// turnover work table (connection, transaction, delete, zero rows, monthly
// sums, month-by-month writes, commit) for the three years of the sample,
// by work-order date and by closing date. Prints the best and the median
// of several runs, and writes the summary report of the last rebuild as a
// PDF when asked.
//
//   kelvora_bench_turnover DATABASE [--from 111] [--to 113] [--runs N] [--pdf PATH]
#include "platform/db/connection.h"
#include "platform/ui/user_messages.h"
#include "query/query_criteria.h"
#include "startup/shared_values.h"
#include "turnover/turnover_report.h"
#include "turnover/turnover_table.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Figures { double best; double median; };

Figures measure(const kelvora::query::QueryCriteria& criteria, const kelvora::startup::SharedValues& settings,
                int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!kelvora::turnover::FillTurnoverTable(criteria, settings)) {
            std::cerr << "rebuild failed\n";
            std::exit(1);
        }
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2]};
}

}  // namespace

int main(int argc, char** argv)
{
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    if (argc < 2) {
        std::cerr << "usage: kelvora_bench_turnover DATABASE [--from YYY] [--to YYY] [--runs N] [--pdf PATH]\n";
        return 2;
    }
    const std::string database = argv[1];
    std::string from = "111", to = "113", pdf;
    int runs = 7;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--from") from = argv[i + 1];
        else if (option == "--to") to = argv[i + 1];
        else if (option == "--runs") runs = std::max(1, std::stoi(argv[i + 1]));
        else if (option == "--pdf") pdf = argv[i + 1];
    }

    kelvora::ui::ScopedRecordedMessages messages;
    kelvora::startup::SharedValues settings;
    settings.ConnectionString =
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + database + ";Jet OLEDB:Database Password=";
    settings.CurrentUserName = settings.AdminUserName = "admin";
    settings.CostRightsLoaded = true;
    settings.ProfitPercentOption = "1";
    settings.CompanyName = "宏景彩色印刷有限公司";

    kelvora::query::QueryCriteria criteria;
    criteria.RangeFrom = from;
    criteria.RangeTo = to;
    criteria.PrintCompanyName = true;

    long orders = 0;
    {
        kelvora::db::Connection connection(settings.ConnectionString);
        orders = static_cast<long>(connection.query("select count(*) as n from PWORK").number("n"));
    }
    std::printf("%ld work orders, years %s to %s, %d runs\n", orders, from.c_str(), to.c_str(), runs);

    criteria.YearDateOption = 2;
    const Figures closing = measure(criteria, settings, runs);
    std::printf("rebuild by closing date:    best %7.1f ms  median %7.1f ms\n", closing.best, closing.median);
    criteria.YearDateOption = 1;
    const Figures ordered = measure(criteria, settings, runs);
    std::printf("rebuild by work-order date: best %7.1f ms  median %7.1f ms\n", ordered.best, ordered.median);

    if (!pdf.empty()) {
        kelvora::turnover::TurnoverSummaryReport report(criteria, settings);
        report.writePdf(QString::fromStdString(pdf));
        std::printf("summary of %d pages written to %s\n", report.pageModel().pageCount(), pdf.c_str());
    }
    return 0;
}
