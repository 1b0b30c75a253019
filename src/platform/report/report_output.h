#pragma once
// The preview window and printing of a laid-out report. Report::showPreview
// and Report::print use these; they are here for code that holds a model.
#include "platform/report/page_model.h"
#include "platform/report/report.h"

#include <QElapsedTimer>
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
// pages when it names none, the current page when it asks for that), those
// of its page set (odd or even page numbers, cups_options.h), last page
// first when it asks for that (反向), repeated for the copies, collated or
// page by page as it says. The program makes the copies and the page set
// itself for every printer; printPages sends the print server one copy
// and no page choice, so nothing is done twice.
std::vector<int> pagesToPrint(const QPrinter& printer, int pageCount, int currentPageIndex = 0);
// Its two halves: the pages the range chooses, in order; and those of them
// in the page set, in the order and copies the printer asks for.
std::vector<int> chosenPages(const QPrinter& printer, int pageCount, int currentPageIndex = 0);
std::vector<int> inPrintOrder(const QPrinter& printer, std::vector<int> pages);

// Paints those pages on a printer, in the model's page size and
// orientation, under the progress window ("列印中… 第 N 頁／共 M 頁").
// When the range holds none of the pages, nothing is printed (no file is
// made) and the user is told so under "訊息"; false then.
//
// A print to a file is saved as print_file.h says. A print to a printer
// asks its server first whether the printer takes jobs, and checks that the
// painting ended well and that the server took the job. Any failure throws
// PrintFailure (print_failure.h), whose text is for the user; the painting
// has ended then, and a file print has left nothing of itself.
bool printPages(const PageModel& model, QPrinter& printer, int currentPageIndex = 0);
// The same for pages already in print order; the progress window shows
// two seconds after `asked` (the print dialog's 確定) when it is given.
bool printPages(const PageModel& model, QPrinter& printer, const std::vector<int>& pages,
                const QElapsedTimer& asked = {});

// The print dialog of the program printer over pages already laid out,
// offering their paper and orientation (its range runs from 1 to their
// count, 目前頁面 is `currentPageIndex`), then printPages; pages whose
// layout fixes their paper print as they are. The pages print
// in their own orientation: when the other one is chosen the user is told
// (orientationMessage) before anything else happens. When another paper is
// chosen and `again` is given, a new report made by it is laid out for
// that paper (with the progress window) and the pages printed run from the
// new page holding the first row of the first chosen page to the one
// holding the last row of the last (page_rows.h); when the data changed so
// that either row is gone, the user is told (rowsChangedMessage) and
// nothing prints. A paper offered because the layout forces it (and kept
// in the dialog) is not kept as the user's paper. False when the dialog is
// cancelled. When the print fails, the program printer is made afresh with
// the printer or file, the paper and the orientation chosen, and the
// failure is thrown on.
//
// The dialog never offers its 頁面 field (it would hand the pages to the
// print server, not to the mapping of rows), and says noPrinterMessage()
// above its list when no printer can be reached.
bool printWithDialog(const PageModel& model, QWidget* parent, int currentPageIndex = 0,
                     const ReportMaker& again = {});

// "找不到任何印表機，只能列印到檔案。"
QString noPrinterMessage();

// "此報表為橫印報表，將以橫印列印！" or "此報表為直印報表，將以直印列印！".
QString orientationMessage(Orientation own);
// The chosen pages' rows are no longer all in the report's data.
QString rowsChangedMessage();

// "所選的頁碼範圍內沒有任何頁，報表共 N 頁。"
QString noPageInRangeMessage(int pageCount);

}  // namespace kelvora::report
