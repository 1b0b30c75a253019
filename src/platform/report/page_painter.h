#pragma once
// Painting the page model: one function for the preview, the printer, PDF
// files and images. The caller chooses the device and the scale.
#include "platform/report/page_model.h"

#include <QImage>
#include <QString>
#include <functional>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace kelvora::report {

// Paints page `pageIndex` (from 0) with the paper's top-left corner at the
// painter's origin; `scale` is device units per twip (deviceScale(dpi)).
void paintPage(const PageModel& model, int pageIndex, QPainter& painter, double scale);

// Sets the device's page size and orientation to the model's first page,
// with no margins, so the painter's origin is the paper's corner.
void applyPageLayout(QPagedPaintDevice& device, const PageModel& model);

// Paints every page onto a printer or PDF writer already laid out.
void paintAllPages(const PageModel& model, QPagedPaintDevice& device, double dotsPerInch);
// Paints the pages of `pageIndexes` (from 0, repeats allowed), in that order;
// `painted`, when given, hears the count of pages painted after each one.
// The painting is ended whatever way it leaves; throws std::runtime_error
// when the device cannot be painted on, refuses a page or does not end
// the painting well.
void paintPages(const PageModel& model, QPagedPaintDevice& device, double dotsPerInch,
                const std::vector<int>& pageIndexes, const std::function<void(int)>& painted = {});

// Writes the pages to a PDF file as a print to a file does (print_file.h):
// the file is replaced only once the new one is whole; throws PrintFailure
// when it cannot be written.
void writePdf(const PageModel& model, const QString& path);

// One page as an image (white paper), for looking at a layout.
QImage renderPage(const PageModel& model, int pageIndex, double dotsPerInch);

}  // namespace kelvora::report
