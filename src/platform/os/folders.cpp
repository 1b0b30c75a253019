/*
 * Accepts only absolute text without backslashes that names an existing folder; an error while
 * checking counts as no folder.
 */
#include "platform/os/folders.h"

#include <filesystem>
#include <system_error>

namespace kelvora::os {

bool isUsableFolder(const std::string& folder)
{
    if (folder.empty() || folder.front() != '/') return false;
    if (folder.find('\\') != std::string::npos) return false;
    std::error_code ec;
    return std::filesystem::is_directory(folder, ec);
}

}  // namespace kelvora::os
