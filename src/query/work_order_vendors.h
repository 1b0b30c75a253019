#pragma once
// The vendor payables of one work order, as the printed vendor list and the
// workbook's vendor columns both read them: every payable row of the work
// order except those with an empty vendor code and a zero amount, in
// vendor-code order. The work-order number is the one parameter.

namespace kelvora::query {

inline constexpr const char* kWorkOrderVendorsStatement =
    "select *  from [Kelvora1] where PO = ? and ( VENDER <> '' or [SUM] <> 0) order by PO, VENDER";

}  // namespace kelvora::query
