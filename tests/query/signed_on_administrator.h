#pragma once
// The start of the query-screen tests' set-up: the criteria and the shared
// values as at a fresh start, with the administrator signed on.
#include "query/query_criteria.h"
#include "startup/shared_values.h"

namespace kelvora::query::testing {

// Empties the criteria and the shared values, then signs on "admin" as the
// administrator with the cost rights loaded. Returns the shared values for
// the rest of the set-up.
inline startup::SharedValues& signOnAdministrator()
{
    resetCriteria();
    startup::resetShared();
    startup::SharedValues& sv = startup::shared();
    sv.CurrentUserName = sv.AdminUserName = "admin";
    sv.CostRightsLoaded = true;
    return sv;
}

}  // namespace kelvora::query::testing
