#pragma once
// The outputs that the output run opens, registered by the application at
// start-up: the query screen never links the report, turnover or export
// folders, it reaches them through this registry.
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

class QWidget;

namespace kelvora::query {

enum class ReportMode { Preview, Print };

class OutputRegistry {
public:
    // Builds a report layout for this run (binding it from the shared query
    // criteria), then shows it as a modal preview or prints it through the
    // print dialog. Errors are thrown to the output run.
    using ReportOutput = std::function<void(ReportMode mode, QWidget* parent)>;
    // Shows the Excel export dialog modally and returns when it closes.
    using ExportDialog = std::function<void(QWidget* parent)>;
    // Rebuilds the turnover work table. Returns the number of year rows the
    // rebuild wrote, counted inside its transaction (the table is shared:
    // another workstation's rebuild may replace it right after the commit);
    // nullopt when the rebuild failed inside its transaction (already rolled
    // back and shown); throws when its connection or transaction could not
    // even start.
    using TurnoverFill = std::function<std::optional<int>()>;

    static OutputRegistry& instance()
    {
        static OutputRegistry registry;
        return registry;
    }

    void registerReport(const std::string& layoutName, ReportOutput output)
    { reports_[layoutName] = std::move(output); }
    bool hasReport(const std::string& layoutName) const { return reports_.count(layoutName) != 0; }
    void openReport(const std::string& layoutName, ReportMode mode, QWidget* parent) const
    {
        auto it = reports_.find(layoutName);
        if (it == reports_.end())
            throw std::logic_error("report layout not registered: " + layoutName);
        it->second(mode, parent);
    }

    void registerExportDialog(ExportDialog dialog) { exportDialog_ = std::move(dialog); }
    bool hasExportDialog() const { return static_cast<bool>(exportDialog_); }
    void openExportDialog(QWidget* parent) const
    {
        if (!exportDialog_) throw std::logic_error("export dialog not registered");
        exportDialog_(parent);
    }

    void registerTurnoverFill(TurnoverFill fill) { turnoverFill_ = std::move(fill); }
    bool hasTurnoverFill() const { return static_cast<bool>(turnoverFill_); }
    // The registered rebuild, for a caller that wraps it.
    const TurnoverFill& turnoverFill() const { return turnoverFill_; }
    std::optional<int> fillTurnoverTable() const
    {
        if (!turnoverFill_) throw std::logic_error("turnover rebuild not registered");
        return turnoverFill_();
    }

    // Tests start from an empty registry.
    void clear() { reports_.clear(); exportDialog_ = {}; turnoverFill_ = {}; }

private:
    std::map<std::string, ReportOutput> reports_;
    ExportDialog exportDialog_;
    TurnoverFill turnoverFill_;
};

}  // namespace kelvora::query
