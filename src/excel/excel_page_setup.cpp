/*
 * Sets the printed page of an export sheet: orientation by report choice, A4 paper, equal margins
 * on all four sides, and zero header and footer margins.
 */
#include "excel/excel_page_setup.h"

#include "query/query_criteria.h"

namespace kelvora::excel {

// Reads the main window's current report choice at each call.
void SetupExcelPage(sheet::Worksheet& excel) { SetupExcelPage(excel, query::criteria().ReportChoice); }

void SetupExcelPage(sheet::Worksheet& excel, int reportChoice)
{
    sheet::PageSetup& page = excel.pageSetup();
    // For any other choice, the sheet's existing orientation is left unchanged.
    if (reportChoice == query::choice::CostList1 || reportChoice == query::choice::CostList2)
        page.setOrientation(sheet::PageOrientation::Landscape);
    page.setPaperSize(sheet::kPaperA4);
    const double margin = sheet::inchesToPoints(kPageMarginInches);
    page.setLeftMargin(margin);
    page.setRightMargin(margin);
    page.setTopMargin(margin);
    page.setBottomMargin(margin);
    page.setHeaderMargin(sheet::inchesToPoints(0));
    page.setFooterMargin(sheet::inchesToPoints(0));
}

}  // namespace kelvora::excel
