#pragma once
// Whether a vendor payable is confirmed, from its confirmation date PDATE:
// confirmed once the date holds text other than blanks. A null date is not
// confirmed, the same as an empty one. The printed vendor list and the
// workbook's vendor columns both decide with this one rule.
#include "platform/db/value.h"

namespace kelvora::query {

bool isPayableConfirmed(const db::Value& pdate);

}  // namespace kelvora::query
