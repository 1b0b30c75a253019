#include "startup/database_location.h"

#include "platform/db/connection_string.h"
#include "platform/failures/failure_texts.h"
#include "platform/ui/user_messages.h"
#include "platform/values/value_text.h"
#include "startup/shared_values.h"

#include <QDir>
#include <QFile>

namespace kelvora::startup {
namespace {

// The whole text of TOLM.DSN; false when it is missing, unreadable or empty.
bool readDsn(const std::string& path, std::string& text)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    text = bytes.toStdString();
    if (text.starts_with("\xEF\xBB\xBF"))
        text.erase(0, 3);
    return !text.empty();
}

// The user's cache folder, created when missing (a failure is ignored: the
// folder is still the one chosen).
std::string cacheFolder(const LocationInputs& inputs)
{
    std::string folder = !inputs.cacheHome.empty() ? inputs.cacheHome : inputs.home + "/.cache";
    folder = withTrailingSlash(folder);
    QDir().mkpath(QString::fromStdString(folder));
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

void LocateDatabase(const LocationInputs& inputs, SharedValues& values)
{
    const std::string programFolder = withTrailingSlash(inputs.programFolder);
    values.WorkstationId = inputs.machineName + "\\" + inputs.userName;
    values.TempFolder = inputs.home.empty() ? programFolder : cacheFolder(inputs);
    values.SiteCode.clear();
    values.DatabaseFolder = programFolder;

    std::string original;
    if (!readDsn(programFolder + "TOLM.DSN", original))
        return;
    // Searched without case on an upper-cased copy of the same length; the
    // folder is cut from the original, whose case a Linux path keeps.
    const std::string upper = values::upperAscii(original);
    if (upper.front() == '\'')
        return;
    const std::size_t site = upper.find("SITE=");
    if (site != std::string::npos)
        values.SiteCode = upper.substr(site + 5, 1);
    std::string folder;
    const std::size_t dbq = upper.find("DBQ=");
    if (dbq != std::string::npos) {
        const std::size_t file = upper.find("TOLM.MDB", dbq + 4);
        if (file == std::string::npos)
            return;  // no database file after DBQ=: the program folder
        folder = original.substr(dbq + 4, file - dbq - 4);
    }
    if (values.SiteCode == "C" && !folder.empty())
        values.DatabaseFolder = folder;
}

bool CreateTempFile(const SharedValues& values)
{
    const QString path = QString::fromStdString(values.TempFolder + "TOLM.TXT");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ui::UserMessages::current().show(failures::withDetail(QStringLiteral("無法建立暫存檔，請確認暫存資料夾可以寫入！"),
                                                              path + QStringLiteral("：") + file.errorString()),
                                         ui::MessageIcon::Critical,
                                         QStringLiteral("建立暫存檔錯誤"));
        return false;
    }
    file.close();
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
