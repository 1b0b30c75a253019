#pragma once
// A banded report: its layout (sections and controls in twips), its data
// and its handlers; one run lays it out into a PageModel, which the preview,
// the printer and the PDF writer paint.
//
// A layout is usually a subclass that builds its sections in its
// constructor and overrides the handlers:
//
//   class CostList : public kelvora::report::Report {
//   public:
//       CostList() : Report("rptCostList") {
//           setPrintWidth(14910);
//           auto [title, totals] = addGroup("GroupHeader1", "GroupFooter1", "NAME");
//           title.setHeight(1350).setRepeatOnEveryPage();
//           title.addTextBox("fld頁次", {13965, 375, 450, 315});
//           detail().setHeight(810);
//           detail().addTextBox("txtAMT", {4635, 75, 870, 315}, "AMT1").setFormat("#,##0");
//           totals.addTextBox("txtAMT_S", {3255, 90, 1260, 360}, "AMT1")
//               .setSummary(SummaryFunction::Sum, "GroupHeader1");
//       }
//   protected:
//       void initialize() override { setDataSource(connection, sql, params); }
//       void reportStart() override { pageSettings().orientation = Orientation::Landscape; }
//       void format(Section& s, const FormatInfo& info) override {
//           if (s.name() == "GroupHeader1")
//               {
//               pages = info.startsGroup ? 1 : pages + 1;
//               textBox("fld頁次").setText(kelvora::values::plainNumber(pages));
//           }
//       }
//   };
//
// Handlers may equally be given as lambdas (onInitialize, onReportStart,
// onReportEnd, Section::onFormat); the virtual methods call them by default.
//
// Events of one run, in order: initialize (bind the data; once), reportStart
// (page settings; once), then in data order the headers of the groups that
// open at a row, the detail of the row, the footers of the groups that close
// after it, with each page's page header, repeated group headers and page
// footer where pages begin and end; reportEnd last. Format is raised exactly
// once for each instance and never again when the instance moves to the next
// page. The current row (fields()) is: for a group header its group's first
// row, for a repeated header the next row to print, for a detail its row,
// for a group footer its group's last row.
//
// Pagination: the body of a page is the paper less the margins, the page
// header and the page footer. An instance is kept whole: when it does not
// fit on a page that already holds something it moves to the next page.
// An instance taller than a whole page is placed anyway: split between the
// rows of its subreports when it has them, else clipped at the page bottom.
//
// Data: one source per report, a static snapshot. With no source at all the
// report runs once, as over one row without fields (headers, one detail,
// footers). A source without rows prints no section at all: a top-level
// report then has one page with its page header and footer, a subreport
// prints nothing.
//
// Errors: an exception thrown by a handler or by the data source ends the
// run and reaches the caller of run(), showPreview(), print() or writePdf()
// unchanged; nothing is shown to the user.
//
// A report object serves one run: create a new one for every run.
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/report/page_model.h"
#include "platform/report/page_rows.h"
#include "platform/report/section.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class QWidget;

namespace kelvora::report {

enum class Orientation { Portrait, Landscape };
enum class Paper { Printer, A4 };

struct Margins {
    int left = 1440;
    int top = 1440;
    int right = 1440;
    int bottom = 1440;
};

// Set in reportStart. Paper::Printer is the current paper of the program's
// printer (report_output.h), in the preview as when printing; the PDF
// writer and run() without a paper use A4.
struct PageSettings {
    Orientation orientation = Orientation::Portrait;
    Margins margins;
    Paper paper = Paper::Printer;
};

class Report;
// Makes a new report object for the same run (bound with the same criteria
// and rows), ready to be laid out again on another paper.
using ReportMaker = std::function<std::unique_ptr<Report>()>;

struct GroupSections {
    Section& header;
    Section& footer;
};

class Report {
public:
    explicit Report(QString name = {});
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;
    virtual ~Report();

    const QString& name() const { return name_; }
    // The heading the user knows the report by, for its preview window's
    // title; its name until it is given one.
    const QString& title() const { return title_.isEmpty() ? name_ : title_; }
    void setTitle(QString title) { title_ = std::move(title); }
    // Width of the printed area in twips (a subreport: the width its columns
    // divide; 0 = the width of its control).
    int printWidth() const { return printWidth_; }
    void setPrintWidth(int twips) { printWidth_ = twips; }
    // The face and size of controls that name none (Arial 10 pt).
    const FontSpec& defaultFont() const { return defaultFont_; }
    void setDefaultFont(const FontSpec& font) { defaultFont_ = font; }

    PageSettings& pageSettings() { return pageSettings_; }
    const PageSettings& pageSettings() const { return pageSettings_; }

    // The data fields whose text boxes show codes: such a text is condensed
    // to its box however far it takes and never cut (line_fit.h). Names
    // compare without ASCII case.
    void setWholeTextFields(QStringList fields) { wholeTextFields_ = std::move(fields); }
    bool isWholeTextField(const QString& field) const
    {
        return !field.isEmpty() && wholeTextFields_.contains(field, Qt::CaseInsensitive);
    }

    // Sections. Page header, detail and page footer always exist (0 high
    // until given a height); groups are added outer to inner.
    Section& reportHeader() { return *reportHeader_; }
    Section& pageHeader() { return *pageHeader_; }
    Section& detail() { return *detail_; }
    Section& pageFooter() { return *pageFooter_; }
    Section& reportFooter() { return *reportFooter_; }
    GroupSections addGroup(const QString& headerName, const QString& footerName,
                           const QString& groupField = {});
    int groupCount() const { return static_cast<int>(groupHeaders_.size()); }
    // By layout name; throw std::out_of_range when there is none.
    Section& groupHeader(const QString& name);
    Section& groupFooter(const QString& name);
    Section& section(const QString& name);

    // Controls by layout name, in any section; throw std::out_of_range when
    // the name is unknown or names a control of another kind.
    Control& control(const QString& name);
    TextBox& textBox(const QString& name);
    Label& label(const QString& name);
    Line& line(const QString& name);
    SubReport& subReport(const QString& name);

    // Data. setDataSource opens the statement at once (its rows are a
    // snapshot; the connection is closed again) so initialize() may read
    // the first row; parameters bind to "?" placeholders.
    void setDataSource(std::string_view connectionString, std::string_view jetSql,
                       const db::Params& params = {});
    void setRecordset(db::Recordset rows);
    bool hasDataSource() const { return rows_.has_value(); }
    // The fields whose stored values name a detail row (a work order's PO,
    // a customer's CUST): the page model tells by them which rows a page
    // holds. Without, a row is named by its place in the data.
    void setRowKey(std::vector<std::string> fields) { rowKey_ = std::move(fields); }
    const std::vector<std::string>& rowKey() const { return rowKey_; }
    // The rows, positioned on the current row while a handler runs; throws
    // std::logic_error when the report has no data source.
    const db::Recordset& fields() const;

    // Handlers as lambdas, for reports that are not subclasses.
    std::function<void()> onInitialize;
    std::function<void()> onReportStart;
    std::function<void()> onReportEnd;

    // The page settings the report sets at its start, for the print dialog
    // to offer before the run: reportStart is raised on its own (the run
    // raises it again), so it sets page settings and zeroes what it keeps,
    // and reads nothing of the data.
    const PageSettings& pageSettingsAtStart();

    // Runs the report once into its page model. run() lays it out on A4;
    // run(printerPaper) on the printer's paper given (portrait size) unless
    // the page settings ask for A4. The orientation of the page settings
    // applies unless one is given (one chosen in the print dialog). A
    // second call returns the same model without running again.
    const PageModel& run();
    const PageModel& run(TwipSize portraitPaper, std::optional<Orientation> orientation = std::nullopt);
    bool hasRun() const { return model_.has_value(); }
    // Before run(): only the pages from the one holding rows.first to the
    // one holding rows.last keep their items, the others their rows alone
    // (page_rows.h), for printing a few pages of a long report.
    void keepOnlyPagesHolding(const RowSpan& rows) { keepRows_ = rows; }
    // The model of the run; throws std::logic_error before it.
    const PageModel& pageModel() const;
    // The page being filled (1-based), during a run.
    int pageNumber() const { return currentPageNumber_; }

    // Output. Each runs the report first when it has not run yet.
    // Writes a PDF (A4 for a printer-paper report); throws on failure.
    void writePdf(const QString& path);
    // The modal preview, its own top-level window titled with title(), the
    // pages laid out on the program printer's paper; returns when closed.
    // Its print button lays the report out again through `again` when
    // another paper or orientation is chosen (without, it prints the pages
    // it shows). The rows and the pages are released when it closes (the
    // report has served its run), and their memory goes back to the system.
    void showPreview(QWidget* parent, ReportMaker again = {});
    // The print dialog of the program printer, then the pages laid out for
    // the paper chosen there (and the orientation, when it was changed
    // there); false when the dialog is cancelled.
    bool print(QWidget* parent);
    // Drops the pages and rows of the run; the report cannot run again.
    void releaseRun();

protected:
    virtual void initialize() { if (onInitialize) onInitialize(); }
    virtual void reportStart() { if (onReportStart) onReportStart(); }
    virtual void format(Section& section, const FormatInfo& info)
    { if (section.onFormat) section.onFormat(info); }
    virtual void reportEnd() { if (onReportEnd) onReportEnd(); }

private:
    friend class Section;
    friend class ReportRunner;
    void registerControl(Control& control);
    db::Recordset& rows();

    QString name_;
    QString title_;
    int printWidth_ = 0;
    FontSpec defaultFont_{QStringLiteral("Arial"), 10, false, false};
    QStringList wholeTextFields_;
    PageSettings pageSettings_;
    std::unique_ptr<Section> reportHeader_, pageHeader_, detail_, pageFooter_, reportFooter_;
    std::vector<std::unique_ptr<Section>> groupHeaders_;   // outer to inner
    std::vector<std::unique_ptr<Section>> groupFooters_;   // same order as the headers
    std::map<QString, Control*> controls_;
    std::optional<db::Recordset> rows_;
    std::vector<std::string> rowKey_;
    std::optional<RowSpan> keepRows_;
    std::optional<PageModel> model_;
    int currentPageNumber_ = 0;
    bool running_ = false;
    bool released_ = false;
};

}  // namespace kelvora::report
