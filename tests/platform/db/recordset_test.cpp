/*
 * Tests Recordset and Value on rows built in memory, with no database: cursor moves, field lookup
 * by name or index, the errors raised with no current row or an unknown field, and the text and
 * number forms of values.
 */
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"

#include <gtest/gtest.h>

using namespace kelvora::db;

namespace {

Recordset twoRows()
{
    return Recordset({"PO", "SUM", "客戶簡稱"},
                     {{Value("A1"), Value(10.0), Value("甲")}, {Value("A2"), Value(), Value("乙")}});
}

}  // namespace

TEST(Recordset, CursorMovesAndFieldsByNameWithoutCase)
{
    Recordset rs = twoRows();
    EXPECT_EQ(rs.recordCount(), 2);
    EXPECT_FALSE(rs.eof());
    EXPECT_FALSE(rs.bof());
    EXPECT_EQ(rs.text("po"), "A1");
    // A bracketed name matches as if it had no brackets, and lookup ignores case.
    EXPECT_EQ(rs.text("[SUM]"), "10");
    EXPECT_EQ(rs.text("客戶簡稱"), "甲");
    EXPECT_EQ(rs.fieldIndex("Sum"), 1);
    EXPECT_EQ(rs.fieldIndex("nope"), -1);
    rs.moveNext();
    EXPECT_TRUE(rs.field(1).isNull());
    // at(row, column) reads any row while the cursor stays on the second.
    EXPECT_EQ(rs.at(0, 0), Value("A1"));  // look-ahead/back without moving
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    // Moving again past eof raises DbError.
    EXPECT_THROW(rs.moveNext(), DbError);
    rs.moveFirst();
    EXPECT_EQ(rs.text("PO"), "A1");
    rs.moveLast();
    EXPECT_EQ(rs.text("PO"), "A2");
    rs.moveTo(0);
    EXPECT_EQ(rs.text("PO"), "A1");
    EXPECT_THROW(rs.moveTo(2), DbError);
}

TEST(Recordset, ReadingWithoutCurrentRowOrUnknownFieldThrows)
{
    Recordset empty({"PO"}, {});
    EXPECT_TRUE(empty.eof());
    EXPECT_TRUE(empty.bof());
    EXPECT_THROW(empty.field("PO"), DbError);
    EXPECT_THROW(empty.text("PO"), DbError);

    Recordset rs = twoRows();
    EXPECT_THROW(rs.field("NOPE"), DbError);
    EXPECT_THROW(rs.field(3), DbError);
    EXPECT_THROW(rs.at(2, 0), DbError);
    rs.moveNext();
    rs.moveNext();
    EXPECT_THROW(rs.field("PO"), DbError);
}

TEST(Value, TextAndNumberForms)
{
    EXPECT_EQ(Value().toText(), "");
    EXPECT_EQ(Value(1.0).toText(), "1");
    EXPECT_EQ(Value(-0.0).toText(), "0");
    EXPECT_EQ(Value(1234567.25).toText(), "1234567.25");
    // 0.1 + 0.2 is not exactly 0.3 as a double, yet its text is 0.3.
    EXPECT_EQ(Value(0.1 + 0.2).toText(), "0.3");
    EXPECT_EQ(Value("12abc").toNumber(), 12);
    EXPECT_EQ(Value().toNumber(), 0);
    // number() and text() demand that kind of value and throw logic_error otherwise, while
    // toNumber and toText convert, null giving 0 or empty text.
    EXPECT_THROW(Value().number(), std::logic_error);
    EXPECT_THROW(Value(1).text(), std::logic_error);
    EXPECT_NE(Value(), Value(""));  // null is not empty text
    EXPECT_NE(Value(), Value(0));
}
