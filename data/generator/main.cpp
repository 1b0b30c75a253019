// kelvora_sample: writes a sample print-shop database for the cost analysis.
#include "sample_database.h"
#include "sample_options.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#ifndef KELVORA_SAMPLE_DATA_DIR
// Names the folder that holds schema.sql and views.sql, unless the build defines another one; it
// is handed to parseSampleOptions.
#define KELVORA_SAMPLE_DATA_DIR "data"
#endif

int main(int argc, char** argv)
{
    using namespace kelvora::sample;
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The parse yields exactly one of three things: help (exit 0), an error (exit 2, with the
    // usage text) or options to write with.
    const ParsedOptions parsed = parseSampleOptions(args, KELVORA_SAMPLE_DATA_DIR);
    if (std::holds_alternative<HelpRequested>(parsed)) {
        std::fputs(sampleUsage().c_str(), stdout);
        return 0;
    }
    if (const auto* error = std::get_if<OptionsError>(&parsed)) {
        std::fprintf(stderr, "kelvora_sample: %s\n%s", error->message.c_str(), sampleUsage().c_str());
        return 2;
    }
    const SampleOptions& options = std::get<SampleOptions>(parsed);
    try {
        // Any exception from writing is printed and gives exit code 1. That includes the refusal
        // to replace an existing file without --force.
        const SampleSummary summary = writeSampleDatabase(options);
        std::printf("kelvora_sample: wrote %s (today %s): %ld work orders, %ld payables, %ld customers\n"
                    "  workstation %s, administrator %s, employee %s\n",
                    options.outPath.c_str(), rocDate(options.today).c_str(), summary.orders, summary.payables,
                    summary.customers, summary.workstationId.c_str(), summary.adminUser.c_str(),
                    summary.adminEmployeeId.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelvora_sample: %s\n", e.what());
        return 1;
    }
    return 0;
}
