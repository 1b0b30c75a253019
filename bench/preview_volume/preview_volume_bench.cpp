// Report choice 成本分析1 with 依業務跳頁 over a sample database, as the
// 預覽列印 button runs it: the output run (criteria, cost repair, check,
// refill of [Kelvora_tmp1], company name), the layout of rptKelvora and the
// modal preview, up to its first page painted; then the preview is closed.
// Prints the time to the first page, the time to the progress window and
// the longest it then went without being refreshed (while it shows, events
// run only when it is refreshed), the peak memory (the process's high water
// mark) and the memory the process holds once the preview is closed.
//
//   kelvora_bench_preview_volume DATABASE [PNG-PREFIX]
//
// With PNG-PREFIX the preview is also grabbed at its first page, fitted to
// the page width and at 400 %, as PREFIX-width.png and PREFIX-400.png.
#include "../support/peak_memory.h"
#include "platform/report/preview_window.h"
#include "platform/ui/user_messages.h"
#include "query/output_run.h"
#include "query/query_criteria.h"
#include "reports/register_reports.h"
#include "startup/shared_values.h"
#include "support/fake_screen.h"

#include <QApplication>
#include <QProgressDialog>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

using Screen = kelvora::test::FakeScreen;

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: kelvora_bench_preview_volume DATABASE\n");
        return 2;
    }
    namespace query = kelvora::query;
    kelvora::ui::ScopedRecordedMessages messages;
    auto& sv = kelvora::startup::shared();
    sv.ConnectionString =
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + std::string(argv[1]) + ";Jet OLEDB:Database Password=";
    sv.WorkstationId = "BENCH\\bench";
    sv.CurrentUserName = sv.AdminUserName = "bench";
    sv.CostRightsLoaded = true;
    sv.ProfitPercentOption = "1";
    kelvora::reports::registerReportOutputs();

    Screen screen;
    screen.s.reportChoice = query::choice::CostList1;
    screen.s.pageBySalesperson = true;
    query::criteria().OutputMode = query::Output::Preview;

    const long startMb = kelvora::bench::residentMegabytes();
    const auto start = Clock::now();
    double firstPage = 0, progressShown = -1, lastSeen = 0, longestWait = 0;
    long shownMb = 0;
    int pages = 0;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const double now = std::chrono::duration<double>(Clock::now() - start).count();
        if (qobject_cast<QProgressDialog*>(QApplication::activeModalWidget())) {
            if (progressShown < 0) progressShown = now;
            else longestWait = std::max(longestWait, now - lastSeen);
            lastSeen = now;
        }
        auto* preview = qobject_cast<kelvora::report::PreviewWindow*>(QApplication::activeModalWidget());
        if (!preview || preview->pages().paintedPageCount() == 0) return;
        firstPage = std::chrono::duration<double>(Clock::now() - start).count();
        shownMb = kelvora::bench::residentMegabytes();
        pages = preview->findChild<QSpinBox*>()->maximum();
        poll.stop();
        if (argc > 2) {
            preview->resize(1600, 1000);
            preview->pages().setFit(kelvora::report::PagesView::Fit::PageWidth);
            preview->grab().save(QString::fromLocal8Bit(argv[2]) + "-width.png");
            preview->pages().setZoom(4.0);
            preview->grab().save(QString::fromLocal8Bit(argv[2]) + "-400.png");
        }
        preview->close();
    });
    poll.start();
    query::OutputRun().runSelectedReport(screen);
    const long closedMb = kelvora::bench::residentMegabytes();
    if (!messages.messages.empty()) {
        std::fprintf(stderr, "run failed: %s\n%s\n", messages.messages.front().title.toUtf8().constData(),
                     messages.messages.front().text.toUtf8().constData());
        return 1;
    }
    std::printf("%d pages\n", pages);
    std::printf("| figure | value |\n| --- | ---: |\n");
    std::printf("| button to first page shown | %.1f s |\n", firstPage);
    if (progressShown >= 0) {
        std::printf("| button to progress window shown | %.1f s |\n", progressShown);
        std::printf("| longest wait between two refreshes of the progress window | %.2f s |\n", longestWait);
    }
    std::printf("| memory before the run | %ld MB |\n", startMb);
    std::printf("| memory while the first page is shown | %ld MB |\n", shownMb);
    std::printf("| peak memory | %ld MB |\n", kelvora::bench::peakMegabytes());
    std::printf("| memory after the preview closed | %ld MB |\n", closedMb);
    return 0;
}
