#pragma once
// Options of the sample-data generator, read from its command line.
#include "civil_date.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace kelvora::sample {

struct SampleOptions {
    std::string outPath;          // --out FILE
    bool force = false;           // --force: replace an existing file
    CivilDate today;              // --today YYYY-MM-DD: the day counted as today
    std::uint64_t seed = 1;       // --seed N
    long orders = 600;            // --orders N
    std::string host;             // --host NAME: computer of the workstation that runs the program
    std::string user;             // --user NAME: its logon user, the sample's administrator
    std::string excelFolder;      // --excel-dir DIR: that workstation's workbook folder
    std::string dataDir;          // --data-dir DIR: where schema.sql and views.sql are
};

// The most work orders the numbering allows (four-digit sequence per month
// over the three years).
inline constexpr long kMaxOrders = 300000;

struct OptionsError {
    std::string message;
};

struct HelpRequested {};

using ParsedOptions = std::variant<SampleOptions, OptionsError, HelpRequested>;

// args without the program name. Defaults: today is the local date, host and
// user are this machine's, data dir is defaultDataDir.
ParsedOptions parseSampleOptions(const std::vector<std::string>& args, const std::string& defaultDataDir);

std::string sampleUsage();

} // namespace kelvora::sample
