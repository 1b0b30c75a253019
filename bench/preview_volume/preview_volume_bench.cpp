// Report choice 成本分析1 with 依業務跳頁 over a sample database, as the
// 預覽列印 button runs it: the output run (criteria, cost repair, check,
// refill of [Kelvora_tmp1], company name), the layout of rptKelvora and the
// modal preview, up to its first page painted; then the preview is closed.
// Prints the time to the first page, the time to the progress window and
// the longest it then went without being refreshed (while it shows, events
// run only when it is refreshed), the peak memory (the process's high water
// mark) and the memory the process holds once the preview is closed.
//
//   kelvora_bench_preview_volume DATABASE [PNG-PREFIX] [--print-a3 current|all PDF]
//
// With PNG-PREFIX the preview is also grabbed at its first page, fitted to
// the page width and at 400 %, as PREFIX-width.png and PREFIX-400.png.
// With --print-a3 the preview (laid out on A4) then prints on A3 into PDF,
// which lays the report out again: its last page as 目前頁面, or all pages;
// the time of that print and the peak memory after it are printed too.
#include "../support/peak_memory.h"
#include "platform/report/preview_window.h"
#include "platform/report/report_output.h"
#include "platform/ui/user_messages.h"
#include "query/output_run.h"
#include "query/query_criteria.h"
#include "reports/register_reports.h"
#include "startup/shared_values.h"
#include "support/fake_screen.h"

#include <QAction>
#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

using Screen = kelvora::test::FakeScreen;

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string printWhat, printPdf;
    for (std::size_t i = 0; i + 2 < args.size(); ++i)
        if (args[i] == "--print-a3") {
            printWhat = args[i + 1];
            printPdf = args[i + 2];
            args.erase(args.begin() + long(i), args.begin() + long(i) + 3);
            break;
        }
    if (args.empty()) {
        std::fprintf(stderr, "usage: kelvora_bench_preview_volume DATABASE [PNG-PREFIX] [--print-a3 current|all PDF]\n");
        return 2;
    }
    kelvora::report::programPrinter().setPageSize(QPageSize(QPageSize::A4));
    namespace query = kelvora::query;
    kelvora::ui::ScopedRecordedMessages messages;
    auto& sv = kelvora::startup::shared();
    sv.ConnectionString =
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + args[0] + ";Jet OLEDB:Database Password=";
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
    long shownMb = 0, peakBeforePrintMb = 0;
    double printSeconds = -1;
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
        if (args.size() > 1) {
            const QString prefix = QString::fromStdString(args[1]);
            preview->resize(1600, 1000);
            preview->pages().setFit(kelvora::report::PagesView::Fit::PageWidth);
            preview->grab().save(prefix + "-width.png");
            preview->pages().setZoom(4.0);
            preview->grab().save(prefix + "-400.png");
        }
        if (!printWhat.empty()) {
            peakBeforePrintMb = kelvora::bench::peakMegabytes();
            preview->pages().showPage(pages - 1);
            auto* answer = new QTimer;
            answer->setInterval(20);
            QObject::connect(answer, &QTimer::timeout, [&, answer] {
                auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
                if (!dialog) return;
                answer->stop();
                answer->deleteLater();
                QObject::connect(dialog, qOverload<QPrinter*>(&QPrintDialog::accepted), [&](QPrinter* printer) {
                    printer->setOutputFormat(QPrinter::PdfFormat);
                    printer->setOutputFileName(QString::fromStdString(printPdf));
                    printer->setPageSize(QPageSize(QPageSize::A3));
                    printer->setPrintRange(printWhat == "all" ? QPrinter::AllPages : QPrinter::CurrentPage);
                });
                dialog->accept();
            });
            answer->start();
            const auto printStart = Clock::now();
            preview->printAction()->trigger();
            printSeconds = std::chrono::duration<double>(Clock::now() - printStart).count();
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
    if (printSeconds >= 0) {
        std::printf("| print on A3 (%s), button to file | %.1f s |\n", printWhat.c_str(), printSeconds);
        std::printf("| peak memory before that print | %ld MB |\n", peakBeforePrintMb);
    }
    return 0;
}
