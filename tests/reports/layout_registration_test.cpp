// The layouts of choices 2 to 5 are reachable from the output run by their
// layout names once the program has registered its report outputs.
#include "query/output_registry.h"
#include "reports/register_reports.h"

#include <gtest/gtest.h>

namespace kelvora::reports {
namespace {

TEST(LayoutRegistrationTest, EveryLayoutOfChoicesTwoToFiveIsRegistered)
{
    auto& registry = query::OutputRegistry::instance();
    registry.clear();
    registerReportOutputs();
    for (const char* name : {"rptKelvora3", "rptKelvora3_1", "rptKelvora6", "rptKelvora13", "rptKelvora11",
                             "rptKelvora12"})
        EXPECT_TRUE(registry.hasReport(name)) << name;
    registry.clear();
}

}  // namespace
}  // namespace kelvora::reports
