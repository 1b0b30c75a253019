#pragma once
// Writes the sample print-shop database: the suite's schema and saved
// queries from the data folder, then deterministic rows for the options.
#include "sample_options.h"

#include <string>

namespace kelvora::sample {

struct SampleSummary {
    long customers = 0;
    long orders = 0;
    long payables = 0;
    std::string workstationId;   // host\user, the key of that workstation's rows
    std::string adminUser;       // the user name that signs on as administrator
    std::string adminEmployeeId; // that user's EMPLOYEE.ID
};

// Writes options.outPath. An existing file is refused unless options.force;
// the file is written beside it under another name first and only replaces
// it once complete, so a failure never leaves a half-written database.
// Throws std::runtime_error with a message for the user.
SampleSummary writeSampleDatabase(const SampleOptions& options);

} // namespace kelvora::sample
