#pragma once
// SetupExcelPage: the printed page of every export. Landscape for report
// choices 1 and 2 (tables two, three and three-one), the portrait of a new
// sheet for choice 4 (table five); A4; one centimetre margins all round;
// header and footer margins of 0.
#include "platform/sheet/worksheet.h"

namespace kelvora::excel {

// One centimetre in inches, the margin on all four sides.
inline constexpr double kPageMarginInches = 0.393700787401575;

// The report choice is read from the main window's selection
// (query::criteria().ReportChoice) at the moment of the call.
void SetupExcelPage(sheet::Worksheet& excel);
// The same for a report choice given.
void SetupExcelPage(sheet::Worksheet& excel, int reportChoice);

}  // namespace kelvora::excel
