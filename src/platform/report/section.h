#pragma once
// A band of a report: page header, group header, detail, group footer,
// page footer (and report header / footer). Every property may be changed
// by the report's handlers during a run and keeps its new value for the
// following instances.
#include "platform/report/controls.h"
#include "platform/report/twips.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace kelvora::report {

enum class SectionKind { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, ReportFooter };

enum class NewPage { None, Before, After, BeforeAndAfter };

// What the engine tells a format handler about the instance it formats.
struct FormatInfo {
    // Group header: the instance opens its group (the group's first row).
    bool startsGroup = false;
    // Group header: the instance is repeated at the top of a further page of
    // a group that started earlier (the next row to print is current).
    bool repeatedAtPageTop = false;
    // The page the engine is filling when it formats (1-based); the instance
    // may still move to the next page if it does not fit.
    int pageNumber = 1;
    // The current data row (0-based), -1 when there is none.
    int row = -1;
};

class Section {
public:
    Section(Report& report, SectionKind kind, QString name);
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;
    ~Section();

    Report& report() const { return *report_; }
    SectionKind kind() const { return kind_; }
    const QString& name() const { return name_; }

    int height() const { return height_; }
    Section& setHeight(int twips) { height_ = twips; return *this; }
    bool isVisible() const { return visible_; }
    Section& setVisible(bool visible) { visible_ = visible; return *this; }

    // Group header: the field whose change starts a new group; empty means
    // one group over the whole run.
    const QString& groupField() const { return groupField_; }
    Section& setGroupField(const QString& field) { groupField_ = field; return *this; }
    // Group header: printed again at the top of every further page of its
    // group, also on pages that hold no detail (only footers).
    bool repeatsOnEveryPage() const { return repeat_; }
    Section& setRepeatOnEveryPage(bool repeat = true) { repeat_ = repeat; return *this; }

    // A page break before and/or after the section (not in subreports). A
    // break after the report's last section never leaves a blank page.
    NewPage newPage() const { return newPage_; }
    Section& setNewPage(NewPage newPage) { newPage_ = newPage; return *this; }

    // Detail: instances fill this many columns across, then down; each
    // column is the report's print width divided by the count.
    int columnCount() const { return columns_; }
    Section& setColumnCount(int columns) { columns_ = columns < 1 ? 1 : columns; return *this; }

    // Controls, positioned in twips inside the section; names are unique in
    // the report.
    Label& addLabel(const QString& name, TwipRect rect, const QString& caption = {});
    TextBox& addTextBox(const QString& name, TwipRect rect, const QString& dataField = {});
    Line& addLine(const QString& name, int x1, int y1, int x2, int y2);
    SubReport& addSubReport(const QString& name, TwipRect rect);
    const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }

    // Called once for each instance of the section, before it is laid out
    // (the report's virtual format() calls it by default).
    std::function<void(const FormatInfo&)> onFormat;

private:
    template <class T, class... Args>
    T& add(Args&&... args);

    Report* report_;
    SectionKind kind_;
    QString name_;
    int height_ = 0;
    bool visible_ = true;
    QString groupField_;
    bool repeat_ = false;
    NewPage newPage_ = NewPage::None;
    int columns_ = 1;
    std::vector<std::unique_ptr<Control>> controls_;
};

}  // namespace kelvora::report
