// The main window: first activation, panels by report choice, the profit
// switches, rights, the dialog and picker exchange, the output buttons and
// the ways it closes.
#include "platform/db/connection.h"
#include "platform/os/clock.h"
#include "platform/os/launcher.h"
#include "platform/ui/twips.h"
#include "platform/ui/user_messages.h"
#include "query/main_window.h"
#include "query/main_window_seams.h"
#include "query/query_criteria.h"
#include "query/signed_on_administrator.h"
#include "query/termination_signals.h"
#include "startup/shared_values.h"
#include "support/temp_database.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

namespace kelvora::query {
namespace {

// The workstation id contains a backslash and a single quote, so the SYSUSER1 record has to
// survive quoting; SetUp also adds a row with this id under another FUNC, which must be left
// alone.
constexpr const char* Workstation = "PC1\\o'brien";
constexpr const char* Title = "Kelvora";

// Stands in for the report run: it records the output mode read from the shared criteria at run
// time and a copy of the screen state, and it can call back during the run to test clicks that
// arrive mid-run.
class FakeRunner : public OutputRunner {
public:
    void runSelectedReport(QueryScreen& screen) override
    {
        modes.push_back(criteria().OutputMode);
        lastState = screen.state();
        if (during) during();
    }
    std::vector<Output> modes;
    ScreenState lastState;
    std::function<void()> during;
};

// Each open call records the own-only flag and the filter as the window left them in the exchange
// before the hook runs, because the window clears PickerOwnOnly again once the picker returns.
class FakeDialogs : public DialogFactory {
public:
    void openWorkOrderRange(QWidget*) override { if (range) range(); }
    void openGrossProfit(QWidget*) override { if (profit) profit(); }
    void openCustomerPicker(QWidget*) override
    {
        ownOnlyWhileOpen = exchange().PickerOwnOnly;
        filterSeen = exchange().PickerFilter;
        if (pick) pick();
    }
    void openSalespersonPicker(QWidget*) override
    {
        filterSeen = exchange().PickerFilter;
        if (pick) pick();
    }
    std::function<void()> range, profit, pick;
    bool ownOnlyWhileOpen = false;
    std::string filterSeen;
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& sv = testing::signOnAdministrator();
        // The PHRASE rows include one item that is not 類別 and IDs out of order with padded text;
        // the two SYSUSER1 rows belong to other programs or IDs, and allRows counts them.
        db_.exec("insert into PHRASE (KIND, ITEM, ID, [DESC]) values "
                 "('Q-工單類別', '類別', '02', ' 卡片 '), ('Q-工單類別', '類別', '01', '彩盒'), "
                 "('Q-工單類別', '其它', '03', '不要'), ('Q-工單類別', '類別', '10', '書冊');"
                 "insert into SYSUSER1 (ID, FUNC, LPID) values ('PC2', 'Kelvora', 1), "
                 "('PC1\\o''brien', 'Other', 2);");
        sv.ConnectionString = db_.connectionString();
        sv.WorkstationId = Workstation;
        sv.ProgramTitle = Title;
        // This handle is what the launcher check gets asked about; the first test reads it back as
        // lastHandle.
        sv.LauncherWindow = 4321;
        setOutputRunner(&runner_);
        setDialogFactory(&dialogs_);
    }
    void TearDown() override
    {
        setOutputRunner(nullptr);
        setDialogFactory(nullptr);
        // Shared values live for the whole process, so resetting them keeps one test's rights and
        // connection out of the next.
        startup::resetShared();
    }

    std::unique_ptr<MainWindow> makeWindow()
    {
        auto w = std::make_unique<MainWindow>();
        // The program end is captured rather than carried out: each element records whether the
        // end was immediate (true) or came through the normal unload (false).
        w->setProgramEnd([this](bool atOnce) { ends_.push_back(atOnce); });
        return w;
    }
    // Our own row: (count, LPID).
    std::pair<int, double> ownRow() const
    {
        db::Connection c(db_.connectionString());
        db::Recordset rs = c.query("select LPID from SYSUSER1 where ID = ? and FUNC = ?",
                                   {Workstation, Title});
        // LPID is read only when the row exists; otherwise 0.0 is returned alongside the count 0.
        return {rs.recordCount(), rs.recordCount() ? rs.number("LPID") : 0.0};
    }
    int allRows() const
    {
        db::Connection c(db_.connectionString());
        return c.query("select * from SYSUSER1").recordCount();
    }
    static QStringList items(const QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out;
    }

    test::TempDatabase db_;
    // With the date fixed at 2024-12-14, the defaults are the first and last day of that month as
    // 1131201 and 1131231, and the year range 109 to 113 runs four years back from the current
    // year.
    os::ScopedFixedClock clock_{QDate(2024, 12, 14)};
    // The fake launcher starts alive and counts how often the window asks it.
    os::ScopedFakeLauncher launcher_{true};
    ui::ScopedRecordedMessages messages_;
    FakeRunner runner_;
    FakeDialogs dialogs_;
    std::vector<bool> ends_;
};

TEST_F(MainWindowTest, FirstActivationRecordsAndSetsTheDefaults)
{
    auto w = makeWindow();
    const auto& c = w->controls();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("成本分析一覽表"));
    EXPECT_EQ(c.txt日期_起->text(), QString());
    // Building the window writes nothing and sets no defaults; only the first activation does.
    EXPECT_EQ(ownRow().first, 0);

    w->activate();
    const int launcherChecks = launcher_.calls;
    EXPECT_EQ(launcherChecks, 1);
    EXPECT_DOUBLE_EQ(launcher_.lastHandle, 4321);
    // The record's LPID is the current process handle, which also goes into MainWindowHandle.
    EXPECT_EQ(ownRow(), std::make_pair(1, os::currentProcessHandle()));
    EXPECT_EQ(startup::shared().MainWindowHandle, os::currentProcessHandle());
    // Three rows: the two from SetUp plus this program's own record.
    EXPECT_EQ(allRows(), 3);
    EXPECT_TRUE(c.sopt查詢條件[1]->isChecked());
    EXPECT_EQ(criteria().ReportChoice, choice::CostList1);
    EXPECT_EQ(c.txt日期_起->text(), QStringLiteral("1131201"));
    EXPECT_EQ(c.txt日期_末->text(), QStringLiteral("1131231"));
    EXPECT_EQ(c.txt年度_起->text(), QStringLiteral("109"));
    EXPECT_EQ(c.txt年度_末->text(), QStringLiteral("113"));
    EXPECT_EQ(c.txt產品編號[1]->text(), QStringLiteral("zzzzzzzzzzzzzzz"));
    EXPECT_EQ(c.txt單號_起->text(), QString());
    EXPECT_EQ(c.txt單號_末->text(), QStringLiteral("zzzzzzzzzz"));
    EXPECT_TRUE(c.lne單號->isHidden());
    EXPECT_EQ(c.txt百分比[0]->text(), QString());
    // Only 類別 items are listed, with an empty item first, sorted by ID (01, 02, 10) and with their
    // DESC trimmed; the 其它 item is left out.
    EXPECT_EQ(items(c.cbo種類), (QStringList{"", "彩盒", "卡片", "書冊"}));
    EXPECT_EQ(c.lbl日期->text(), QStringLiteral("工單日期:"));
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(messages_.messages.empty());
    EXPECT_TRUE(ends_.empty());

    // A later activation keeps what the user typed and writes nothing.
    c.txt日期_起->setText(QStringLiteral("1130101"));
    w->activate();
    EXPECT_EQ(c.txt日期_起->text(), QStringLiteral("1130101"));
    // The launcher call count is unchanged, which shows the second activation asked nothing and
    // wrote nothing.
    EXPECT_EQ(launcher_.calls, launcherChecks);
    EXPECT_EQ(ownRow().first, 1);
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(MainWindowTest, LauncherGoneEndsAtOnceWithNoRecordAndNoMessage)
{
    // With the launcher gone, activation ends at once (true) before writing a record, showing a
    // message or setting defaults.
    launcher_.setAlive(false);
    auto w = makeWindow();
    w->activate();
    EXPECT_EQ(ends_, std::vector<bool>{true});
    EXPECT_EQ(ownRow().first, 0);
    EXPECT_EQ(allRows(), 2);
    EXPECT_TRUE(messages_.messages.empty());
    EXPECT_EQ(w->controls().txt日期_起->text(), QString());   // no defaults either
    // No unload processing afterwards.
    w->close();
    EXPECT_EQ(ends_, std::vector<bool>{true});
    EXPECT_EQ(allRows(), 2);
}

TEST_F(MainWindowTest, LauncherEndingDuringTheFirstActivationIsTestedOnce)
{
    // Alive at the first question, gone at any later one: one answer must
    // decide both the record and the end.
    class EndsAfterOneAnswer : public os::LauncherCheck {
    public:
        // The first call answers alive and every later call answers gone, so a second question
        // during activation would end the program.
        bool exists(double) const override { return calls++ == 0; }
        mutable int calls = 0;
    } launcher;
    os::installLauncherCheck(&launcher);
    auto w = makeWindow();
    w->activate();
    // The fixture's launcher is put back before the local one goes out of scope.
    os::installLauncherCheck(&launcher_);
    // One call means the window asked once and used that single answer both to write the record
    // and to carry on.
    EXPECT_EQ(launcher.calls, 1);
    EXPECT_EQ(ownRow().first, 1);
    EXPECT_TRUE(ends_.empty());
    EXPECT_EQ(w->controls().txt日期_起->text(), QStringLiteral("1131201"));
}

TEST_F(MainWindowTest, CategoryListFailureShowsItsMessage)
{
    // This database has SYSUSER1 but no PHRASE table, so the record is written and only the
    // category query fails.
    auto bare = test::TempDatabase::withSchema(
        "create table SYSUSER1 (ID text, FUNC text, LPID real);");
    startup::shared().ConnectionString = bare.connectionString();
    auto w = makeWindow();
    w->activate();
    ASSERT_EQ(messages_.messages.size(), 1u);
    EXPECT_EQ(messages_.messages[0].title, QStringLiteral("取得所有類別資料錯誤"));
    EXPECT_EQ(messages_.messages[0].icon, ui::MessageIcon::Critical);
    EXPECT_FALSE(messages_.messages[0].text.contains(QLatin1String(test::TempDatabase::password())));
    EXPECT_EQ(items(w->controls().cbo種類), QStringList{""});
    // The activation went on: the window is usable and the defaults are set.
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(w->controls().txt日期_末->text(), QStringLiteral("1131231"));
}

TEST_F(MainWindowTest, CategoryBoxKeepsTheEmptyItemWhenTheDatabaseCannotBeOpened)
{
    // Here the connection itself fails, not just the query; the box still keeps its single empty
    // item, and it stays selected.
    startup::shared().ConnectionString =
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + db_.folder() + "/missing.mdb";
    auto w = makeWindow();
    w->activate();
    ASSERT_FALSE(messages_.messages.empty());
    EXPECT_EQ(messages_.messages.back().title, QStringLiteral("取得所有類別資料錯誤"));
    EXPECT_EQ(items(w->controls().cbo種類), QStringList{""});
    EXPECT_EQ(w->controls().cbo種類->currentText(), QString());
}

// The date options stand 60 twips above their panel's top, with their
// button and caption inside the panel, on the line of "資料來源:".
TEST_F(MainWindowTest, DateOptionsStandAboveTheirPanelUncut)
{
    auto w = makeWindow();
    w->activate();
    const auto& c = w->controls();
    const double dpi = ui::screenDpi();
    const QRect panel = c.pic資料來源->rect();
    const QLabel* caption = nullptr;
    for (const QLabel* l : c.pic資料來源->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("資料來源:")) caption = l;
    ASSERT_NE(caption, nullptr);
    // Left positions in twips for each option; both share a top of -60, which places them above
    // the panel.
    const struct { QRadioButton* option; int left; } places[] = {{c.opt選擇[0], 2340}, {c.opt選擇[1], 1140}};
    for (const auto& p : places) {
        SCOPED_TRACE(p.option->objectName().toStdString());
        EXPECT_EQ(p.option->pos(), ui::twipsToPixels(QPoint(p.left, -60), dpi));
        QStyleOptionButton opt;
        opt.initFrom(p.option);
        opt.text = p.option->text();
        // The indicator and the focus rectangle, moved into panel coordinates, must both lie
        // inside the panel, or part of the option would be clipped.
        for (QStyle::SubElement part : {QStyle::SE_RadioButtonIndicator, QStyle::SE_RadioButtonFocusRect}) {
            const QRect drawn = p.option->style()->subElementRect(part, &opt, p.option)
                                    .translated(p.option->pos());
            EXPECT_TRUE(panel.contains(drawn)) << part;
        }
        // Centres within one pixel of each other keep the options on the caption's line.
        EXPECT_LE(std::abs(p.option->geometry().center().y() - caption->geometry().center().y()), 1);
    }
}

// What each panel's own visible setting is after a report choice.
struct Panels {
    bool pic3, pic4, pic1, pic明細1, pic資料來源, 只印已完工, pic2, pic5, 印分項成本, excel,
        印備註不印發票依業務, 不印成本單價, 負數正數;
};

// Three pairs of boxes are required to show and hide together, so Panels stores one flag for each
// pair.
Panels panelsOf(const MainWindow::Controls& c)
{
    auto shown = [](const QWidget* w) { return !w->isHidden(); };
    EXPECT_EQ(shown(c.chk印備註), shown(c.chk不印發票));
    EXPECT_EQ(shown(c.chk印備註), shown(c.chk依業務跳頁));
    EXPECT_EQ(shown(c.chk只印負數), shown(c.chk只印正數));
    return {shown(c.pic3), shown(c.pic4), shown(c.pic1), shown(c.pic明細1), shown(c.pic資料來源),
            shown(c.chk只印已完工), shown(c.pic2), shown(c.pic5), shown(c.chk印分項成本),
            c.ssc轉Excel檔->isEnabled(), shown(c.chk印備註), shown(c.chk不印成本單價),
            shown(c.chk只印負數)};
}

// Compares field by field so EXPECT_EQ can compare two Panels values; operator<< below prints them
// when a check fails.
bool operator==(const Panels& a, const Panels& b)
{
    return a.pic3 == b.pic3 && a.pic4 == b.pic4 && a.pic1 == b.pic1 && a.pic明細1 == b.pic明細1
        && a.pic資料來源 == b.pic資料來源 && a.只印已完工 == b.只印已完工 && a.pic2 == b.pic2
        && a.pic5 == b.pic5 && a.印分項成本 == b.印分項成本 && a.excel == b.excel
        && a.印備註不印發票依業務 == b.印備註不印發票依業務 && a.不印成本單價 == b.不印成本單價
        && a.負數正數 == b.負數正數;
}

std::ostream& operator<<(std::ostream& os, const Panels& p)
{
    // Prints the thirteen flags as a run of 0 and 1 digits in field order.
    return os << p.pic3 << p.pic4 << p.pic1 << p.pic明細1 << p.pic資料來源 << p.只印已完工 << p.pic2
              << p.pic5 << p.印分項成本 << p.excel << p.印備註不印發票依業務 << p.不印成本單價
              << p.負數正數;
}

TEST_F(MainWindowTest, PanelsByReportChoiceAndDateSetting)
{
    struct Setting { const char* completion; const char* delivery; const char* dateCaption; const char* yearCaption; };
    const Setting settings[] = {
        {"", "", "工單日期:", "工單年度:"},
        {"1", "", "完工日期:", "完工年度:"},
        {"", "1", "送貨日期:", "送貨年度:"},
        {"1", "1", "完工日期:", "完工年度:"},   // the captions name FDATE, the column used
    };
    // Choices in an order that goes back to 1, 2, 4, 5 after 0 and 3.
    const int order[] = {0, 1, 3, 2, 4, 5, 3, 1};
    for (const Setting& s : settings) {
        startup::shared().UseCompletionDate = s.completion;
        startup::shared().UseDeliveryDate = s.delivery;
        // Either setting being non-empty counts as a date setting; when both are "1", completion
        // decides the captions.
        const bool dateSetting = *s.completion || *s.delivery;
        auto w = makeWindow();
        const auto& c = w->controls();
        w->activate();
        EXPECT_EQ(c.lbl日期->text(), QString::fromUtf8(s.dateCaption));
        EXPECT_EQ(c.lbl年度->text(), QString::fromUtf8(s.yearCaption));
        // chk選項 opens the options panel pic明細, which must stay open through every choice below.
        c.chk選項->click();
        EXPECT_FALSE(c.pic明細->isHidden());
        for (int i : order) {
            w->reportChoiceClicked(i);
            // Choice 0 shows the year boxes instead of the dates, and choices 0 and 3 hide the
            // detail panels. For example, i = 3 with no date setting gives pic資料來源 hidden, 只印已完工
            // shown, 印分項成本 shown and Excel disabled.
            const bool dates = i != 0, details = i != 0 && i != 3;
            // With a date setting the date option and 只印已完工 never show; without
            // one, 只印已完工 shows again for choice 3 (its forced 工單日).
            const Panels expected{dates, !dates, details, details,
                                  !dateSetting && i != 3,
                                  !dateSetting && i != 0,
                                  i != 5, i != 5, i == 3, i == 1 || i == 2 || i == 4,
                                  i == 1, i == 2, i != 5};
            EXPECT_EQ(panelsOf(c), expected) << "choice " << i << " completion '" << s.completion
                                             << "' delivery '" << s.delivery << "'";
            EXPECT_FALSE(c.pic明細->isHidden()) << i;
            EXPECT_EQ(criteria().ReportChoice, i);
        }
        if (!dateSetting) {
            // Choice 3 forced 工單日.
            w->dateOptionClicked(0);
            w->reportChoiceClicked(3);
            EXPECT_TRUE(c.opt選擇[1]->isChecked());
            EXPECT_EQ(c.lbl日期->text(), QStringLiteral("工單日期:"));
        }
    }
}

TEST_F(MainWindowTest, DateOptionHidesOnlyCompleted)
{
    auto w = makeWindow();
    const auto& c = w->controls();
    w->activate();
    c.chk只印已完工->setChecked(true);
    c.opt選擇[0]->click();
    EXPECT_TRUE(c.chk只印已完工->isHidden());
    // Hiding 只印已完工 also clears its tick, so a hidden box cannot filter the run.
    EXPECT_FALSE(c.chk只印已完工->isChecked());
    c.opt選擇[1]->click();
    EXPECT_FALSE(c.chk只印已完工->isHidden());
    // For the yearly choice the date option changes the captions only.
    c.sopt查詢條件[0]->click();
    c.opt選擇[0]->click();
    EXPECT_TRUE(c.chk只印已完工->isHidden());
}

// Both captions name the column of the date option in force after any
// sequence of report-choice and date-option clicks (neither date setting
// on): "結" clicks 結案日, "工" 工單日, a digit that report choice.
TEST_F(MainWindowTest, CaptionsNameTheDateOptionInForce)
{
    struct Case { const char* clicks; bool closingDate; };
    const Case cases[] = {
        {"", false},
        {"結", true},
        {"結0", true},
        {"結0工1", false},     // the date caption once stayed 結案日期
        {"0結30", false},      // choice 3 forces 工單日; the year caption once stayed 結案年度
        {"0結1", true},
        {"結3", false},
        {"結31結", true},
        {"1結5工0", false},
        {"0工結2", true},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.clicks);
        auto w = makeWindow();
        const auto& c = w->controls();
        w->activate();
        const QString clicks = QString::fromUtf8(cs.clicks);
        for (const QChar click : clicks) {
            if (click == QChar(u'結')) c.opt選擇[0]->click();
            else if (click == QChar(u'工')) c.opt選擇[1]->click();
            else c.sopt查詢條件[static_cast<std::size_t>(click.digitValue())]->click();
        }
        // The state the run will read is the reference, and both captions must agree with it. In
        // "0結30", for example, choice 3 forces 工單日, so returning to choice 0 leaves closingDate
        // false.
        const ScreenState st = w->state();
        ASSERT_EQ(st.closingDate, cs.closingDate);   // what the run will use
        EXPECT_EQ(c.lbl日期->text(), cs.closingDate ? QStringLiteral("結案日期:") : QStringLiteral("工單日期:"));
        EXPECT_EQ(c.lbl年度->text(), cs.closingDate ? QStringLiteral("結案年度:") : QStringLiteral("工單年度:"));
        // Sized to the caption it shows.
        EXPECT_EQ(c.lbl日期->size(), c.lbl日期->sizeHint());
    }
}

TEST_F(MainWindowTest, ProfitSwitches)
{
    auto w = makeWindow();
    const auto& c = w->controls();
    w->activate();
    // Each click on chk毛利金額 swaps the profit caption between the amount and the percentage
    // wording.
    c.chk毛利金額->click();
    EXPECT_EQ(c.lbl毛利->text(), QStringLiteral("毛利金額:"));
    c.chk毛利金額->click();
    EXPECT_EQ(c.lbl毛利->text(), QStringLiteral("毛  利  ％:"));

    // 只印正數 fills the range 0 to 999999. 只印負數 unticks it and fills -999999 to 0. Unticking 只印負數
    // empties both boxes.
    c.chk只印正數->click();
    EXPECT_EQ(c.txt百分比[0]->text(), QStringLiteral("0"));
    EXPECT_EQ(c.txt百分比[1]->text(), QStringLiteral("999999"));
    c.chk只印負數->click();
    EXPECT_FALSE(c.chk只印正數->isChecked());
    EXPECT_EQ(c.txt百分比[0]->text(), QStringLiteral("-999999"));
    EXPECT_EQ(c.txt百分比[1]->text(), QStringLiteral("0"));
    c.chk只印負數->click();
    EXPECT_EQ(c.txt百分比[0]->text(), QString());
    EXPECT_EQ(c.txt百分比[1]->text(), QString());

    // The gross-profit dialog hands its switch back on OK only.
    dialogs_.profit = [] { exchange().DialogProfitAmount = 1; };
    // The dialog set a value but not DialogOK, so the box stays unticked.
    c.scmd毛利->click();
    EXPECT_FALSE(c.chk毛利金額->isChecked());
    dialogs_.profit = [] {
        // The dialog receives 0, which matches the unticked box, even though the previous open
        // left 1.
        EXPECT_EQ(exchange().DialogProfitAmount, 0);
        exchange().DialogProfitAmount = 1;
        exchange().DialogOK = true;
    };
    c.scmd毛利->click();
    EXPECT_TRUE(c.chk毛利金額->isChecked());
    EXPECT_EQ(c.lbl毛利->text(), QStringLiteral("毛利金額:"));
}

TEST_F(MainWindowTest, WorkOrderRangeDialogAndMarker)
{
    auto w = makeWindow();
    const auto& c = w->controls();
    w->activate();
    // Blank text counts as empty, so the range marker lne單號 stays hidden.
    c.txt單號_起->setText(QStringLiteral("  "));
    EXPECT_TRUE(c.lne單號->isHidden());
    dialogs_.range = [] {
        // The range dialog gets the work-order boxes through CustomerFilter and SalespersonFilter:
        // the blank lower bound arrives as "" and the upper as its default ten 'z'. On OK the
        // window copies both back into the boxes.
        EXPECT_EQ(criteria().CustomerFilter, "");
        EXPECT_EQ(criteria().SalespersonFilter, "zzzzzzzzzz");
        criteria().CustomerFilter = "A01";
        criteria().SalespersonFilter = "";
        exchange().DialogOK = true;
    };
    c.scmd工單單號->click();
    EXPECT_EQ(c.txt單號_起->text(), QStringLiteral("A01"));
    EXPECT_FALSE(c.lne單號->isHidden());
    c.txt單號_起->clear();
    EXPECT_TRUE(c.lne單號->isHidden());   // upper empty, lower empty
    // An upper bound other than its default brings the marker back.
    c.txt單號_末->setText(QStringLiteral("B"));
    EXPECT_FALSE(c.lne單號->isHidden());
    // Cancel leaves the boxes as they were.
    dialogs_.range = [] { criteria().CustomerFilter = "X"; };
    // Without DialogOK the changed CustomerFilter is not copied back.
    c.scmd工單單號->click();
    EXPECT_EQ(c.txt單號_末->text(), QStringLiteral("B"));
}

TEST_F(MainWindowTest, RightsOfTheSignedOnUser)
{
    // A rights string with character 9 (own records) and 20 (no Excel) set as given.
    auto rights = [](bool own, bool noExcel) {
        // Twenty '0' characters, with index 8 (character 9) and index 19 (character 20) set as
        // asked.
        std::string text(20, '0');
        text[8] = own ? '1' : '0';
        text[19] = noExcel ? '1' : '0';
        return text;
    };
    struct Row {
        const char* user; std::string rights; bool loaded;
        bool salespersonShown, ownOnlyPicker, excelRefused;
    };
    const Row rows[] = {
        {"admin", rights(false, false), true, true, false, false},
        {"admin", rights(true, true), true, true, true, false},   // administrator: own picker only
        {"clerk", rights(true, false), true, false, true, false},
        {"clerk", rights(false, true), true, true, false, true},
        {"clerk", "", false, false, true, true},                   // rights not loaded
    };
    for (const Row& r : rows) {
        auto& sv = startup::shared();
        sv.CurrentUserName = r.user;
        sv.CostRights = r.rights;
        sv.CostRightsLoaded = r.loaded;
        runner_.modes.clear();
        messages_.messages.clear();
        auto w = makeWindow();
        const auto& c = w->controls();
        w->activate();
        const std::string name = std::string(r.user) + "/" + r.rights;
        // The salesperson label, box and button show or hide together. They are hidden for a
        // non-administrator with own rights, and when rights are not loaded.
        EXPECT_EQ(!c.lbl業務員->isHidden(), r.salespersonShown) << name;
        EXPECT_EQ(!c.txt業務員->isHidden(), r.salespersonShown) << name;
        EXPECT_EQ(!c.scmd業務員->isHidden(), r.salespersonShown) << name;

        // The filter handed to the picker is trimmed: " C0 " becomes "C0". The box itself keeps
        // its spaces when nothing is picked.
        c.txt客戶代號->setText(QStringLiteral(" C0 "));
        dialogs_.pick = [] {};
        c.scmd客戶代號->click();
        EXPECT_EQ(dialogs_.ownOnlyWhileOpen, r.ownOnlyPicker) << name;
        EXPECT_EQ(dialogs_.filterSeen, "C0") << name;
        // The own-only flag is set only while the picker is open and is cleared again afterwards.
        EXPECT_FALSE(exchange().PickerOwnOnly) << name;
        EXPECT_EQ(c.txt客戶代號->text(), QStringLiteral(" C0 ")) << name;   // nothing picked

        c.ssc轉Excel檔->click();
        // A refusal shows one exclamation warning and starts no run; otherwise exactly one Excel
        // run is recorded.
        if (r.excelRefused) {
            ASSERT_EQ(messages_.messages.size(), 1u) << name;
            EXPECT_EQ(messages_.messages[0].text, QStringLiteral("您的權限不可以轉Excel！"));
            EXPECT_EQ(messages_.messages[0].title, QStringLiteral("警告"));
            EXPECT_EQ(messages_.messages[0].icon, ui::MessageIcon::Exclamation);
            EXPECT_TRUE(runner_.modes.empty()) << name;
        } else {
            EXPECT_TRUE(messages_.messages.empty()) << name;
            EXPECT_EQ(runner_.modes, std::vector<Output>{Output::Excel}) << name;
        }
    }
}

TEST_F(MainWindowTest, PickersHandBackTheChosenRow)
{
    auto w = makeWindow();
    const auto& c = w->controls();
    w->activate();
    dialogs_.pick = [] {
        exchange().PickerRow[0] = "C01";
        exchange().PickerRow[1] = " 甲公司 ";
    };
    c.scmd客戶代號->click();
    // The customer box takes column 1 of the picked row, trimmed, not the code in column 0.
    EXPECT_EQ(c.txt客戶代號->text(), QStringLiteral("甲公司"));
    dialogs_.pick = [] {
        exchange().PickerRow[0] = "E01";
        exchange().PickerRow[1] = "王一";
    };
    c.txt業務員->setText(QStringLiteral("王 "));
    c.scmd業務員->click();
    // The filter is the salesperson box's text, trimmed.
    EXPECT_EQ(dialogs_.filterSeen, "王");
    EXPECT_EQ(c.txt業務員->text(), QStringLiteral("王一"));
    // A row whose first text is blank hands back nothing.
    dialogs_.pick = [] {
        exchange().PickerRow[0] = "  ";
        exchange().PickerRow[1] = "x";
    };
    c.scmd業務員->click();
    EXPECT_EQ(c.txt業務員->text(), QStringLiteral("王一"));
}

TEST_F(MainWindowTest, OutputButtonsSetTheModeAndRunOneAtATime)
{
    auto w = makeWindow();
    const auto& c = w->controls();
    w->activate();
    c.txt客戶代號->setText(QStringLiteral("C01"));
    c.ssc列印->click();
    c.ssc預覽列印->click();
    EXPECT_EQ(runner_.modes, (std::vector<Output>{Output::Print, Output::Preview}));
    EXPECT_EQ(runner_.lastState.customer, "C01");
    EXPECT_EQ(runner_.lastState.reportChoice, choice::CostList1);
    EXPECT_EQ(runner_.lastState.dateFrom, "1131201");

    // A click that arrives while a run is under way does nothing.
    runner_.modes.clear();
    // These clicks arrive from inside runSelectedReport, while the run is under way, so the window
    // ignores both; only the outer Preview is recorded.
    runner_.during = [&] {
        c.ssc列印->click();
        c.ssc轉Excel檔->click();
    };
    c.ssc預覽列印->click();
    EXPECT_EQ(runner_.modes, std::vector<Output>{Output::Preview});
    runner_.during = nullptr;
    c.ssc列印->click();
    // Once the run has returned, a click starts a run again.
    EXPECT_EQ(runner_.modes.size(), 2u);

    // The run's year boxes, as leaving them would write them.
    c.txt年度_起->setText(QStringLiteral("9"));
    w->formatYearBoxes();
    EXPECT_EQ(c.txt年度_起->text(), QStringLiteral("009"));
}

TEST_F(MainWindowTest, BoxesFilterTheirKeysAndRewriteOnLeaving)
{
    auto w = makeWindow();
    const auto& c = w->controls();
    w->activate();
    auto leave = [](QLineEdit* box) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box, &out);
    };
    c.txt日期_起->clear();
    // Letters are dropped as they are typed, and leaving pads the date to seven digits: "990503"
    // becomes "0990503".
    QTest::keyClicks(c.txt日期_起, "99a05b03");
    EXPECT_EQ(c.txt日期_起->text(), QStringLiteral("990503"));
    leave(c.txt日期_起);
    EXPECT_EQ(c.txt日期_起->text(), QStringLiteral("0990503"));
    c.txt年度_起->clear();
    QTest::keyClicks(c.txt年度_起, "x9");
    leave(c.txt年度_起);
    EXPECT_EQ(c.txt年度_起->text(), QStringLiteral("009"));
    c.txt百分比[0]->clear();
    // The percentage box keeps a minus sign, digits and a decimal point and drops everything else.
    QTest::keyClicks(c.txt百分比[0], "-1a2.5");
    EXPECT_EQ(c.txt百分比[0]->text(), QStringLiteral("-12.5"));
    c.txt單號_起->clear();
    QTest::keyClicks(c.txt單號_起, "ab1");
    // The work-order box upper-cases letters as they are typed.
    EXPECT_EQ(c.txt單號_起->text(), QStringLiteral("AB1"));
}

// Text pasted through the clipboard ends as the same characters typed one
// by one: the box's rules first, then its limit; over a selection, a paste
// of which the rules keep nothing changes nothing. Ctrl+Z takes the paste
// back in one step, whatever the rules made of it.
TEST_F(MainWindowTest, PastingGivesWhatTypingTheSameCharactersGives)
{
    auto w = makeWindow();
    const auto& c = w->controls();
    w->activate();
    // Sends each character as a text-only press and release, the way typing does; this gives the
    // result the paste has to match.
    auto typeCharacters = [](QLineEdit* box, const QString& text) {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(box, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(box, &release);
        }
    };
    enum Where { AtTheEnd, OverAll };
    // before is the text already in the box, and where says whether the paste lands at the end or
    // replaces a full selection.
    struct Case { const char* box; QLineEdit* edit; QString before; Where where; QString pasted; QString expected; };
    // For example, the work-order box keeps ten characters, so "po-113-0001x" stops at
    // "PO-113-000"; the date box stops at seven digits, so "11312019" gives "1131201".
    const Case cases[] = {
        {"日期", c.txt日期_起, {}, AtTheEnd, QStringLiteral("113/12/01"), QStringLiteral("1131201")},
        {"日期", c.txt日期_起, {}, AtTheEnd, QStringLiteral("民國113年12月1日"), QStringLiteral("113121")},
        {"日期", c.txt日期_起, {}, AtTheEnd, QStringLiteral("11312019"), QStringLiteral("1131201")},
        {"日期", c.txt日期_起, QStringLiteral("113"), AtTheEnd, QStringLiteral("/12/01 "), QStringLiteral("1131201")},
        {"日期", c.txt日期_起, QStringLiteral("1131201"), OverAll, QStringLiteral("abc"), QStringLiteral("1131201")},
        {"日期", c.txt日期_起, QStringLiteral("1131201"), OverAll, QStringLiteral("a1b2"), QStringLiteral("12")},
        {"年度", c.txt年度_起, {}, AtTheEnd, QStringLiteral("113年度"), QStringLiteral("113")},
        {"年度", c.txt年度_起, {}, AtTheEnd, QStringLiteral("1 1 3 4"), QStringLiteral("113")},
        {"年度", c.txt年度_起, QStringLiteral("113"), OverAll, QStringLiteral("年度"), QStringLiteral("113")},
        {"年度", c.txt年度_起, QStringLiteral("113"), OverAll, QStringLiteral("x9"), QStringLiteral("9")},
        {"單號", c.txt單號_起, {}, AtTheEnd, QStringLiteral("po-113-0001x"), QStringLiteral("PO-113-000")},
        {"單號", c.txt單號_起, {}, AtTheEnd, QStringLiteral("ab\ncd"), QStringLiteral("ABCD")},
        {"單號", c.txt單號_起, QStringLiteral("A01"), OverAll, QStringLiteral("\n"), QStringLiteral("A01")},
        {"單號", c.txt單號_起, QStringLiteral("A01"), OverAll, QStringLiteral("po-9"), QStringLiteral("PO-9")},
        {"百分比", c.txt百分比[0], {}, AtTheEnd, QStringLiteral("ab-12.5cd34"), QStringLiteral("-12.534")},
        {"百分比", c.txt百分比[0], {}, AtTheEnd, QStringLiteral("12.5%"), QStringLiteral("12.5")},
        {"百分比", c.txt百分比[0], {}, AtTheEnd, QStringLiteral("１２"), QString()},  // full-width digits are none here
        {"百分比", c.txt百分比[0], QStringLiteral("12.5"), OverAll, QStringLiteral("%%"), QStringLiteral("12.5")},
        {"百分比", c.txt百分比[0], QStringLiteral("12.5"), OverAll, QStringLiteral("x-3"), QStringLiteral("-3")},
        {"客戶", c.txt客戶代號, {}, AtTheEnd, QStringLiteral("長名稱客戶一二三四五六七"), QStringLiteral("長名稱客戶一二三四五")},
        {"客戶", c.txt客戶代號, QStringLiteral("好印"), AtTheEnd, QStringLiteral("刷公司 ab\t中文字"), QStringLiteral("好印刷公司 ab中文")},
        {"客戶", c.txt客戶代號, QStringLiteral("好印刷"), OverAll, QStringLiteral("\t"), QStringLiteral("好印刷")},
        {"客戶", c.txt客戶代號, QStringLiteral("好印刷"), OverAll, QStringLiteral("新\t客戶"), QStringLiteral("新客戶")},
        // Pasted texts that begin or end as the text they replace: the
        // rules change a part in the middle only.
        {"日期", c.txt日期_起, QStringLiteral("1151201"), OverAll, QStringLiteral("113/12/05"), QStringLiteral("1131205")},
        {"日期", c.txt日期_起, QStringLiteral("1131201"), OverAll, QStringLiteral("114/12/01"), QStringLiteral("1141201")},
        {"日期", c.txt日期_起, QStringLiteral("1131201"), OverAll, QStringLiteral("x1201"), QStringLiteral("1201")},
        {"日期", c.txt日期_起, QStringLiteral("1131201"), OverAll, QStringLiteral("113/12/01"), QStringLiteral("1131201")},
        {"日期", c.txt日期_起, QStringLiteral("113"), AtTheEnd, QStringLiteral("3/12"), QStringLiteral("113312")},
        {"年度", c.txt年度_起, QStringLiteral("113"), OverAll, QStringLiteral("1x3"), QStringLiteral("13")},
        {"單號", c.txt單號_起, QStringLiteral("A01"), OverAll, QStringLiteral("a-01"), QStringLiteral("A-01")},
        {"單號", c.txt單號_起, QStringLiteral("A01"), OverAll, QStringLiteral("A\n01"), QStringLiteral("A01")},
        {"百分比", c.txt百分比[0], QStringLiteral("12.5"), OverAll, QStringLiteral("12%.5"), QStringLiteral("12.5")},
        {"百分比", c.txt百分比[0], QStringLiteral("12.5"), OverAll, QStringLiteral("1x2.5"), QStringLiteral("12.5")},
        {"客戶", c.txt客戶代號, QStringLiteral("好印刷"), OverAll, QStringLiteral("好\t印刷"), QStringLiteral("好印刷")},
        {"客戶", c.txt客戶代號, QStringLiteral("好印刷"), OverAll, QStringLiteral("好\t新印刷"), QStringLiteral("好新印刷")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.box << " " << k.pasted.toStdString());
        // Puts the box back to the same text, cursor and selection before typing and again before
        // pasting.
        auto startFrom = [&k] {
            k.edit->setText(k.before);
            if (k.where == OverAll)
                k.edit->selectAll();
            else
                k.edit->end(false);
        };
        startFrom();
        typeCharacters(k.edit, k.pasted);
        const QString typed = k.edit->text();
        // The selection left after typing is compared too, because a paste of which nothing is
        // kept over a selection must leave that text selected.
        const QString typedSelection = k.edit->selectedText();

        startFrom();
        QApplication::clipboard()->setText(k.pasted);
        QTest::keyClick(k.edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(k.edit->text().toStdString(), typed.toStdString());
        EXPECT_EQ(k.edit->text().toStdString(), k.expected.toStdString());
        EXPECT_EQ(k.edit->selectedText().toStdString(), typedSelection.toStdString());
        if (typedSelection.isEmpty()) {
            // With nothing selected, the cursor must end up after the last character.
            EXPECT_EQ(k.edit->cursorPosition(), k.expected.size());
        }

        // One step back: the text and the selection from before the paste.
        QTest::keyClick(k.edit, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(k.edit->text().toStdString(), k.before.toStdString());
        EXPECT_EQ(k.edit->selectedText().toStdString(),
                  (k.where == OverAll ? k.before : QString()).toStdString());
        // The next key typed goes where it would have gone before the paste.
        typeCharacters(k.edit, QStringLiteral("9"));
        // Typing over the restored selection replaces it with "9"; at the end, the "9" is appended
        // to the old text.
        EXPECT_EQ(k.edit->text().toStdString(), (k.where == OverAll ? QStringLiteral("9") : k.before + u'9').toStdString());
    }
}

TEST_F(MainWindowTest, EveryWayOfLeavingRemovesTheRecord)
{
    enum class Way { Escape, LeaveButton, ToolbarExit, Signal };
    // Each way of leaving must end through the normal unload (false) and delete only this
    // program's own SYSUSER1 row.
    for (Way way : {Way::Escape, Way::LeaveButton, Way::ToolbarExit, Way::Signal}) {
        ends_.clear();
        auto w = makeWindow();
        w->activate();
        ASSERT_EQ(ownRow().first, 1);
        switch (way) {
        case Way::Escape:
            QTest::keyClick(w->controls().txt品名, Qt::Key_Escape);
            break;
        case Way::LeaveButton:
            w->controls().ssc回前畫面_列印->click();
            break;
        case Way::ToolbarExit:
            w->controls().Toolbar1->actions().first()->trigger();
            break;
        case Way::Signal: {
            // This turns SIGTERM into a close of this window. Events are pumped for up to five
            // seconds until the end arrives, and then the handler is removed again.
            closeOnTerminationSignals(w.get());
            ::raise(SIGTERM);
            QElapsedTimer timer;
            timer.start();
            while (ends_.empty() && timer.elapsed() < 5000) QCoreApplication::processEvents();
            closeOnTerminationSignals(nullptr);
            break;
        }
        }
        EXPECT_EQ(ends_, std::vector<bool>{false}) << static_cast<int>(way);
        EXPECT_EQ(ownRow().first, 0) << static_cast<int>(way);
        EXPECT_EQ(allRows(), 2) << static_cast<int>(way);   // other programs' rows stay
        EXPECT_TRUE(messages_.messages.empty());
    }
}

TEST_F(MainWindowTest, OtherToolbarKeysDoNothing)
{
    auto w = makeWindow();
    w->activate();
    // A toolbar key other than exit must neither end the program nor remove its record.
    w->toolbarButtonClicked(QStringLiteral("print"));
    EXPECT_TRUE(ends_.empty());
    EXPECT_EQ(ownRow().first, 1);
}

}  // namespace
}  // namespace kelvora::query

namespace kelvora::query {
namespace {

// A picture of the window with its defaults and the options panel open, in
// the build folder, to compare with the form's layout.
TEST_F(MainWindowTest, GrabsToAPicture)
{
    auto w = makeWindow();
    w->activate();
    w->controls().chk選項->click();
    w->show();
    const QImage image = w->grab().toImage();
    EXPECT_EQ(image.size(), w->size());
    // KELVORA_BINARY_DIR comes from the build; the saved pictures are only written, and the test
    // does not compare them with anything.
    EXPECT_TRUE(image.save(QStringLiteral(KELVORA_BINARY_DIR "/main_window.png")));
    w->reportChoiceClicked(choice::Turnover);
    EXPECT_TRUE(w->grab().save(QStringLiteral(KELVORA_BINARY_DIR "/main_window_choice0.png")));
}

}  // namespace
}  // namespace kelvora::query

namespace kelvora::query {
namespace {

// Shown for real: the window's own activation runs the first activation,
// and Enter moves to the next control.
TEST_F(MainWindowTest, ShownWindowActivatesAndEnterMovesOn)
{
    // activate() is not called here; the window's own activation when shown must run it.
    auto w = makeWindow();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTRY_COMPARE(w->controls().txt日期_末->text(), QStringLiteral("1131231"));
    EXPECT_EQ(ownRow().first, 1);
    QTRY_VERIFY(w->controls().txt日期_起->hasFocus());
    QTest::keyClick(w->controls().txt日期_起, Qt::Key_Return);
    QTRY_VERIFY(w->controls().txt日期_末->hasFocus());
    w->controls().ssc列印->setFocus();
    // Enter on a button moves focus to the next control instead of pressing the button.
    QTest::keyClick(w->controls().ssc列印, Qt::Key_Return);
    QTRY_VERIFY(!w->controls().ssc列印->hasFocus());
    EXPECT_TRUE(runner_.modes.empty());   // Enter never presses the button
}

}  // namespace
}  // namespace kelvora::query
