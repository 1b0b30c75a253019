// Report engine benchmark: a cost-list-like layout over generated rows,
// two nested groups (salesperson, work order), a vendor subreport of 1 to 12
// cells in 8 columns per row. Measures the run into the page model, the PDF
// writing and the peak memory, then printing to a PDF printer with and
// without the progress window, in turns.
//
//   kelvora_bench_report_engine [ROWS] [PDF-PATH] [TURNS]     # defaults: 20000, /tmp/report_engine_bench.pdf, 3
#include "platform/report/page_painter.h"
#include "platform/report/report.h"
#include "platform/report/report_output.h"
#include "platform/report/run_progress.h"
#include "platform/values/value_text.h"

#include <QApplication>
#include <QPrinter>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <sys/resource.h>

using namespace kelvora;
using namespace kelvora::report;

namespace {

// Reads the process's high-water mark from getrusage, whose ru_maxrss is in kilobytes on Linux, so
// dividing by 1024 gives megabytes. The figure never falls, so each printout shows the peak so far
// rather than the memory held at that moment.
long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// The vendors list is indexed by row number of orders, in the order generate builds both, and
// CostList::format looks it up by info.row, so the two must keep the same row order.
struct Data {
    db::Recordset orders;
    std::vector<std::vector<std::vector<db::Value>>> vendors;   // per order
};

Data generate(int rowCount)
{
    // A fixed seed gives the same data on every run, so timings compare like with like.
    std::mt19937 rng(1);
    std::vector<std::vector<db::Value>> rows;
    Data d;
    for (int i = 0; i < rowCount; ++i) {
        // Splits the rows into 20 contiguous salesperson blocks: with 20000 rows, rows 0 to 999
        // get emp 0 and rows 19000 to 19999 get emp 19. The outer group on NAME therefore changes
        // 19 times.
        const int emp = i * 20 / rowCount;
        const double amt = 1000 + rng() % 500000;
        // The factor runs from 0.50 to 1.09, so the profit amt - sum is sometimes negative. For
        // example, rng() % 60 == 59 with amt 1000 gives sum 1090 and profit -90.
        const double sum = amt * (0.5 + (rng() % 60) / 100.0);
        char po[16];
        std::snprintf(po, sizeof po, "A%07d", i + 1);
        // A braced list evaluates its elements left to right, so the rng() calls inside it always
        // run in the same order.
        rows.push_back({"E" + std::to_string(emp), "業務員" + std::to_string(emp), std::string(po), "A",
                        "客戶" + std::to_string(rng() % 400), "彩色型錄 封面燙金 內頁" + std::to_string(rng() % 99),
                        amt, sum, amt - sum, double(1 + rng() % 5000), double(rng() % 100), "INV" + std::to_string(i)});
        std::vector<std::vector<db::Value>> v;
        // Each order gets 1 to 12 vendor cells. Cells 0, 3, 6 and 9 carry a PDATE, which
        // VendorCells shows as confirmed; the others carry an empty one.
        const int n = 1 + int(rng() % 12);
        for (int k = 0; k < n; ++k)
            v.push_back({"廠商" + std::to_string(rng() % 300), double(rng() % 90000), k % 3 ? "" : "1130101"});
        d.vendors.push_back(std::move(v));
    }
    // The 12 column names must follow the order of the 12 values pushed per row.
    d.orders = db::Recordset({"EMPNO", "NAME", "PO", "KIND", "SNAME", "DESC", "AMT1", "SUM", "利潤", "QTY", "PRICE",
                              "發票號碼"},
                             std::move(rows));
    return d;
}

// Lays out one order's vendor cells eight to a row. Each cell shows the vendor's name over its
// amount.
class VendorCells : public Report {
public:
    explicit VendorCells(std::vector<std::vector<db::Value>> rows) : Report("srptVendors")
    {
        setPrintWidth(6975);
        setRecordset(db::Recordset({"SVENDER", "SUM", "PDATE"}, std::move(rows)));
        detail().setHeight(660).setColumnCount(8);
        detail().addTextBox("txtSVENDER", {90, 45, 720, 285}, "SVENDER").setFont("新細明體");
        detail().addTextBox("txtSUM", {90, 330, 720, 285}, "SUM").setFont("新細明體").setColor(QColor(0, 128, 0));
        // Hidden; it only tells format whether the cell carries a date.
        detail().addTextBox("txtPDATE", {0, 0, 195, 285}, "PDATE").setVisible(false);
    }

protected:
    // Reads the bound number before replacing the text. Both branches set the colour, so a cell
    // never depends on the colour an earlier cell left. For example, 12345 with a PDATE prints
    // "(12,345)" in red, and without one prints "12,345" in green.
    void format(Section&, const FormatInfo&) override
    {
        TextBox& sum = textBox("txtSUM");
        const std::string amount = values::formatNumber(sum.number(), "###,###,##0");
        if (values::trimBlanks(textBox("txtPDATE").text().toStdString()).empty()) {
            sum.setText(amount).setColor(QColor(0, 128, 0));
        } else {
            sum.setText("(" + amount + ")").setColor(QColor(255, 0, 0));
        }
    }
};

// NAME is the outer group and PO the inner one. PO is unique per generated row, so every detail
// row is followed by the 15-high GroupFooter2 line. GroupHeader1 repeats on each page, which is
// what format counts pages by.
class CostList : public Report {
public:
    explicit CostList(const Data& data) : Report("rptBench"), data_(data)
    {
        setPrintWidth(14910);
        setRecordset(data.orders);
        auto [gh1, gf1] = addGroup("GroupHeader1", "GroupFooter1", "NAME");
        auto [gh2, gf2] = addGroup("GroupHeader2", "GroupFooter2", "PO");
        gh1.setHeight(1350).setRepeatOnEveryPage();
        gh1.addTextBox("txt公司名稱", {90, 0, 14775, 540}).setFont("標楷體", 20).setAlign(Align::Center);
        gh1.addLabel("Label29", {12975, 375, 1050, 315}, "頁　　次：").setFont("新細明體").setAlign(Align::Center);
        gh1.addTextBox("fld頁次", {13965, 375, 450, 315}).setFont("新細明體");
        gh1.addLabel("Label45", {90, 645, 1065, 315}, "業　　務：").setFont("新細明體");
        gh1.addTextBox("txtNAME", {1140, 645, 1710, 315}, "NAME").setFont("新細明體");
        gh1.addLabel("lbl工單日期", {3060, 645, 1065, 315}, "工單日期：").setFont("新細明體");
        gh1.addTextBox("txt日期1", {4110, 645, 780, 315}).setFormat("###/##/##").setValue(1130101);
        gh1.addTextBox("txt日期2", {5130, 645, 780, 315}).setFormat("###/##/##").setValue(1131231);
        const char* heads[] = {"工 單 單 號", "客　戶", "印     件     名     稱", "總   價", "成   本", "毛    利",
                               "廠商名稱", "毛利％"};
        const int lefts[] = {90, 1605, 2475, 4635, 5535, 6435, 7335, 14220};
        const int widths[] = {1500, 855, 2130, 870, 870, 870, 6855, 645};
        for (int i = 0; i < 8; ++i) {
            gh1.addLabel(QString("LabelH%1").arg(i), {lefts[i], 1020, widths[i], 300}, heads[i])
                .setFont("新細明體").setAlign(Align::Center);
            gh1.addLine(QString("LineH%1").arg(i), lefts[i], 1335, lefts[i] + widths[i], 1335);
        }
        gh1.addLine("Line21", 90, 930, 14865, 930).setWeight(3);

        detail().setHeight(810);
        detail().addTextBox("txtKIND", {90, 75, 450, 315}, "KIND").setColor(Qt::red).setAlign(Align::Center);
        detail().addTextBox("txtPO", {555, 75, 1035, 315}, "PO").setFont("新細明體");
        detail().addTextBox("txtSNAME", {1605, 75, 855, 435}, "SNAME").setFont("新細明體");
        detail().addTextBox("txtDESC", {2475, 75, 2130, 435}, "DESC").setFont("新細明體");
        detail().addTextBox("txtAMT", {4635, 75, 870, 315}, "AMT1").setFormat("#,##0").setAlign(Align::Right);
        detail().addTextBox("txtSUM", {5535, 75, 870, 315}, "SUM").setFormat("#,##0").setAlign(Align::Right);
        detail().addTextBox("txt利潤", {6435, 75, 870, 315}, "利潤").setFormat("#,##0").setAlign(Align::Right);
        detail().addSubReport("SubReport1", {7335, 30, 6855, 645});
        detail().addTextBox("txt毛利百分比", {14220, 75, 645, 315}).setFontSize(11).setAlign(Align::Right);
        detail().addTextBox("txt發票號碼", {90, 525, 1275, 270}, "發票號碼");
        detail().addLabel("Label58", {1395, 525, 645, 270}, "數量：").setFont("新細明體");
        detail().addTextBox("txtQTY", {2040, 525, 855, 270}, "QTY");
        detail().addLabel("Label56", {2970, 525, 645, 270}, "單價：").setFont("新細明體");
        detail().addTextBox("txt單價", {3615, 525, 990, 270}, "PRICE");
        detail().addLabel("Label57", {4635, 525, 1080, 270}, "成本單價：").setFont("新細明體");
        detail().addTextBox("txt成本單價", {5715, 525, 1125, 270});

        gf2.setHeight(15);
        gf2.addLine("Line28", 90, 0, 14865, 0);
        gf1.setHeight(990);
        gf1.addLine("Line8", 90, 0, 14865, 0).setWeight(3);
        // Counts the POs in each salesperson's group, which is the number of orders per
        // salesperson.
        gf1.addTextBox("txt筆數", {855, 90, 855, 360}, "PO").setSummary(SummaryFunction::Count, "GroupHeader1");
        gf1.addTextBox("txtAMT_S", {3255, 90, 1260, 360}, "AMT1").setSummary(SummaryFunction::Sum, "GroupHeader1")
            .setFormat("#,##0").setAlign(Align::Right);
        gf1.addTextBox("txtSUM_S", {6435, 90, 1260, 360}, "SUM").setSummary(SummaryFunction::Sum, "GroupHeader1")
            .setFormat("#,##0").setAlign(Align::Right);
        gf1.addLabel("lbl說明", {90, 630, 4485, 360}, "※說明：廠商名稱(    )代表已確認。").setFontSize(12);
    }

protected:
    void reportStart() override
    {
        pageSettings().orientation = Orientation::Landscape;
        pageSettings().margins = {400, 500, 500, 500};
    }
    void format(Section& s, const FormatInfo& info) override
    {
        if (s.name() == "GroupHeader1") {
            // Restarts at 1 when the header opens a new salesperson and otherwise adds one for
            // each repeat. A salesperson's third page therefore prints 3.
            pages_ = info.startsGroup ? 1 : pages_ + 1;
            textBox("txt公司名稱").setText("印刷公司 - 成本分析(含異常)");
            textBox("fld頁次").setText(values::plainNumber(pages_));
        } else if (&s == &detail()) {
            // The margin is 100 * (amt - sum) / amt, so amt 1000 and sum 800 give "20.00". The
            // zero checks keep both divisions from running on zero.
            const double amt = fields().number("AMT1"), sum = fields().number("SUM");
            textBox("txt毛利百分比").setText(amt == 0 ? std::string("0")
                                                     : values::formatNumber(100 * (amt - sum) / amt, "0.00"));
            const double qty = fields().number("QTY");
            textBox("txtQTY").setText(values::formatNumber(qty, "###,###,##0"));
            textBox("txt成本單價").setText(qty == 0 ? std::string("0") : values::formatNumber(sum / qty, "0.000"));
            // A fresh subreport for each detail row, built from a copy of that row's vendor cells,
            // looked up by info.row.
            subReport("SubReport1").setReport(std::make_unique<VendorCells>(data_.vendors[std::size_t(info.row)]));
        }
    }

private:
    const Data& data_;
    int pages_ = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // A non-numeric ROWS makes atoi return 0, which means no rows.
    const int rowCount = argc > 1 ? std::atoi(argv[1]) : 20000;
    const QString pdfPath = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("/tmp/report_engine_bench.pdf");

    const Data data = generate(rowCount);
    std::printf("generated %d rows, peak %ld MB\n", rowCount, peakMegabytes());

    QElapsedTimer timer;
    timer.start();
    CostList report(data);
    // The model is held by reference, and writePdf and printPages both use it later, so report
    // must stay alive until main ends.
    const PageModel& model = report.run();
    const qint64 layoutMs = timer.elapsed();
    std::printf("layout: %lld ms, %d pages, %zu items, peak %ld MB\n", static_cast<long long>(layoutMs),
                model.pageCount(), model.itemCount(), peakMegabytes());

    timer.restart();
    writePdf(model, pdfPath);
    const qint64 pdfMs = timer.elapsed();
    std::printf("pdf: %lld ms, %lld KB, peak %ld MB\n", static_cast<long long>(pdfMs),
                static_cast<long long>(QFileInfo(pdfPath).size() / 1024), peakMegabytes());

    // Printing to a PDF printer as the print dialog's 確定 does, in turns
    // with the progress window ("列印中… 第 N 頁／共 M 頁", shown at once and
    // repainted every 100 ms) and without it (its wait never ends).
    const int turns = argc > 3 ? std::atoi(argv[3]) : 3;
    for (int turn = 0; turn < turns; ++turn) {
        for (bool progress : {true, false}) {
            // A delay of INT_MAX means the progress window never appears. Alternating with and
            // without it in each turn spreads cache warm-up over both cases.
            RunProgress::setDelay(progress ? 0 : std::numeric_limits<int>::max(), 100);
            // Each pass builds a new printer and writes to the same .print.pdf, replacing the
            // previous output.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdfPath + ".print.pdf");
            timer.restart();
            printPages(model, printer);
            std::printf("print %s the progress window: %lld ms\n", progress ? "with" : "without",
                        static_cast<long long>(timer.elapsed()));
        }
    }
    return 0;
}
