#pragma once
// A fixture for the picker tests: a temporary database the pickers read
// through the shared connection string, the grid colours of start-up, a
// message recorder, and helpers that read the grid back.
#include "platform/ui/user_messages.h"
#include "query/query_criteria.h"
#include "query/signed_on_administrator.h"
#include "startup/shared_values.h"
#include "support/temp_database.h"

#include <QStringList>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace kelvora::query::testing {

class PickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& sv = signOnAdministrator();
        sv.ConnectionString = db_.connectionString();
        sv.setPickerGridColours();
    }
    void TearDown() override
    {
        resetCriteria();
        startup::resetShared();
    }

    // The texts of one grid column, top to bottom.
    static QStringList column(const QTableWidget* grid, int c = 0)
    {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        return out;
    }
    static QStringList captions(const QTableWidget* grid)
    {
        QStringList out;
        for (int c = 0; c < grid->columnCount(); ++c)
            out << grid->horizontalHeaderItem(c)->text();
        return out;
    }
    static bool rowEmpty(std::size_t from = 0)
    {
        for (std::size_t i = from; i < exchange().PickerRow.size(); ++i)
            if (!exchange().PickerRow[i].empty()) return false;
        return true;
    }

    test::TempDatabase db_;
    ui::ScopedRecordedMessages messages_;
};

}  // namespace kelvora::query::testing
