// The rights helpers, including the state "rights not loaded".
#include "startup/shared_values.h"

#include <gtest/gtest.h>

using kelvora::startup::SharedValues;

// Checks the three rights helpers against the user names, the rights text and its load state. A 1
// at character 9 limits a non-administrator to own records and limits the customer picker for
// anyone. A 1 at character 20 forbids Excel export to non-administrators. Unloaded rights limit
// everyone except the administrator, and an empty name is never the administrator.
TEST(SharedValues, RightsByUserFlagsAndLoadState)
{
    const std::string own = "000000001";                 // character 9
    const std::string noExcel = "00000000000000000001";  // character 20
    struct Case {
        const char* name;
        const char* user;
        const char* admin;
        std::string rights;
        bool loaded;
        bool ownOnly, pickerOwnOnly, mayExport;
    };
    // The administrator's rights are nine characters plus eleven, which puts a 1 at characters 9
    // and 20. Only the picker is limited, since neither flag restricts the administrator's own
    // records or export.
    const Case cases[] = {
        {"user without flags", "ann", "boss", "", true, false, false, true},
        {"user own records", "ann", "boss", own, true, true, true, true},
        {"user no export", "ann", "boss", noExcel, true, false, false, false},
        {"admin with both flags", "boss", "boss", own + "00000000001", true, false, true, true},
        {"user, rights not loaded", "ann", "boss", "", false, true, true, false},
        {"admin, rights not loaded", "boss", "boss", "", false, false, false, true},
        {"short rights string", "ann", "boss", "1", true, false, false, true},
        // An empty name is never the administrator, not even beside an empty "-AD=".
        {"both names empty, rights not loaded", "", "", "", false, true, true, false},
        {"both names empty, own records", "", "", own, true, true, true, true},
        {"empty user, named admin", "", "boss", "", false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SharedValues values;
        values.AdminUserName = c.admin;
        values.CurrentUserName = c.user;
        values.CostRights = c.rights;
        values.CostRightsLoaded = c.loaded;
        EXPECT_EQ(values.ownRecordsOnly(), c.ownOnly);
        EXPECT_EQ(values.customerPickerOwnOnly(), c.pickerOwnOnly);
        EXPECT_EQ(values.mayExportExcel(), c.mayExport);
    }
}

TEST(SharedValues, ResetPutsEverythingBack)
{
    // shared() hands back the same object on each call, as this write followed by a later read
    // shows.
    kelvora::startup::shared().CompanyName = "x";
    kelvora::startup::shared().LauncherWindow = 5;
    // resetShared brings every field back to its initial value, which the start-up tests rely on
    // between cases.
    kelvora::startup::resetShared();
    EXPECT_EQ(kelvora::startup::shared().CompanyName, "");
    EXPECT_EQ(kelvora::startup::shared().LauncherWindow, 0);
}
