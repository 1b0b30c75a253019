/*
 * Holds a report's layout and data and runs it once into a page model. The five fixed sections
 * exist from construction; group sections are added in pairs whose names must be new among all
 * sections. Controls register themselves by name in one map, so lookups by name and kind throw
 * std::out_of_range for unknown or mismatched names. A recordset is moved to its first row when
 * set. run lays the pages out through ReportRunner and keeps the model, so later calls return it;
 * releaseRun drops model and rows and forbids another run.
 */
#include "platform/report/report.h"

#include "platform/report/heap_use.h"
#include "platform/report/report_runner.h"
#include "platform/report/run_progress.h"

#include <stdexcept>

namespace kelvora::report {

namespace {

std::string utf8(const QString& s) { return s.toStdString(); }

template <class T>
T& controlAs(Control& c, ControlKind kind, const char* what)
{
    // The kind is checked before the static_cast, so the cast is only made for a control of the
    // requested class.
    if (c.kind() != kind)
        throw std::out_of_range("control " + utf8(c.name()) + " is not a " + what);
    return static_cast<T&>(c);
}

}  // namespace

Report::Report(QString name)
    : name_(std::move(name)),
      reportHeader_(std::make_unique<Section>(*this, SectionKind::ReportHeader, QStringLiteral("ReportHeader"))),
      pageHeader_(std::make_unique<Section>(*this, SectionKind::PageHeader, QStringLiteral("PageHeader"))),
      detail_(std::make_unique<Section>(*this, SectionKind::Detail, QStringLiteral("Detail"))),
      pageFooter_(std::make_unique<Section>(*this, SectionKind::PageFooter, QStringLiteral("PageFooter"))),
      reportFooter_(std::make_unique<Section>(*this, SectionKind::ReportFooter, QStringLiteral("ReportFooter")))
{
}

Report::~Report() = default;

GroupSections Report::addGroup(const QString& headerName, const QString& footerName, const QString& groupField)
{
    // A name is taken when section() finds it among the fixed sections or earlier groups; its
    // out_of_range is the normal path here, and only a found name leads to logic_error.
    for (const QString& n : {headerName, footerName}) {
        bool taken = false;
        try {
            section(n);
            taken = true;
        } catch (const std::out_of_range&) {
        }
        if (taken) throw std::logic_error("report " + utf8(name_) + " already has a section " + utf8(n));
    }
    groupHeaders_.push_back(std::make_unique<Section>(*this, SectionKind::GroupHeader, headerName));
    groupFooters_.push_back(std::make_unique<Section>(*this, SectionKind::GroupFooter, footerName));
    // Only the header holds the group field; the footer is matched to it by having the same index
    // in groupFooters_.
    groupHeaders_.back()->setGroupField(groupField);
    return {*groupHeaders_.back(), *groupFooters_.back()};
}

Section& Report::groupHeader(const QString& name)
{
    for (auto& s : groupHeaders_)
        if (s->name() == name) return *s;
    throw std::out_of_range("report " + utf8(name_) + " has no group header " + utf8(name));
}

Section& Report::groupFooter(const QString& name)
{
    for (auto& s : groupFooters_)
        if (s->name() == name) return *s;
    throw std::out_of_range("report " + utf8(name_) + " has no group footer " + utf8(name));
}

Section& Report::section(const QString& name)
{
    for (Section* s : {reportHeader_.get(), pageHeader_.get(), detail_.get(), pageFooter_.get(), reportFooter_.get()})
        if (s->name() == name) return *s;
    for (auto& s : groupHeaders_)
        if (s->name() == name) return *s;
    for (auto& s : groupFooters_)
        if (s->name() == name) return *s;
    throw std::out_of_range("report " + utf8(name_) + " has no section " + utf8(name));
}

void Report::registerControl(Control& control)
{
    // On a duplicate name emplace leaves the map unchanged and returns false, so the first control
    // keeps the name and the second throws.
    if (!controls_.emplace(control.name(), &control).second)
        throw std::logic_error("report " + utf8(name_) + " already has a control " + utf8(control.name()));
}

Control& Report::control(const QString& name)
{
    const auto it = controls_.find(name);
    if (it == controls_.end())
        throw std::out_of_range("report " + utf8(name_) + " has no control " + utf8(name));
    return *it->second;
}

TextBox& Report::textBox(const QString& name) { return controlAs<TextBox>(control(name), ControlKind::TextBox, "text box"); }
Label& Report::label(const QString& name) { return controlAs<Label>(control(name), ControlKind::Label, "label"); }
Line& Report::line(const QString& name) { return controlAs<Line>(control(name), ControlKind::Line, "line"); }
SubReport& Report::subReport(const QString& name)
{
    return controlAs<SubReport>(control(name), ControlKind::SubReport, "subreport");
}

void Report::setDataSource(std::string_view connectionString, std::string_view jetSql, const db::Params& params)
{
    db::Connection connection(connectionString);
    rows_ = connection.query(jetSql, params);
    rows_->moveFirst();
}

void Report::setRecordset(db::Recordset rows)
{
    rows_ = std::move(rows);
    rows_->moveFirst();
}

const db::Recordset& Report::fields() const
{
    if (!rows_) throw std::logic_error("report " + utf8(name_) + " has no data source");
    return *rows_;
}

db::Recordset& Report::rows()
{
    if (!rows_) throw std::logic_error("report " + utf8(name_) + " has no data source");
    return *rows_;
}

const PageSettings& Report::pageSettingsAtStart()
{
    // reportStart is raised here only before any run and outside one; after a run, the settings
    // the run left are returned unchanged.
    if (!model_ && !running_) reportStart();
    return pageSettings_;
}

const PageModel& Report::run()
{
    return run(kA4Portrait);
}

const PageModel& Report::run(TwipSize portraitPaper, std::optional<Orientation> orientation)
{
    // The kept model is checked before released_, so repeat calls succeed; after releaseRun model_
    // is empty and the next check throws.
    if (model_) return *model_;
    if (released_) throw std::logic_error("report " + utf8(name_) + " has run and released its pages");
    if (running_) throw std::logic_error("report " + utf8(name_) + " is already running");
    running_ = true;
    try {
        keepFreedMemory();
        // The run binds its data first, then lays the pages out.
        RunProgress progress(RunProgress::readingText());
        // The model is built into a local and moved into model_ only on success, so a failed run
        // leaves model_ empty.
        PageModel model = ReportRunner::runPaged(*this, portraitPaper, orientation, [&progress](int pages) { progress.pageStarted(pages); });
        model_ = std::move(model);
    } catch (...) {
        running_ = false;
        throw;
    }
    running_ = false;
    return *model_;
}

void Report::releaseRun()
{
    // Destroying the model and recordset frees their memory; released_ then makes run throw
    // instead of laying the report out again.
    model_.reset();
    rows_.reset();
    released_ = true;
}

const PageModel& Report::pageModel() const
{
    if (!model_) throw std::logic_error("report " + utf8(name_) + " has not run");
    return *model_;
}

}  // namespace kelvora::report
