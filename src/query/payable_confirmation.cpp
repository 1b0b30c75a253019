/*
 * A null PDATE is unconfirmed; otherwise it is confirmed when text remains after trimming blanks.
 */
#include "query/payable_confirmation.h"

#include "platform/values/value_text.h"

namespace kelvora::query {

bool isPayableConfirmed(const db::Value& pdate)
{
    if (pdate.isNull()) return false;
    return !values::trimBlanks(pdate.toText()).empty();
}

}  // namespace kelvora::query
