#pragma once
// SQL terms that accept a row whose group columns hold one of the signed-on
// employee's group codes.
#include <array>
#include <string>
#include <string_view>

namespace kelvora::startup {

// condition followed, for every non-empty code of shared().EmployeeGroups in
// column order, by twenty terms, one per group column GROUP, GROUP1 ..
// GROUP19: " or " + table + ".[GROUP] = '" + code + "' " (" or [GROUP] = '"
// ... when table is empty). Codes enter with their single quotes doubled.
// `table` is the object the caller's statement selects from (the callers
// pass "EMPLOYEE"). Returns condition unchanged when every code is empty.
std::string BuildGroupFilter(std::string condition, std::string_view table);

// The same with the codes given (tests, and callers that hold their own).
std::string BuildGroupFilter(std::string condition, std::string_view table,
                             const std::array<std::string, 20>& groups);

}  // namespace kelvora::startup
