#pragma once
// The workbook's path as the user means it in the export dialog.
#include <string>

namespace kelvora::excel {

// A relative path is taken from the folder the dialog proposes the
// workbook in (not the program's working folder), with no "." steps, so
// that the chooser opens there and the messages show where the workbook
// is; an absolute path comes back as it is.
std::string absoluteWorkbookPath(const std::string& path, const std::string& excelFolder);

}  // namespace kelvora::excel
