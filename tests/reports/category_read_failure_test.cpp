// The layouts with category amounts when their category read fails: the
// run goes on with empty cells for the rows that could not be read, and one
// message under 印表錯誤 tells the user before the preview or the print
// dialog opens.
#include "reports/cost_list_by_category/with_cost_price.h"
#include "reports/cost_list_by_category/without_cost_price.h"
#include "reports/customer_summary_by_category/customer_summary_by_category.h"
#include "reports/frame/cost_report.h"
#include "report_layouts_fixture.h"
#include "support/failing_category_source.h"
#include "support/when_modal_opens.h"

#include <QApplication>
#include <QPrintDialog>
#include "platform/report/preview_window.h"
#include <QTimer>

#include <functional>
#include <map>

namespace kelvora::reports::layouts {
namespace {

// Closes the first modal window of type T that opens.
template <class T>
void closeWhenModalOpens(bool& opened)
{
    test::whenModalOpens<T>([&opened](T& w) {
        opened = true;
        w.reject();
    });
}

class CategoryReadFailureTest : public LayoutFixture {
protected:
    void SetUp() override
    {
        LayoutFixture::SetUp();
        order({.po = "W1", .cust = "C1"});
        payable("W1", "印 前", "100");
        order({.po = "W2", .cust = "C2"});
        payable("W2", "印 前", "40");
        order({.po = "W3", .cust = "C2"});
        payable("W3", "印 前", "2");
        // Whether a modal window was open when each message showed.
        messages.onShow = [this](const ui::RecordedMessages::Message&) {
            modalAtMessage.push_back(QApplication::activeModalWidget() != nullptr);
        };
    }

    // The output run of `choice` up to the layout `make` builds, shown the way
    // the registry shows it; `beforeLayout` runs between the check and the
    // layout (another workstation changing the database).
    template <class Make>
    void output(const char* layout, int choice, query::ReportMode mode, Make make,
                const std::function<void()>& beforeLayout = {})
    {
        screen.s.reportChoice = choice;
        query::criteria().OutputMode = mode == query::ReportMode::Preview ? query::Output::Preview
                                                                          : query::Output::Print;
        auto& registry = query::OutputRegistry::instance();
        registry.clear();
        registry.registerReport(layout, [this, make, beforeLayout](query::ReportMode m, QWidget* parent) {
            if (beforeLayout) beforeLayout();
            auto layout = make();
            // A closed preview gives its pages back: keep what the test reads.
            if (m == query::ReportMode::Preview) {
                const report::PageModel& pages = layout->run();
                for (const char* name : {"txt印前", "txt印前_S", "txtCUST"})
                    shown[name] = pages.texts(QString::fromUtf8(name)).join(QLatin1Char('|')).toStdString();
            }
            present(*layout, m, parent);
            report = std::move(layout);
        });
        report.reset();
        shown.clear();
        modalAtMessage.clear();
        query::OutputRun().runSelectedReport(screen);
    }

    // The texts of the previewed pages, by control name.
    std::string all(const char* name) const
    {
        const auto found = shown.find(name);
        return found == shown.end() ? std::string("(not previewed)") : found->second;
    }

    std::vector<bool> modalAtMessage;
    std::map<std::string, std::string> shown;
};

// A table or column gone is the database's fault, not a row's: the message
// names none.
TEST_F(CategoryReadFailureTest, AGoneTableOrColumnIsToldBeforeThePreviewAndEveryRowPrintsWithoutCategoryAmounts)
{
    struct Case {
        const char* layout;
        int choice;
        bool noCostPrice;
        bool splitByCategory;
        std::function<std::unique_ptr<report::Report>()> make;
        const char* rows;   // "3 張工單", "2 位客戶"
    };
    const Case cases[] = {
        {"rptKelvora3", query::choice::CostList2, true, false, makeRptKelvora3, "3 張工單"},
        {"rptKelvora3_1", query::choice::CostList2, false, false, makeRptKelvora3_1, "3 張工單"},
        {"rptKelvora6", query::choice::Summary, false, true, makeRptKelvora6, "2 位客戶"},
    };
    struct Breakage {
        const char* what;
        const char* breaks;
        const char* mends;
        const char* named;   // in the message
    };
    const Breakage breakages[] = {
        {"table", "alter table VENDERAC rename to VENDERAC_OLD", "alter table VENDERAC_OLD rename to VENDERAC",
         "VENDERAC"},
        {"column", "alter table VENDERAC rename column KIND to KIND_OLD",
         "alter table VENDERAC rename column KIND_OLD to KIND", "KIND"},
    };
    for (const Breakage& b : breakages) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.layout) + ", " + b.what);
            screen.s.noCostPrice = c.noCostPrice;
            screen.s.splitByCategory = c.splitByCategory;
            bool previewOpened = false;
            closeWhenModalOpens<report::PreviewWindow>(previewOpened);
            output(c.layout, c.choice, query::ReportMode::Preview, c.make,
                   [this, &b] { db.exec(b.breaks); });
            db.exec(b.mends);

            ASSERT_EQ(messages.messages.size(), 1u);
            const QString text = messages.messages[0].text;
            EXPECT_TRUE(text.startsWith(q("有 ") + q(c.rows) + q("的分項成本無法讀取"))) << text.toStdString();
            EXPECT_TRUE(text.contains(q("\n")) && text.contains(q(b.named))) << text.toStdString();
            EXPECT_FALSE(text.contains(q("工單：")) || text.contains(q("客戶："))) << text.toStdString();
            EXPECT_EQ(messages.messages[0].icon, ui::MessageIcon::Critical);
            EXPECT_EQ(messages.messages[0].title, q("印表錯誤"));
            EXPECT_EQ(modalAtMessage, std::vector<bool>{false});
            EXPECT_TRUE(previewOpened);
            ASSERT_TRUE(shown.count("txt印前"));
            EXPECT_EQ(all("txt印前").find_first_not_of('|'), std::string::npos) << all("txt印前");
            EXPECT_EQ(all("txt印前_S"), "0");
            messages.messages.clear();
        }
    }
}

TEST_F(CategoryReadFailureTest, OneRowThatCannotBeReadIsToldBeforeThePrintDialogAndTheOthersPrint)
{
    const test::ScopedFailingCategoryReads failing({"W2"});
    bool dialogOpened = false;
    closeWhenModalOpens<QPrintDialog>(dialogOpened);
    screen.s.noCostPrice = true;
    output("rptKelvora3", query::choice::CostList2, query::ReportMode::Print, makeRptKelvora3);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, q("有 1 張工單的分項成本無法讀取，其分項金額空白！\n資料庫作業失敗，請通知系統管理員！\n"
                                             "工單：W2\nambiguous column name: KIND"));
    EXPECT_EQ(messages.messages[0].title, q("印表錯誤"));
    EXPECT_EQ(modalAtMessage, std::vector<bool>{false});
    EXPECT_TRUE(dialogOpened);

    // Laid out as the preview would, the other rows keep their amounts.
    messages.messages.clear();
    screen.s.noCostPrice = true;
    closeWhenModalOpens<report::PreviewWindow>(dialogOpened);
    output("rptKelvora3", query::choice::CostList2, query::ReportMode::Preview, makeRptKelvora3);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(all("txt印前"), "100||2");
    EXPECT_EQ(all("txt印前_S"), "102");
}

TEST_F(CategoryReadFailureTest, ACustomerThatCannotBeReadIsCountedAsACustomer)
{
    const test::ScopedFailingCategoryReads failing({"C1"});
    bool opened = false;
    closeWhenModalOpens<report::PreviewWindow>(opened);
    screen.s.splitByCategory = true;
    output("rptKelvora6", query::choice::Summary, query::ReportMode::Preview, makeRptKelvora6);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, q("有 1 位客戶的分項成本無法讀取，其分項金額空白！\n資料庫作業失敗，請通知系統管理員！\n"
                                             "客戶：C1\nambiguous column name: KIND"));
    EXPECT_EQ(all("txtCUST"), "C1|C2");
    EXPECT_EQ(all("txt印前"), "|42");
    EXPECT_EQ(all("txt印前_S"), "42");
}

TEST_F(CategoryReadFailureTest, AReadWithoutFailuresShowsNoMessage)
{
    bool opened = false;
    closeWhenModalOpens<report::PreviewWindow>(opened);
    screen.s.noCostPrice = true;
    output("rptKelvora3", query::choice::CostList2, query::ReportMode::Preview, makeRptKelvora3);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_TRUE(opened);
    EXPECT_EQ(all("txt印前"), "100|40|2");
}

}  // namespace
}  // namespace kelvora::reports::layouts
