#pragma once
// How the output run turns the main window's state into the shared query
// criteria and print switches. Texts are stored trimmed; empty upper bounds
// get their defaults.
#include "query/query_criteria.h"
#include "query/screen_state.h"

namespace kelvora::query {

// The values the run writes before it reads the database: the filters,
// bounds and print switches, then the period of the report choice (choice 0:
// the years and YearDateOption; choices 1-5: the dates and DateRangeOption).
// Values of the other choice's period keep their earlier value.
void writeCriteria(const ScreenState& screen, QueryCriteria& criteria);

// The values the run writes while it builds its check statement:
// ProfitAsAmount (choices 1, 2, 4, only when a profit bound is given) and
// OnlyCompleted (choices 1, 2, 4, 5). Otherwise both keep their value.
void writeCheckCriteria(const ScreenState& screen, QueryCriteria& criteria);

// The year box text after leaving it: a number written with "000" ("9" ->
// "009"), any other text as it is.
std::string formatYearText(const std::string& text);

}  // namespace kelvora::query
