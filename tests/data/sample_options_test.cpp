// The generator's command line.
#include "sample_options.h"

#include <gtest/gtest.h>

namespace kelvora::sample {
namespace {

TEST(SampleOptions, ReadsEveryOption)
{
    // Every option is given at once, each with a value other than its default, so a field that is
    // read wrongly shows up.
    const auto parsed = parseSampleOptions({"--out", "x.mdb", "--force", "--today", "2024-02-29", "--seed", "42",
                                            "--orders", "100000", "--host", "PC01", "--user", "mary",
                                            "--excel-dir", "/tmp/", "--data-dir", "/d"},
                                           "/default");
    ASSERT_TRUE(std::holds_alternative<SampleOptions>(parsed));
    const auto& o = std::get<SampleOptions>(parsed);
    EXPECT_EQ(o.outPath, "x.mdb");
    EXPECT_TRUE(o.force);
    // The date comes back as the year minus 1911 in three digits, then the month and the day, so
    // the leap day 2024-02-29 reads 1130229.
    EXPECT_EQ(rocDate(o.today), "1130229");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.orders, 100000);
    EXPECT_EQ(o.host, "PC01");
    EXPECT_EQ(o.user, "mary");
    EXPECT_EQ(o.excelFolder, "/tmp/");
    EXPECT_EQ(o.dataDir, "/d");
}

TEST(SampleOptions, DefaultsAndRefusals)
{
    // Only the output path is required. The second argument is the data folder used when no
    // --data-dir is given.
    const auto parsed = parseSampleOptions({"--out", "x.mdb"}, "/default");
    ASSERT_TRUE(std::holds_alternative<SampleOptions>(parsed));
    const auto& o = std::get<SampleOptions>(parsed);
    EXPECT_FALSE(o.force);
    EXPECT_EQ(o.orders, 600);
    EXPECT_EQ(o.dataDir, "/default");
    // Leaving out --user still gives a user name that is not empty.
    EXPECT_FALSE(o.user.empty());

    // Each list must be refused: no --out, --out without a value, 29 February of a year that is
    // not leap, 1900-01-01, a one-digit month, order counts of 0, 300001 and 12a, a negative seed,
    // an empty user and an unknown option.
    const std::vector<std::vector<std::string>> refused = {
        {},
        {"--out"},
        {"--out", "x", "--today", "2023-02-29"},
        {"--out", "x", "--today", "1900-01-01"},
        {"--out", "x", "--today", "2024-1-01"},
        {"--out", "x", "--orders", "0"},
        {"--out", "x", "--orders", "300001"},
        {"--out", "x", "--orders", "12a"},
        {"--out", "x", "--seed", "-1"},
        {"--out", "x", "--user", ""},
        {"--out", "x", "--colour"},
    };
    for (const auto& args : refused) {
        std::string joined;
        for (const auto& a : args)
            joined += a + " ";
        // The joined arguments are printed with a failure, so it shows which case was let through.
        EXPECT_TRUE(std::holds_alternative<OptionsError>(parseSampleOptions(args, "/d"))) << joined;
    }
    // --help alone, even without --out, gives HelpRequested rather than an error.
    EXPECT_TRUE(std::holds_alternative<HelpRequested>(parseSampleOptions({"--help"}, "/d")));
}

TEST(CivilDate, RocTextsAndDayNumbers)
{
    EXPECT_EQ(rocDate(CivilDate{2024, 12, 14}), "1131214");
    // A year short of three digits after subtracting 1911 keeps its leading zero: 1921 gives 010.
    EXPECT_EQ(rocDate(CivilDate{1921, 1, 5}), "0100105");
    // Day numbers count days from 1970-01-01, so adding one steps a date forward: 2024-02-28 plus
    // one is the leap day, and plus two is 1 March.
    const long day = dayNumber(CivilDate{2024, 2, 28});
    EXPECT_EQ(rocDate(day + 1), "1130229");
    EXPECT_EQ(rocDate(day + 2), "1130301");
    EXPECT_EQ(dayNumber(CivilDate{1970, 1, 1}), 0);
}

} // namespace
} // namespace kelvora::sample
