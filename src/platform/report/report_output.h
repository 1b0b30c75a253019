#pragma once
// The preview window and printing of a laid-out report. Report::showPreview
// and Report::print use these; they are here for code that holds a model.
#include "platform/report/page_model.h"
#include "platform/report/report.h"

#include <QString>
#include <vector>

class QPrinter;
class QWidget;

namespace kelvora::report {

// The one printer of the program run: the print dialogs of the main window
// and of the preview both go through it, so the printer, the file and the
// paper chosen last are offered again. At first use it is the default
// printer with its paper (A4 when there is no printer).
QPrinter& programPrinter();

// The paper a printer is set to, portrait, in twips.
TwipSize printerPaper(const QPrinter& printer);
// The orientation a printer is set to.
Orientation printerOrientation(const QPrinter& printer);

// Shows the pages in the modal preview (preview_window.h): its own
// top-level window (so it has a taskbar entry), application-modal, titled
// `title`, maximised on the screen of `parent`'s window; its print button
// prints through the print dialog, laid out again through `again` for
// another paper (see printWithDialog). Returns when the user closes it.
void showPreview(const PageModel& model, QWidget* parent, const QString& title, const ReportMaker& again = {});

// The pages a printer set up by the print dialog asks for, as page indexes
// (from 0) in the order they are printed: the dialog's page range (all
// pages when it names none, the current page when it asks for that), last
// page first when it asks for that (反向), repeated for the copies the
// printer does not make itself, collated or page by page as it says.
std::vector<int> pagesToPrint(const QPrinter& printer, int pageCount, int currentPageIndex = 0);

// Paints those pages on a printer, in the model's page size and
// orientation. When the range holds none of the pages, nothing is printed
// (no file is made) and the user is told so under "訊息"; false then.
bool printPages(const PageModel& model, QPrinter& printer, int currentPageIndex = 0);

// The print dialog of the program printer over pages already laid out,
// offering their paper and orientation (its range runs from 1 to their
// count, 目前頁面 is `currentPageIndex`), then printPages. When another
// paper or orientation is chosen and `again` is given, a new report made by
// it is laid out for that paper (with the progress window) and printed
// instead, 目前頁面 then being the page of the same number. False when the
// dialog is cancelled.
bool printWithDialog(const PageModel& model, QWidget* parent, int currentPageIndex = 0,
                     const ReportMaker& again = {});

// "所選的頁碼範圍內沒有任何頁，報表共 N 頁。"
QString noPageInRangeMessage(int pageCount);

}  // namespace kelvora::report
