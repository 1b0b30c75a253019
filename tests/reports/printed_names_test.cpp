// The names of the cost list with vendors as printed: a PDF of the page
// model read back word by word. A name that fits its box at the least
// condensing prints whole, a longer one its beginning and "…", and no two
// neighbours' words come closer than the gap between neighbours.
#include "cost_list_fixture.h"

#include "platform/report/page_painter.h"
#include "support/printed_words.h"

#include <QTemporaryDir>

namespace kelvora::reports::fixture {
namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

class PrintedNames : public CostListFixture {
protected:
    void SetUp() override
    {
        CostListFixture::SetUp();
        order("W1", "S1", 1000, "800");
        db.exec("update PWORK set KIND = '急件單' where PO = 'W1'");
        payable("W1", "V1", "台灣聯合", 100);
        payable("W1", "V2", "台灣聯合紙", 200, "'1130110'");
        payable("W1", "V3", "六個字的廠商", 300);
        payable("W1", "V4", "永豐餘紙業行", 400);
        payable("W1", "V5", "永豐餘紙", 500);
    }
};

TEST_F(PrintedNames, VendorNamesOfFiveCharactersAndKindsOfThreePrintWholeSixEndInAnEllipsis)
{
    const std::map<QString, QString> inCell = {
        {u8("台灣聯合"), u8("台灣聯合")},         {u8("台灣聯合紙"), u8("台灣聯合紙")},
        {u8("六個字的廠商"), u8("六個字的…")}, {u8("永豐餘紙業行"), u8("永豐餘紙…")},
        {u8("永豐餘紙"), u8("永豐餘紙")},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (bool bySalesperson : {true, false}) {
        SCOPED_TRACE(bySalesperson ? "rptKelvora" : "rptKelvora2");
        report.reset();
        const report::PageModel& model = runList(bySalesperson);
        const QString path = dir.filePath(bySalesperson ? "rptKelvora.pdf" : "rptKelvora2.pdf");
        report::writePdf(model, path);
        const report::Page& page = model.page(0);
        const auto words = test::placeWords(page, test::pdfPageWords(path, 1));
        for (const std::string& fault : test::printFaults(words)) ADD_FAILURE() << fault;

        const report::TextItem* kind = page.findText(u"txtKIND");
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(test::shownText(words, kind).toStdString(), "急件單");
        int cells = 0, totals = 0;
        for (const report::TextItem* name : page.findTexts(u"txtSVENDER")) {
            SCOPED_TRACE(name->text().toStdString());
            const QString shown = test::shownText(words, name);
            if (name->box.width == 720) {   // a work order's vendor cell
                ++cells;
                ASSERT_TRUE(inCell.count(name->text()));
                EXPECT_EQ(shown.toStdString(), inCell.at(name->text()).toStdString());
            } else {   // the 900-twip cells of the vendor totals hold all of them
                ++totals;
                EXPECT_EQ(shown.toStdString(), name->text().toStdString());
            }
        }
        EXPECT_EQ(cells, 5);
        EXPECT_EQ(totals, 5);
    }
}

}  // namespace
}  // namespace kelvora::reports::fixture
