#pragma once
// The preview window and printing of a laid-out report. Report::showPreview
// and Report::print use these; they are here for code that holds a model.
#include "platform/report/page_model.h"

#include <QString>
#include <vector>

class QPrinter;
class QWidget;

namespace kelvora::report {

// The paper of the default printer as a portrait size in twips; A4 when
// there is no printer.
TwipSize defaultPrinterPaper();
// The paper a printer is set to, portrait, in twips.
TwipSize printerPaper(const QPrinter& printer);

// Shows the pages in the modal preview (preview_window.h): its own
// top-level window (so it has a taskbar entry), application-modal, titled
// `title`, maximised on the screen of `parent`'s window; its print button
// prints the same pages through the print dialog. Returns when the user
// closes it.
void showPreview(const PageModel& model, QWidget* parent, const QString& title);

// The pages a printer set up by the print dialog asks for, as page indexes
// (from 0) in the order they are printed: the dialog's page range (all
// pages when it names none, the current page when it asks for that),
// repeated for the copies the printer does not make itself, collated or
// page by page as it says.
std::vector<int> pagesToPrint(const QPrinter& printer, int pageCount, int currentPageIndex = 0);

// Paints those pages on a printer, in the model's page size and orientation.
void printPages(const PageModel& model, QPrinter& printer, int currentPageIndex = 0);

// The print dialog over pages already laid out (its range runs from 1 to
// their count), then printPages; false when the dialog is cancelled.
bool printWithDialog(const PageModel& model, QWidget* parent, int currentPageIndex = 0);

}  // namespace kelvora::report
