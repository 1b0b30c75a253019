/*
 * Holds the output-mode texts and the program's single criteria record and dialog exchange, each a
 * function-local static created on first use.
 */
#include "query/query_criteria.h"

namespace kelvora::query {

const char* outputModeText(Output mode)
{
    switch (mode) {
    case Output::Print: return "列印";
    case Output::Preview: return "預覽列印";
    case Output::Excel: return "轉Excel";
    }
    // This line is reached only for a value outside the three enumerators.
    return "";
}

namespace {
QueryCriteria& criteriaInstance()
{
    static QueryCriteria instance;
    return instance;
}
DialogExchange& exchangeInstance()
{
    static DialogExchange instance;
    return instance;
}
}  // namespace

QueryCriteria& criteria() { return criteriaInstance(); }
DialogExchange& exchange() { return exchangeInstance(); }

void resetCriteria()
{
    // Default values are assigned in place, so references returned earlier by criteria() and
    // exchange() stay valid.
    criteriaInstance() = QueryCriteria{};
    exchangeInstance() = DialogExchange{};
}

}  // namespace kelvora::query
