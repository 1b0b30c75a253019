/*
 * Checks each PageSetup value before storing it: margins must be finite points from 0 to 1000, the
 * paper number 0 to 255, and print title rows whole rows. A setter that throws SheetError stores
 * nothing, so the old value stays.
 */
#include "platform/sheet/page_setup.h"

#include "platform/sheet/sheet_error.h"
#include "platform/values/value_text.h"

#include <cmath>
#include <string>

namespace kelvora::sheet {

namespace {
double checkedMargin(double points, const char* which) {
    // The negated isfinite catches NaN, which would pass both comparisons; 0 and 1000 themselves
    // are accepted.
    if (!std::isfinite(points) || points < 0 || points > 1000)
        throw SheetError(std::string("the ") + which + " margin of " +
                         values::plainNumber(points) + " points is not a valid page margin");
    return points;
}
}  // namespace

void PageSetup::setPaperSize(int paper) {
    if (paper < 0 || paper > 255) throw SheetError("paper size " + std::to_string(paper) + " is unknown");
    paperSize_ = paper;
}

void PageSetup::setLeftMargin(double p) { left_ = checkedMargin(p, "left"); }
void PageSetup::setRightMargin(double p) { right_ = checkedMargin(p, "right"); }
void PageSetup::setTopMargin(double p) { top_ = checkedMargin(p, "top"); }
void PageSetup::setBottomMargin(double p) { bottom_ = checkedMargin(p, "bottom"); }
void PageSetup::setHeaderMargin(double p) { header_ = checkedMargin(p, "header"); }
void PageSetup::setFooterMargin(double p) { footer_ = checkedMargin(p, "footer"); }

void PageSetup::setPrintArea(std::string_view address) {
    // An empty address clears the area; any other is parsed into the stored area.
    if (address.empty()) printArea_.reset();
    else printArea_ = parseAddress(address);
}

void PageSetup::setPrintTitleRows(std::string_view address) {
    if (address.empty()) {
        printTitleRows_.reset();
        return;
    }
    CellArea area = parseAddress(address);
    // "1:5" spans all columns and is kept; "A1:H5" throws, so only whole rows are stored.
    if (!area.spansAllColumns())
        throw SheetError("print title rows must be whole rows such as \"1:5\", not \"" +
                         std::string(address) + "\"");
    printTitleRows_ = area;
}

}  // namespace kelvora::sheet
