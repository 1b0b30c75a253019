#include "startup/database_location.h"

#include "platform/db/connection_string.h"
#include "platform/failures/failure_texts.h"
#include "platform/os/bounded_read.h"
#include "platform/ui/user_messages.h"
#include "platform/values/value_text.h"
#include "startup/shared_values.h"

#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace kelvora::startup {
namespace {

constexpr std::size_t DsnFileLimit = 1024 * 1024;

// The whole text of TOLM.DSN; false when it is missing, unreadable, larger
// than 1 MiB (told on `errors`) or empty.
bool readDsn(const std::string& path, std::string& text, std::ostream& errors)
{
    os::SmallFile file = os::readSmallFile(path, DsnFileLimit);
    if (file.result == os::FileRead::TooLarge)
        errors << "kelvora: " << path << ": the file is larger than 1 MiB" << std::endl;
    if (file.result != os::FileRead::Read)
        return false;
    text = std::move(file.bytes);
    if (text.starts_with("\xEF\xBB\xBF"))
        text.erase(0, 3);
    return !text.empty();
}

// The value that starts at `from` and ends at `end` or at its line's end,
// whichever comes first, without the spaces and tabs around it.
std::string lineValue(std::string_view text, std::size_t from, std::size_t end = std::string_view::npos)
{
    const std::string_view value = text.substr(from, end == std::string_view::npos ? end : end - from);
    return values::trimBlanks(value.substr(0, value.find_first_of("\r\n")));
}

// The user's cache folder, created when missing (a failure is ignored: the
// folder is still the one chosen).
std::string cacheFolder(const LocationInputs& inputs)
{
    std::string folder = !inputs.cacheHome.empty() ? inputs.cacheHome : inputs.home + "/.cache";
    folder = withTrailingSlash(folder);
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

}  // namespace

std::string withTrailingSlash(std::string folder)
{
    while (folder.size() > 1 && folder.ends_with("//"))
        folder.pop_back();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

void LocateDatabase(const LocationInputs& inputs, SharedValues& values, std::ostream* errors)
{
    const std::string programFolder = withTrailingSlash(inputs.programFolder);
    values.WorkstationId = inputs.machineName + "\\" + inputs.userName;
    values.TempFolder = inputs.home.empty() ? programFolder : cacheFolder(inputs);
    values.SiteCode.clear();
    values.DatabaseFolder = programFolder;

    std::string original;
    if (!readDsn(programFolder + "TOLM.DSN", original, errors ? *errors : std::cerr))
        return;
    // Searched without case on an upper-cased copy of the same length; the
    // folder is cut from the original, whose case a Linux path keeps.
    const std::string upper = values::upperAscii(original);
    if (upper.front() == '\'')
        return;
    // Each value is taken without the blanks and tabs around it on its
    // line, as a DSN file written by hand holds them ("SITE= C",
    // "DBQ= /data/shop/..."); an empty value stays empty, whatever the next
    // line holds.
    const std::size_t site = upper.find("SITE=");
    if (site != std::string::npos)
        values.SiteCode = lineValue(upper, site + 5).substr(0, 1);
    std::string folder;
    const std::size_t dbq = upper.find("DBQ=");
    if (dbq != std::string::npos) {
        const std::size_t file = upper.find("TOLM.MDB", dbq + 4);
        if (file == std::string::npos)
            return;  // no database file after DBQ=: the program folder
        folder = lineValue(original, dbq + 4, file);
    }
    if (values.SiteCode == "C" && !folder.empty())
        values.DatabaseFolder = folder;
}

bool CreateTempFile(const SharedValues& values)
{
    // By the bytes of the path: the folder may be the program's, whose name
    // need not be UTF-8.
    const std::string path = values.TempFolder + "TOLM.TXT";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        ui::UserMessages::current().show(failures::withDetail(QStringLiteral("無法建立暫存檔，請確認暫存資料夾可以寫入！"),
                                                              QString::fromStdString(path) + QStringLiteral("：") + reason),
                                         ui::MessageIcon::Critical,
                                         QStringLiteral("建立暫存檔錯誤"));
        return false;
    }
    ::close(fd);
    return true;
}

std::string BuildConnectionString(const std::string& databaseFolder, const std::string& password)
{
    // A folder or password holding ";" (or a quote, or blanks at an end)
    // is quoted, so that the connection's reader takes it back whole.
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source="
           + db::ConnectionString::quoteValue(databaseFolder + "TOLM.mdb")
           + ";Jet OLEDB:Database Password=" + db::ConnectionString::quoteValue(password);
}

}  // namespace kelvora::startup
