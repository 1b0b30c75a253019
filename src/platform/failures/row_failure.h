#pragma once
// A failure caused by one row of the data (a work order whose text is too
// long for a cell, whose payables cannot be read ...): the error itself,
// kept whole, and the row it happened at, so that the user reads which work
// order (or customer) to look at and, where known, which field.
//
//   failures::atRow({failures::RowKind::WorkOrder, po}, [&] {
//       failures::inField("DESC", [&] { writeTextCell(sheet, "C7", desc); });
//   });
//
// failureText() tells it as the error's own text with the row on the line
// after its sentence:
//   有一格的文字超過Excel一格可存放的 32767 個字，無法轉檔！
//   工單：W07，欄位：DESC
//   文字長度：40000 個字
#include <QString>

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

namespace kelvora::failures {

enum class RowKind { WorkOrder, Customer };

struct FailedRow {
    RowKind kind = RowKind::WorkOrder;
    std::string key;     // the work-order number or customer code as stored (any bytes)
    std::string field;   // the field, empty when not known
};

class RowFailure : public std::runtime_error {
public:
    // `cause` must hold an exception.
    RowFailure(FailedRow row, std::exception_ptr cause);

    const FailedRow& row() const { return row_; }
    const std::exception_ptr& cause() const { return cause_; }
    // The technical text of the cause (its what()).
    std::string causeDescription() const;

private:
    FailedRow row_;
    std::exception_ptr cause_;
};

// "工單：W07，欄位：DESC", "客戶：C01": the row as the detail line names it.
// A code that would read like another stands between 「」 as it is stored,
// blanks and all: one with a blank at either end, "工單：「W07 」", and one
// holding bytes that are not UTF-8 (or control characters), followed by
// its bytes in hex, "工單：「W��」(57 A4 FD)".
QString rowLine(const FailedRow& row);
// The code part of it: "W07", "「W07 」", "「W��」(57 A4 FD)", "（空白）".
QString codeAsRead(const std::string& stored);

// The failure's text: the cause's sentence, the row's line, then the
// cause's detail; a failure of the whole database (failure_texts.h,
// isDatabaseWide) is told by its cause alone, with no row line.
QString failureText(const RowFailure& failure);

// Runs `action`; an error inside it is thrown on as a RowFailure at `row`.
// A RowFailure from inside keeps its field and takes the row's kind and key
// when it has no key yet (one raised by inField).
template <class Action>
decltype(auto) atRow(const FailedRow& row, Action&& action);

// Runs `action`; an error inside it is thrown on as a RowFailure naming the
// field, whose row the surrounding atRow gives.
template <class Action>
decltype(auto) inField(const std::string& field, Action&& action);

// ---- implementation ----

namespace detail {
// The RowFailure to throw for the exception being handled.
RowFailure rowFailureAt(const FailedRow& row);
}  // namespace detail

template <class Action>
decltype(auto) atRow(const FailedRow& row, Action&& action)
{
    try {
        return std::forward<Action>(action)();
    } catch (...) {
        throw detail::rowFailureAt(row);
    }
}

template <class Action>
decltype(auto) inField(const std::string& field, Action&& action)
{
    return atRow(FailedRow{RowKind::WorkOrder, {}, field}, std::forward<Action>(action));
}

}  // namespace kelvora::failures
