// Printing through a print server as an office prints: a cupsd of the
// test's own with a cups-pdf printer. Every choice of the print dialog
// prints on the printer the pages, in the order, that the same choice
// prints to a file; a server that has gone away or refuses the job is told
// under "印表錯誤" and the next print goes through; with no printer to be
// reached the dialog says so. Skips, by name, where no cupsd can start.
#include "platform/report/preview_window.h"
#include "platform/report/report_output.h"
#include "platform/report/run_progress.h"
#include "platform/ui/user_messages.h"
#include "private_print_server.h"
#include "report_fixture.h"
#include "support/pdf_reading.h"
#include "support/when_modal_opens.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace kelvora;
using namespace kelvora::report;
using namespace kelvora::report::test;

namespace {

// What the user does in the print dialog's own widgets.
struct Choice {
    enum Range { All, From, Current } range = All;
    int from = 0, to = 0;
    int copies = 1;
    bool collate = true;
    bool reverse = false;
    int pageSet = 0;   // the 頁面集 box: 0 all, 1 odd, 2 even pages
    std::optional<QPageSize::PageSizeId> paper = std::nullopt;
    std::optional<QPageLayout::Orientation> orientation = std::nullopt;
};

template <class T>
T* widget(QPrintDialog& dialog, const char* name)
{
    T* w = dialog.findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Opens the dialog through `print`, chooses the printer (or the print to
// the file at `file`) and the choice in its widgets, and prints. `seen`,
// when given, looks at the dialog as it opened; `beforePrint` runs as the
// user presses 列印.
void printThrough(const std::function<void()>& print, const QString& printer, const QString& file,
                  const Choice& choice, const std::function<void(QPrintDialog&)>& seen = {},
                  const std::function<void()>& beforePrint = {})
{
    bool asked = false;
    kelvora::test::whenModalOpens<QPrintDialog>([&](QPrintDialog& opened) {
        QPrintDialog* dialog = &opened;
        asked = true;
        if (seen) seen(*dialog);
        auto* printers = widget<QComboBox>(*dialog, "printers");
        if (!printers) return dialog->reject();
        const int at = file.isEmpty() ? printers->findText(printer) : printers->count() - 1;
        EXPECT_GE(at, 0) << printer.toStdString();
        printers->setCurrentIndex(at);
        if (!file.isEmpty()) widget<QLineEdit>(*dialog, "filename")->setText(file);
        switch (choice.range) {
        case Choice::All: widget<QRadioButton>(*dialog, "printAll")->setChecked(true); break;
        case Choice::Current: widget<QRadioButton>(*dialog, "printCurrentPage")->setChecked(true); break;
        case Choice::From:
            widget<QRadioButton>(*dialog, "printRange")->setChecked(true);
            widget<QSpinBox>(*dialog, "to")->setValue(choice.to);
            widget<QSpinBox>(*dialog, "from")->setValue(choice.from);
            break;
        }
        widget<QSpinBox>(*dialog, "copies")->setValue(choice.copies);
        widget<QCheckBox>(*dialog, "collate")->setChecked(choice.collate);
        widget<QCheckBox>(*dialog, "reverse")->setChecked(choice.reverse);
        if (choice.pageSet) {
            auto* set = widget<QComboBox>(*dialog, "pageSetCombo");
            EXPECT_TRUE(set->isEnabled());
            set->setCurrentIndex(choice.pageSet);
        }
        // The paper and orientation of the dialog's properties window.
        QObject::connect(dialog, qOverload<QPrinter*>(&QPrintDialog::accepted), [&](QPrinter* p) {
            if (choice.paper) p->setPageSize(QPageSize(*choice.paper));
            if (choice.orientation) p->setPageOrientation(*choice.orientation);
        });
        if (beforePrint) beforePrint();
        dialog->accept();
    });
    print();
    EXPECT_TRUE(asked);
}

// A PDF's pages as small grey images.
std::vector<QImage> pageImages(const QString& pdf)
{
    QTemporaryDir scratch;
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("48"), QStringLiteral("-gray"), pdf,
                                         scratch.filePath(QStringLiteral("page"))});
    p.waitForFinished(60000);
    std::vector<QImage> pages;
    for (const QFileInfo& f : QDir(scratch.path()).entryInfoList({QStringLiteral("page*")}, QDir::Files, QDir::Name))
        pages.push_back(QImage(f.filePath()).convertToFormat(QImage::Format_Grayscale8));
    return pages;
}

// How unlike two pages look: the share of their ink (dark pixels) that
// has no ink of the other page within a pixel, 0 for the same page
// rendered twice, 1 for pages of another size.
double unlikeness(const QImage& a, const QImage& b)
{
    if (std::abs(a.width() - b.width()) > 2 || std::abs(a.height() - b.height()) > 2) return 1;
    const auto ink = [](const QImage& image, int x, int y) {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height() && image.constScanLine(y)[x] < 160;
    };
    const auto alone = [&](const QImage& one, const QImage& other, long& inkCount) {
        long lonely = 0;
        for (int y = 0; y < one.height(); ++y)
            for (int x = 0; x < one.width(); ++x) {
                if (!ink(one, x, y)) continue;
                ++inkCount;
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx) near = ink(other, x + dx, y + dy);
                if (!near) ++lonely;
            }
        return lonely;
    };
    long inkA = 0, inkB = 0;
    const long lonely = alone(a, b, inkA) + alone(b, a, inkB);
    return inkA + inkB == 0 ? 0 : double(lonely) / double(inkA + inkB);
}

// A print as the user reads it: its paper and the work orders of each of
// its pages, in page order.
struct Printed {
    QString paper;
    std::vector<QStringList> pages;
    bool operator==(const Printed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Printed& p)
{
    out << p.paper.toStdString() << ", " << p.pages.size() << " pages:";
    for (const QStringList& page : p.pages) out << " [" << page.join(' ').toStdString() << "]";
    return out;
}

// For each page of `printed`, the page of `file` it shows (from 0), -1 for
// a page like none of them. (The cups-pdf printer's PDF comes through
// PostScript, whose fonts keep no Unicode: its pages are told apart by
// their ink, not their text.)
std::vector<int> seenAs(const QString& printed, const QString& file)
{
    std::vector<int> seen;
    const std::vector<QImage> pages = pageImages(printed), filePages = pageImages(file);
    for (QImage page : pages) {
        // A landscape page comes out of the printer turned on its sheet, as
        // the printer feeds the paper: read it turned back.
        if (!filePages.empty() && (page.width() > page.height()) != (filePages[0].width() > filePages[0].height())) {
            const QImage right = page.transformed(QTransform().rotate(90));
            const QImage left = page.transformed(QTransform().rotate(-90));
            page = unlikeness(right, filePages[0]) <= unlikeness(left, filePages[0]) ? right : left;
        }
        int best = -1;
        double bestUnlike = 1, nextUnlike = 1;
        for (std::size_t j = 0; j < filePages.size(); ++j) {
            const double u = unlikeness(page, filePages[j]);
            if (u < bestUnlike) {
                nextUnlike = bestUnlike;
                bestUnlike = u;
                best = static_cast<int>(j);
            } else if (u < nextUnlike) {
                nextUnlike = u;
            }
        }
        // Alike: close, and plainly closer than to any other page (a page
        // that repeats in the file is alike to each of its copies).
        const bool alike = bestUnlike < 0.02 && (bestUnlike * 3 < nextUnlike || nextUnlike < 0.005);
        seen.push_back(alike ? best : -1);
    }
    return seen;
}

// The work orders on each page of a print to a file.
std::vector<QStringList> workOrders(const QString& file)
{
    std::vector<QStringList> pages;
    for (int i = 1; i <= kelvora::test::pdfPageCount(file); ++i) {
        QStringList words;
        for (const QRegularExpressionMatch& m :
             QRegularExpression("PO\\d+").globalMatch(kelvora::test::pdfPageText(file, i)))
            words << m.captured();
        pages.push_back(words);
    }
    return pages;
}

// Rows of work orders, four to an A4 page and a page number at each foot,
// in `orientation`; laid out again for another paper by the same maker.
std::unique_ptr<Report> reportOfRows(int count, Orientation orientation = Orientation::Portrait)
{
    auto r = std::make_unique<Report>("rptRows");
    std::vector<std::vector<db::Value>> data;
    for (int i = 1; i <= count; ++i) data.push_back({"PO" + std::to_string(i)});
    r->setRecordset(rows({"PO"}, data));
    r->setRowKey({"PO"});
    r->onReportStart = [r = r.get(), orientation] { r->pageSettings().orientation = orientation; };
    r->detail().setHeight(orientation == Orientation::Portrait ? 3000 : 2000);
    // Large enough to tell the pages apart by their ink.
    r->detail().addTextBox("txtPO", {600, 100, 6000, 900}, "PO").setFont("Arial", 36).setBold();
    return r;
}

class CupsPrint : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        why_ = PrivatePrintServer::missing();
        if (!why_.isEmpty()) return;
        server_ = new PrivatePrintServer;
        if (!server_->start(&why_)) {
            delete server_;
            server_ = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override
    {
        if (!server_) GTEST_SKIP() << "no print server of the test's own: " << why_.toStdString();
        QString why;
        ASSERT_TRUE(server_->start(&why)) << why.toStdString();
        server_->refuseJobs(false);
        server_->clearOutput();
    }

    // Prints through the cups-pdf printer, then the same print (or
    // `fileChoice`) to a file: what each printed, the printer's pages read
    // as the file's pages they show.
    std::pair<Printed, Printed> printBoth(const std::function<void()>& print, const Choice& choice,
                                          const Choice& fileChoice)
    {
        server_->clearOutput();
        printThrough(print, server_->printer(), {}, choice);
        const QString onPrinter = server_->printed();
        EXPECT_FALSE(onPrinter.isEmpty()) << "no job printed";
        const QString file = dir.filePath(QStringLiteral("file.pdf"));
        QFile::remove(file);
        printThrough(print, {}, file, fileChoice);
        const Printed toFile{kelvora::test::pdfPaper(file), workOrders(file)};
        Printed printed{onPrinter.isEmpty() ? QString() : kelvora::test::pdfPaper(onPrinter), {}};
        if (!onPrinter.isEmpty())
            for (int page : seenAs(onPrinter, file))
                printed.pages.push_back(page < 0 ? QStringList{QStringLiteral("a page unlike any")}
                                                 : toFile.pages.at(static_cast<std::size_t>(page)));
        return {printed, toFile};
    }



    static PrivatePrintServer* server_;
    static QString why_;
    QTemporaryDir dir;
    ui::ScopedRecordedMessages messages;
};

PrivatePrintServer* CupsPrint::server_ = nullptr;
QString CupsPrint::why_;

}  // namespace

// Eight A4 pages of four rows in the preview (A3 holds six rows a page).
TEST_F(CupsPrint, EveryChoiceOfTheDialogPrintsOnThePrinterWhatItPrintsToAFile)
{
    auto shown = reportOfRows(30);
    PreviewWindow window(shown->run(kA4Portrait), "rptRows", nullptr, [] { return reportOfRows(30); });
    window.pages().showPage(2);
    const auto print = [&] { window.printAction()->trigger(); };
    const struct {
        const char* what;
        Choice choice;
        int pages;
    } cases[] = {
        {"all pages", {}, 8},
        {"a range", {.range = Choice::From, .from = 2, .to = 3}, 2},
        {"目前頁面 on A3", {.range = Choice::Current, .paper = QPageSize::A3}, 1},
        {"copies collated", {.range = Choice::From, .from = 2, .to = 3, .copies = 2, .collate = true}, 4},
        {"copies uncollated", {.range = Choice::From, .from = 2, .to = 3, .copies = 2, .collate = false}, 4},
        {"反向", {.range = Choice::From, .from = 1, .to = 3, .reverse = true}, 3},
        {"another paper", {.paper = QPageSize::A3}, 5},
        {"a range on another paper, reversed", {.range = Choice::From, .from = 4, .to = 5, .reverse = true,
                                                 .paper = QPageSize::A3}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [onPrinter, toFile] = printBoth(print, c.choice, c.choice);
        EXPECT_EQ(onPrinter, toFile);
        EXPECT_EQ(toFile.pages.size(), static_cast<std::size_t>(c.pages)) << toFile;
    }
    EXPECT_TRUE(messages.messages.empty());
}

// Odd or even pages, offered for a printer only: the pages of those
// numbers among the ones a file print of the same range gives, also for a
// range that starts on an even page and for another paper.
TEST_F(CupsPrint, OddOrEvenPagesAreThoseOfTheReportsOwnNumbers)
{
    auto shown = reportOfRows(30);
    PreviewWindow window(shown->run(kA4Portrait), "rptRows", nullptr, [] { return reportOfRows(30); });
    const auto print = [&] { window.printAction()->trigger(); };
    const struct {
        const char* what;
        Choice choice;
        std::vector<int> pages;   // of the file print without the page set, from 1
    } cases[] = {
        {"odd pages", {.pageSet = 1}, {1, 3, 5, 7}},
        {"even pages", {.pageSet = 2}, {2, 4, 6, 8}},
        {"even pages of 2-5", {.range = Choice::From, .from = 2, .to = 5, .pageSet = 2}, {1, 3}},
        {"odd pages of 2-5, reversed", {.range = Choice::From, .from = 2, .to = 5, .reverse = true, .pageSet = 1},
         {4, 2}},
        {"odd pages on A3", {.pageSet = 1, .paper = QPageSize::A3}, {1, 3, 5}},
        {"odd pages of two copies", {.copies = 2, .collate = true, .pageSet = 1}, {1, 3, 5, 7, 1, 3, 5, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Choice all = c.choice;
        all.pageSet = 0;
        all.reverse = false;
        all.copies = 1;
        const auto [onPrinter, toFile] = printBoth(print, c.choice, all);
        Printed expected{toFile.paper, {}};
        for (int n : c.pages) expected.pages.push_back(toFile.pages.at(static_cast<std::size_t>(n - 1)));
        EXPECT_EQ(onPrinter, expected);
    }
}

// A landscape report turned to 直印 in the dialog prints landscape on the
// printer as in the file (turned on the printer's sheet), and the user is
// told so each time.
TEST_F(CupsPrint, PortraitChosenForALandscapeReportPrintsItLandscape)
{
    auto shown = reportOfRows(12, Orientation::Landscape);
    PreviewWindow window(shown->run(kA4Portrait), "rptRows", nullptr,
                         [] { return reportOfRows(12, Orientation::Landscape); });
    const Choice turned{.orientation = QPageLayout::Portrait};
    const auto [onPrinter, toFile] = printBoth([&] { window.printAction()->trigger(); }, turned, turned);
    EXPECT_EQ(onPrinter, toFile);
    EXPECT_GT(toFile.pages.size(), 1u);
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[0].text, orientationMessage(Orientation::Landscape));
    EXPECT_EQ(messages.messages[1].text, orientationMessage(Orientation::Landscape));
}

// The dialog's 頁面 field would hand its pages to the server, past the
// report's own page mapping: it is not offered.
TEST_F(CupsPrint, TheDialogOffersNoPagesFieldOfTheServer)
{
    auto r = reportOfRows(8);
    bool looked = false;
    printThrough([&] { r->print(nullptr); }, server_->printer(), {}, {}, [&](QPrintDialog& dialog) {
        looked = true;
        auto* pages = dialog.findChild<QRadioButton*>(QStringLiteral("pagesRadioButton"));
        auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("pagesLineEdit"));
        EXPECT_TRUE(!pages || pages->isHidden());
        EXPECT_TRUE(!field || field->isHidden());
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("noPrinter")), nullptr);
    });
    EXPECT_TRUE(looked);
    EXPECT_EQ(kelvora::test::pdfPageCount(server_->printed()), 2);
}

// A server gone between the dialog and the print, and a printer that
// refuses jobs: told under 印表錯誤 in Chinese naming the printer, no
// English before the detail; the next print goes through once the server
// is back.
TEST_F(CupsPrint, AServerGoneOrAPrinterRefusingTheJobIsToldAndTheNextPrintGoesThrough)
{
    auto shown = reportOfRows(8);
    PreviewWindow window(shown->run(kA4Portrait), "rptRows", nullptr, [] { return reportOfRows(8); });
    const auto print = [&] { window.printAction()->trigger(); };
    const struct {
        const char* what;
        std::function<void()> breakIt, mendIt;
        QString sentence;
    } cases[] = {
        {"the server is gone", [&] { server_->stop(); }, [&] { ASSERT_TRUE(server_->start(nullptr)); },
         QStringLiteral("無法連線到列印伺服器，或伺服器上已經沒有這台印表機，報表沒有印出，請檢查印表機後再試一次！")},
        {"the printer refuses jobs", [&] { server_->refuseJobs(true); }, [&] { server_->refuseJobs(false); },
         QStringLiteral("印表機目前不接受列印工作，報表沒有印出，請檢查印表機後再試一次！")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.messages.clear();
        server_->clearOutput();
        const int jobsBefore = server_->jobCount();
        printThrough(print, server_->printer(), {}, {}, {}, c.breakIt);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].title, QStringLiteral("印表錯誤"));
        EXPECT_EQ(messages.messages[0].icon, ui::MessageIcon::Critical);
        const QStringList lines = messages.messages[0].text.split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[0], c.sentence);
        EXPECT_EQ(lines[1], QStringLiteral("印表機：") + server_->printer());
        c.mendIt();
        EXPECT_EQ(server_->jobCount(), jobsBefore) << "no job was made";

        printThrough(print, server_->printer(), {}, {});
        EXPECT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(kelvora::test::pdfPageCount(server_->printed()), 2);
    }
}

// A printer that stops taking jobs while the pages are painted: the job
// the end of the painting sends is refused, and that is told too.
TEST_F(CupsPrint, AJobRefusedAtTheEndOfThePaintingIsTold)
{
    auto shown = reportOfRows(120);
    PreviewWindow window(shown->run(kA4Portrait), "rptRows", nullptr, [] { return reportOfRows(120); });
    RunProgress::setDelay(0, 0);
    bool refused = false;
    QTimer watch;   // it fires while the printing window lets events run
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (refused || !progress || !progress->labelText().startsWith(QStringLiteral("列印中"))) return;
        refused = true;
        server_->refuseJobs(true);
    });
    watch.start();
    const int jobsBefore = server_->jobCount();
    printThrough([&] { window.printAction()->trigger(); }, server_->printer(), {}, {});
    watch.stop();
    RunProgress::setDelay(2000, 100);
    server_->refuseJobs(false);
    ASSERT_TRUE(refused);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].title, QStringLiteral("印表錯誤"));
    const QStringList lines = messages.messages[0].text.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("列印伺服器沒有接受這份列印工作，報表沒有印出，請檢查印表機後再試一次！"));
    EXPECT_EQ(lines[1], QStringLiteral("印表機：") + server_->printer());
    EXPECT_EQ(server_->jobCount(), jobsBefore);
}

// With no printer to be reached the dialog says so above its list, and a
// print to a file still goes through.
TEST_F(CupsPrint, WithNoPrinterToBeReachedTheDialogSaysSo)
{
    server_->stop();
    auto r = reportOfRows(8);
    QString said;
    const QString file = dir.filePath(QStringLiteral("only.pdf"));
    printThrough([&] { EXPECT_TRUE(r->print(nullptr)); }, {}, file, {}, [&](QPrintDialog& dialog) {
        if (auto* label = dialog.findChild<QLabel*>(QStringLiteral("noPrinter"))) said = label->text();
    });
    EXPECT_EQ(said, QStringLiteral("找不到任何印表機，只能列印到檔案。"));
    EXPECT_EQ(kelvora::test::pdfPageCount(file), 2);
    EXPECT_TRUE(messages.messages.empty());
    QString why;
    ASSERT_TRUE(server_->start(&why)) << why.toStdString();
}
