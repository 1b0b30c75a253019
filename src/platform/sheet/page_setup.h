#pragma once
// The printed page of a worksheet. Margins are in points (72 to the inch),
// as the spreadsheet's page setup holds them; inchesToPoints and
// centimetersToPoints convert. Defaults are those of a new workbook.
#include "platform/sheet/cell_area.h"

#include <optional>

namespace kelvora::sheet {

enum class PageOrientation { Portrait = 1, Landscape = 2 };

inline constexpr int kPaperPrinterDefault = 0;
inline constexpr int kPaperA4 = 9;

constexpr double inchesToPoints(double inches) { return inches * 72.0; }
constexpr double centimetersToPoints(double cm) { return cm * 72.0 / 2.54; }

class PageSetup {
public:
    PageOrientation orientation() const { return orientation_; }
    void setOrientation(PageOrientation o) { orientation_ = o; }

    // The spreadsheet's paper numbers (9 is A4); 0 leaves the printer's own.
    int paperSize() const { return paperSize_; }
    void setPaperSize(int paper);

    double leftMargin() const { return left_; }
    double rightMargin() const { return right_; }
    double topMargin() const { return top_; }
    double bottomMargin() const { return bottom_; }
    double headerMargin() const { return header_; }
    double footerMargin() const { return footer_; }
    // Each throws SheetError for a negative or absurd (over 1000 points) value.
    void setLeftMargin(double points);
    void setRightMargin(double points);
    void setTopMargin(double points);
    void setBottomMargin(double points);
    void setHeaderMargin(double points);
    void setFooterMargin(double points);

    bool centerHorizontally() const { return centerHorizontally_; }
    void setCenterHorizontally(bool on) { centerHorizontally_ = on; }
    bool centerVertically() const { return centerVertically_; }
    void setCenterVertically(bool on) { centerVertically_ = on; }

    // Print area ("A1:H48") and rows repeated at the top of every printed
    // page ("1:5"); an empty address clears them.
    const std::optional<CellArea>& printArea() const { return printArea_; }
    void setPrintArea(std::string_view address);
    const std::optional<CellArea>& printTitleRows() const { return printTitleRows_; }
    void setPrintTitleRows(std::string_view address);

private:
    PageOrientation orientation_ = PageOrientation::Portrait;
    int paperSize_ = kPaperPrinterDefault;
    double left_ = inchesToPoints(0.7);
    double right_ = inchesToPoints(0.7);
    double top_ = inchesToPoints(0.75);
    double bottom_ = inchesToPoints(0.75);
    double header_ = inchesToPoints(0.3);
    double footer_ = inchesToPoints(0.3);
    bool centerHorizontally_ = false;
    bool centerVertically_ = false;
    std::optional<CellArea> printArea_;
    std::optional<CellArea> printTitleRows_;
};

}  // namespace kelvora::sheet
