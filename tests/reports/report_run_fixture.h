#pragma once
// What the report tests share: a query screen whose state the output run
// reads, and a fixture that points the shared values at a temporary
// database as the administrator of one workstation, records every message
// box, fixes the clock and keeps the report the run laid out.
#include "platform/os/clock.h"
#include "platform/report/report.h"
#include "platform/ui/user_messages.h"
#include "query/output_registry.h"
#include "query/output_run.h"
#include "query/query_criteria.h"
#include "startup/shared_values.h"
#include "support/fake_screen.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

#include <memory>

namespace kelvora::reports {

inline constexpr const char* kStation = "PC1\\ann";

using test::FakeScreen;

class ReportRunFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        startup::resetShared();
        query::resetCriteria();
        auto& sv = startup::shared();
        sv.ConnectionString = db.connectionString();
        sv.WorkstationId = kStation;
        sv.CurrentUserName = sv.AdminUserName = "admin";
        sv.CostRightsLoaded = true;
        sv.ProfitPercentOption = "1";
    }
    void TearDown() override
    {
        query::OutputRegistry::instance().clear();
        startup::resetShared();
        query::resetCriteria();
    }

    kelvora::test::TempDatabase db;
    ui::ScopedRecordedMessages messages;
    os::ScopedFixedClock clock{QDate(2024, 12, 14)};
    FakeScreen screen;
    std::unique_ptr<report::Report> report;
};

}  // namespace kelvora::reports
