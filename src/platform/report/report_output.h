#pragma once
// The preview window and printing of a laid-out report. Report::showPreview
// and Report::print use these; they are here for code that holds a model.
#include "platform/report/page_model.h"

#include <QString>

class QPrintPreviewDialog;
class QPrinter;
class QWidget;

namespace kelvora::report {

// The paper of the default printer as a portrait size in twips; A4 when
// there is no printer.
TwipSize defaultPrinterPaper();
// The paper a printer is set to, portrait, in twips.
TwipSize printerPaper(const QPrinter& printer);

// Shows the pages in a modal preview: its own top-level window (so it has a
// taskbar entry), application-modal, titled `title`, without page-setup or
// orientation buttons (the layout sets those); its print button prints the
// same pages. Returns when the user closes it.
void showPreview(const PageModel& model, QWidget* parent, const QString& title);

// Prepares the preview dialog (used by showPreview; exposed for tests).
void setUpPreview(QPrintPreviewDialog& dialog, const PageModel& model, QWidget* parent, const QString& title);

// Paints the pages on a printer, in the model's page size and orientation.
void printPages(const PageModel& model, QPrinter& printer);

}  // namespace kelvora::report
