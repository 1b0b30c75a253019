#pragma once
// RunSelectedReport: what the three output buttons run. In one pass it
// writes the window's criteria into the shared query criteria, repairs the
// stored work-order costs, rebuilds the turnover table (choice 0), checks
// that the criteria select anything, refills the choice's work table,
// reads the company name again and opens one output through the output
// registry: a report as a modal preview or through the print dialog, or
// the export dialog.
//
// Messages: "「年度」不可為空白!" (choice 0 with an empty year box, before
// any database work), "查無任何資料!" when the check finds nothing, a note
// when the chosen output is not part of this build, and any error under
// "印表錯誤". A failed turnover rebuild ends the run without output (the
// rebuild has shown its own message). A cancelled print dialog ends it
// quietly.
//
// From the click on, long work shows the progress window (run_progress.h):
// "讀取工單資料…" while the run and the report read, then the pages laid out.
#include "query/main_window_seams.h"

namespace kelvora::query {

class OutputRun : public OutputRunner {
public:
    void runSelectedReport(QueryScreen& screen) override;
};

// The texts the run shows.
inline constexpr const char* kEmptyYearMessage = "「年度」不可為空白!";
inline constexpr const char* kNoDataMessage = "查無任何資料!";
inline constexpr const char* kPrintErrorTitle = "印表錯誤";
// "<layout>" is replaced by the layout's name.
inline constexpr const char* kOutputMissingMessage = "此輸出（<layout>）尚未提供。";

}  // namespace kelvora::query
