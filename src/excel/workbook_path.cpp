/*
 * Resolves a relative workbook path against a given folder.
 */
#include "excel/workbook_path.h"

#include <filesystem>
#include <system_error>

namespace kelvora::excel {

std::string absoluteWorkbookPath(const std::string& path, const std::string& excelFolder)
{
    namespace fs = std::filesystem;
    const fs::path given(path);
    if (given.is_absolute()) return path;
    std::error_code ec;
    const fs::path joined = fs::absolute(fs::path(excelFolder) / given, ec);
    // If the absolute path cannot be formed, the path comes back as typed.
    if (ec) return path;
    fs::path cleaned;
    // Rebuilding step by step drops "." and the empty step a trailing separator leaves; ".."
    // stays. For example, "a/./b/" under F becomes F/a/b.
    for (const fs::path& step : joined)
        if (step != "." && !step.empty()) cleaned /= step;
    return cleaned.string();
}

}  // namespace kelvora::excel
