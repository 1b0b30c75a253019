#pragma once
// A print to a file: the pages painted into a PDF that is saved as every
// file the program writes for the user is saved. The old file of that name
// stays until the new one is whole; a print that fails leaves nothing of
// itself behind and throws PrintFailure, saying what happened and where.
#include "platform/report/page_model.h"

#include <QString>
#include <functional>
#include <vector>

namespace kelvora::report {

struct PdfSettings {
    int dotsPerInch = 1200;
    QString title;     // the document's title, as a printer names its job
    QString creator = QStringLiteral("Kelvora");
};

// Paints the pages of `pageIndexes` (from 0, repeats allowed), in that
// order, in the model's page size and orientation, into the PDF at `path`;
// `painted`, when given, hears the count of pages painted after each one.
// A write that fails stops the painting at the next page.
void writePdfPages(const PageModel& model, const std::vector<int>& pageIndexes, const QString& path,
                   const PdfSettings& settings, const std::function<void(int)>& painted = {});

}  // namespace kelvora::report
