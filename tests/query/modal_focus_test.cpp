// The main window shown for real, each modal window opened from it as a
// user opens it and closed as a user closes it (Esc, OK, Enter in a
// picker; the program's own preview by Esc, its export dialog by 回前畫面 or
// its close box); then keys go to whichever window and control the system gives
// them, and the test asserts where they landed. Also: a click whose press
// came before the window's activation, and picks longer than the boxes'
// typing limit.
#include "excel/excel_outputs.h"
#include "platform/os/clock.h"
#include "platform/os/launcher.h"
#include "platform/report/preview_window.h"
#include "platform/ui/key_filters.h"
#include "platform/ui/user_messages.h"
#include "query/customer_picker.h"
#include "query/dialog_factory_impl.h"
#include "query/main_window.h"
#include "query/main_window_seams.h"
#include "query/modal_dialog_driver.h"
#include "query/output_registry.h"
#include "query/output_run.h"
#include "query/query_criteria.h"
#include "query/salesperson_picker.h"
#include "query/signed_on_administrator.h"
#include "reports/register_reports.h"
#include "startup/shared_values.h"
#include "support/temp_database.h"

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace kelvora::query {
namespace {

using testing::whenModal;
using testing::whenModalReady;
using Controls = MainWindow::Controls;

const QString LongName = QStringLiteral("長名稱客戶一二三四五六七");       // 12 characters
const QString LongSalesperson = QStringLiteral("歐陽業務員一二三四五六七");  // 12 characters

// The window the system has focused; under a window manager on a busy
// machine the focus can pass through no window for a moment, so it is
// waited for, at most five seconds.
QWindow* keyWindow()
{
    (void)QTest::qWaitFor([] { return QGuiApplication::focusWindow() != nullptr; }, 5000);
    return QGuiApplication::focusWindow();
}

// Keys as typed: to the window the system has focused, and there to its
// focus control. Fails when no window has the focus.
void typeKeys(const char* keys)
{
    for (const char* k = keys; *k; ++k) {
        QWindow* target = keyWindow();
        ASSERT_NE(target, nullptr) << "no window takes the keys";
        QTest::keyClick(target, *k);
    }
}

void pressKey(Qt::Key key)
{
    QWindow* target = keyWindow();
    ASSERT_NE(target, nullptr) << "no window takes the keys";
    QTest::keyClick(target, key);
}

// Lets events run until `done` holds, at most five seconds.
bool waitUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 500 && !done(); ++i) {
        QApplication::processEvents();
        QTest::qWait(10);
    }
    return done();
}

#define WAIT_UNTIL(condition) ASSERT_TRUE(waitUntil([&] { return static_cast<bool>(condition); })) << #condition

void settle()
{
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QTest::qWait(5);
    }
}

class ModalFocusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& sv = testing::signOnAdministrator();
        db_.exec("insert into PHRASE (KIND, ITEM, ID, [DESC]) values ('Q-工單類別', '類別', '01', '彩盒');"
                 "insert into EMPLOYEE (ID, NAME, ODATE) values ('E1', '王小明', ''), "
                 "('E2', '" + LongSalesperson.toStdString() + "', '');"
                 "insert into CUST (ID, SNAME, NAME, EMPNO, 停用) values "
                 "('C01', '甲公司', '甲印刷', 'E1', '0'), "
                 "('C02', '" + LongName.toStdString() + "', '長名稱', 'E1', '0');"
                 // One work order of this month, so that the outputs open.
                 "insert into COMPANY (COMPANY) values ('Kelvora Print');"
                 "insert into PWORK (PO, KIND, ODATE, CUST, EMPNO, [DESC], CODE, QTY, PRICE, AMT1, COST, FDATE, "
                 "送貨日期, 結案日期, 發票號碼) values ('A01', '一般', '1131205', 'C01', 'E1', 'Card', 'P1', 1, 2, "
                 "1000, 0, '1131205', '1131205', '1131205', 'INV-1');");
        sv.ConnectionString = db_.connectionString();
        sv.WorkstationId = "PC1";
        sv.ProgramTitle = "Kelvora";
        sv.LauncherWindow = 4321;
        sv.setPickerGridColours();
        setDialogFactory(&programDialogs());
        // The program's own outputs: the preview window and the export dialog.
        OutputRegistry::instance().clear();
        reports::registerReportOutputs();
        excel::registerExcelOutputs();
        setOutputRunner(&runner_);
    }
    void TearDown() override
    {
        while (QWidget* open = QApplication::activeModalWidget())
            open->close();
        window_.reset();
        setDialogFactory(nullptr);
        setOutputRunner(nullptr);
        OutputRegistry::instance().clear();
        resetCriteria();
        startup::resetShared();
    }

    // The main window, shown and through its first activation.
    MainWindow& shownWindow()
    {
        window_ = std::make_unique<MainWindow>();
        window_->setProgramEnd([](bool) {});
        // As start-up shows it: without a window manager nothing else
        // would activate it.
        window_->show();
        window_->raise();
        window_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        EXPECT_FALSE(window_->firstActivationPending());
        settle();
        return *window_;
    }

    // Waits until the main window is active again after a modal window.
    // The main window back in front once a modal window closed: active and
    // focused, and still so a moment later, since a window manager can hand
    // the focus round once more after the modal window is gone.
    void waitForMainWindow()
    {
        const auto inFront = [&] {
            return QApplication::activeWindow() == window_.get()
                && QGuiApplication::focusWindow() == window_->windowHandle();
        };
        int steady = 0;
        for (int i = 0; i < 500 && steady < 20; ++i) {
            QApplication::processEvents();
            QTest::qWait(10);
            steady = inFront() ? steady + 1 : 0;
        }
        ASSERT_TRUE(inFront()) << "the main window is not in front again";
    }

    std::map<QLineEdit*, QString> boxTexts() const
    {
        std::map<QLineEdit*, QString> texts;
        for (QLineEdit* box : window_->findChildren<QLineEdit*>())
            texts[box] = box->text();
        return texts;
    }

    test::TempDatabase db_;
    os::ScopedFixedClock clock_{QDate(2024, 12, 14)};
    os::ScopedFakeLauncher launcher_{true};
    OutputRun runner_;
    std::unique_ptr<MainWindow> window_;
};

// A modal window is ready for the user once it has the focus and, for a
// picker, once its list is loaded.
bool ready(QDialog* d)
{
    if (QGuiApplication::focusWindow() != d->windowHandle() || !d->isEnabled())
        return false;
    auto* picker = qobject_cast<GridPicker*>(d);
    return !picker || !picker->loadPending();
}

// When the modal window that the next click opens is ready, `close` runs
// in its loop; the window's object name (the preview has none: "preview")
// is kept in `seen`.
void whenReady(void (*close)(QDialog*), QString* seen = nullptr)
{
    whenModalReady<QDialog>(ready, [close, seen](QDialog* d) {
        if (seen)
            *seen = qobject_cast<report::PreviewWindow*>(d) ? QStringLiteral("preview") : d->objectName();
        close(d);
    });
}

// Closing actions, run inside the modal window's own loop.
void waitForPickerLoad(QDialog* d)
{
    auto* picker = qobject_cast<GridPicker*>(d);
    ASSERT_NE(picker, nullptr) << d->objectName().toStdString();
    ASSERT_FALSE(picker->loadPending());
}

void pickerEnter(QDialog* d)
{
    waitForPickerLoad(d);
    pressKey(Qt::Key_Down);   // the second row
    pressKey(Qt::Key_Return);
}

void pickerEsc(QDialog* d)
{
    waitForPickerLoad(d);
    pressKey(Qt::Key_Escape);
}

void waitForFocus(QDialog* d)
{
    WAIT_UNTIL(QGuiApplication::focusWindow() == d->windowHandle());
}

void clickButton(QDialog* d, const char* name)
{
    waitForFocus(d);
    auto* button = d->findChild<QPushButton*>(QString::fromUtf8(name));
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

void okButton(QDialog* d) { clickButton(d, "scmd確定"); }
void cancelButton(QDialog* d) { clickButton(d, "scmd取消"); }
// The export dialog has no key handling: 回前畫面 closes it.
void leaveButton(QDialog* d) { clickButton(d, "scmd離開"); }
// What the window manager's close box sends.
void closeBox(QDialog* d)
{
    waitForFocus(d);
    d->close();
}

// Types a lower bound, Enter to the upper box, Enter there confirms.
void rangeByEnter(QDialog* d)
{
    waitForFocus(d);
    typeKeys("a1");
    pressKey(Qt::Key_Return);
    WAIT_UNTIL(QApplication::focusWidget() && QApplication::focusWidget()->objectName() == QStringLiteral("txt單號_末"));
    pressKey(Qt::Key_Return);
}

void enterKey(QDialog* d)
{
    waitForFocus(d);
    pressKey(Qt::Key_Return);
}

void escKey(QDialog* d)
{
    waitForFocus(d);
    pressKey(Qt::Key_Escape);
}

// One row per focus rule: where the focus is after each modal window.
TEST_F(ModalFocusTest, FocusAfterEachModalWindow)
{
    using Pick = QWidget* (*)(const Controls&);
    struct Rule {
        const char* name;
        Pick before;               // where the user is before opening it
        std::function<void(MainWindow&)> prepare;
        Pick opener;               // the button the user clicks
        const char* modal;         // the modal window's object name
        void (*close)(QDialog*);
        Pick expected;             // where the keys must land
        bool typedIntoBox;         // the expected control is a box the keys fill
    };
    const auto none = [](MainWindow&) {};
    const Rule rules[] = {
        {"customer picked with Enter", [](const Controls& c) -> QWidget* { return c.txt發票號碼; }, none,
         [](const Controls& c) -> QWidget* { return c.scmd客戶代號; }, "frm客戶輔助視窗", pickerEnter,
         [](const Controls& c) -> QWidget* { return c.txt客戶代號; }, true},
        {"customer picker left with Esc", [](const Controls& c) -> QWidget* { return c.txt品名; }, none,
         [](const Controls& c) -> QWidget* { return c.scmd客戶代號; }, "frm客戶輔助視窗", pickerEsc,
         [](const Controls& c) -> QWidget* { return c.txt客戶代號; }, true},
        {"customer picker closed by its close box", [](const Controls& c) -> QWidget* { return c.txt品名; }, none,
         [](const Controls& c) -> QWidget* { return c.scmd客戶代號; }, "frm客戶輔助視窗", closeBox,
         [](const Controls& c) -> QWidget* { return c.txt客戶代號; }, true},
        {"salesperson picked with Enter", [](const Controls& c) -> QWidget* { return c.txt客戶代號; }, none,
         [](const Controls& c) -> QWidget* { return c.scmd業務員; }, "frm業務員輔助視窗", pickerEnter,
         [](const Controls& c) -> QWidget* { return c.txt品名; }, true},
        {"salesperson picker left with Esc", [](const Controls& c) -> QWidget* { return c.txt業務員; }, none,
         [](const Controls& c) -> QWidget* { return c.scmd業務員; }, "frm業務員輔助視窗", pickerEsc,
         [](const Controls& c) -> QWidget* { return c.txt品名; }, true},
        {"gross-profit dialog OK", [](const Controls& c) -> QWidget* { return c.txt品名; }, none,
         [](const Controls& c) -> QWidget* { return c.scmd毛利; }, "frm毛利", okButton,
         [](const Controls& c) -> QWidget* { return c.txt百分比[0]; }, true},
        {"gross-profit dialog cancelled", [](const Controls& c) -> QWidget* { return c.txt品名; }, none,
         [](const Controls& c) -> QWidget* { return c.scmd毛利; }, "frm毛利", cancelButton,
         [](const Controls& c) -> QWidget* { return c.scmd毛利; }, false},
        // A window manager may give the dialog a close button all the same.
        {"gross-profit dialog closed by the window manager", [](const Controls& c) -> QWidget* { return c.txt品名; },
         none, [](const Controls& c) -> QWidget* { return c.scmd毛利; }, "frm毛利", closeBox,
         [](const Controls& c) -> QWidget* { return c.scmd毛利; }, false},
        {"range dialog OK", [](const Controls& c) -> QWidget* { return c.txt日期_末; }, none,
         [](const Controls& c) -> QWidget* { return c.scmd工單單號; }, "frm工單單號", okButton,
         [](const Controls& c) -> QWidget* { return c.scmd工單單號; }, false},
        {"range dialog confirmed by Enter in the upper box",
         [](const Controls& c) -> QWidget* { return c.txt日期_末; }, none,
         [](const Controls& c) -> QWidget* { return c.scmd工單單號; }, "frm工單單號", rangeByEnter,
         [](const Controls& c) -> QWidget* { return c.scmd工單單號; }, false},
        {"empty-year message", [](const Controls& c) -> QWidget* { return c.txt年度_末; },
         [](MainWindow& w) {
             QTest::mouseClick(w.controls().sopt查詢條件[0], Qt::LeftButton);
             w.controls().txt年度_末->clear();
         },
         [](const Controls& c) -> QWidget* { return c.ssc預覽列印; }, "", enterKey,
         [](const Controls& c) -> QWidget* { return c.txt年度_起; }, true},
        {"preview closed with Esc", [](const Controls& c) -> QWidget* { return c.txt品名; }, none,
         [](const Controls& c) -> QWidget* { return c.ssc預覽列印; }, "preview", escKey,
         [](const Controls& c) -> QWidget* { return c.ssc預覽列印; }, false},
        {"export dialog left by 回前畫面", [](const Controls& c) -> QWidget* { return c.txt品名; }, none,
         [](const Controls& c) -> QWidget* { return c.ssc轉Excel檔; }, "frmKelvora轉Excel", leaveButton,
         [](const Controls& c) -> QWidget* { return c.ssc轉Excel檔; }, false},
        {"export dialog closed by its close box", [](const Controls& c) -> QWidget* { return c.txt客戶代號; }, none,
         [](const Controls& c) -> QWidget* { return c.ssc轉Excel檔; }, "frmKelvora轉Excel", closeBox,
         [](const Controls& c) -> QWidget* { return c.ssc轉Excel檔; }, false},
    };
    for (const Rule& rule : rules) {
        SCOPED_TRACE(rule.name);
        MainWindow& w = shownWindow();
        const Controls& c = w.controls();
        // The first activation's own rule: the first date box, its text selected.
        ASSERT_EQ(QApplication::focusWidget(), c.txt日期_起);
        rule.prepare(w);
        QTest::mouseClick(rule.before(c), Qt::LeftButton);
        settle();
        ASSERT_EQ(QApplication::focusWidget(), rule.before(c));
        const int choice = criteria().ReportChoice;

        QString seen;
        whenReady(rule.close, &seen);
        QTest::mouseClick(rule.opener(c), Qt::LeftButton);
        EXPECT_EQ(seen, QString::fromUtf8(rule.modal));
        waitForMainWindow();

        QWidget* expected = rule.expected(c);
        ASSERT_EQ(QApplication::focusWidget(), expected)
            << "focus on " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                                          : std::string("nothing"));
        const auto before = boxTexts();
        typeKeys("12");
        settle();
        EXPECT_EQ(QApplication::focusWidget(), expected);
        // The keys went into the expected box only (a box selects its text
        // when it gets the focus, so they replace it); nothing else changed.
        for (const auto& [box, text] : boxTexts()) {
            if (rule.typedIntoBox && box == expected)
                EXPECT_EQ(text, QStringLiteral("12")) << box->objectName().toStdString();
            else
                EXPECT_EQ(text, before.at(box)) << box->objectName().toStdString();
        }
        // Arrow keys never change the report choice: the focus is on no option.
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Up);
        settle();
        EXPECT_EQ(criteria().ReportChoice, choice);
        EXPECT_TRUE(c.sopt查詢條件[static_cast<std::size_t>(choice)]->isChecked());
        window_.reset();
    }
}

// A picker whose load failed shows its message; once that is closed the
// picker takes the keys again: Esc closes it, and the focus goes where the
// picker's rule puts it.
TEST_F(ModalFocusTest, APickerTakesTheKeysAgainAfterItsFailureMessage)
{
    MainWindow& w = shownWindow();
    const Controls& c = w.controls();
    startup::shared().ConnectionString =
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + db_.folder() + "/missing.mdb";
    QString message, picker;
    whenModalReady<QMessageBox>(
        [](QMessageBox* box) { return QGuiApplication::focusWindow() == box->windowHandle(); },
        [&](QMessageBox* box) {
            message = box->windowTitle();
            pressKey(Qt::Key_Return);
            whenReady(escKey, &picker);
        });
    QTest::mouseClick(c.scmd業務員, Qt::LeftButton);
    EXPECT_EQ(message, QStringLiteral("取得所有業務員資料錯誤"));
    EXPECT_EQ(picker, QStringLiteral("frm業務員輔助視窗"));
    waitForMainWindow();
    EXPECT_EQ(QApplication::focusWidget(), c.txt品名);
    EXPECT_EQ(c.txt業務員->text(), QString());
}

// The frame each window asks the window manager for, read while it is up
// as the user opens it: its kind (a tool window has no taskbar entry), the
// buttons of its title bar (a close button brings the system menu with
// it), and a fixed size (a resizable window would get a
// working maximise button from most window managers).
TEST_F(ModalFocusTest, EachWindowAsksForTheFrameOfItsForm)
{
    struct Frame {
        const char* name;
        QPushButton* Controls::*opener;   // null: the main window itself
        void (*leave)(QDialog*);
        Qt::WindowType type;
        bool systemMenu, close, minimise, maximise;
    };
    const Frame frames[] = {
        {"成本分析一覽表", nullptr, nullptr, Qt::Window, true, true, true, false},
        {"frm客戶輔助視窗", &Controls::scmd客戶代號, pickerEsc, Qt::Dialog, true, true, false, false},
        {"frm業務員輔助視窗", &Controls::scmd業務員, pickerEsc, Qt::Dialog, true, true, false, false},
        {"frmKelvora轉Excel", &Controls::ssc轉Excel檔, leaveButton, Qt::Tool, true, true, false, false},
    };
    MainWindow& w = shownWindow();
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.name);
        Qt::WindowFlags flags;
        QSize minimum, maximum;
        if (!f.opener) {
            flags = w.windowFlags();
            minimum = w.minimumSize();
            maximum = w.maximumSize();
        } else {
            whenModalReady<QDialog>(ready, [&](QDialog* d) {
                EXPECT_EQ(d->objectName(), QString::fromUtf8(f.name));
                flags = d->windowFlags();
                minimum = d->minimumSize();
                maximum = d->maximumSize();
                f.leave(d);
            });
            QTest::mouseClick(w.controls().*f.opener, Qt::LeftButton);
            waitForMainWindow();
        }
        EXPECT_EQ(flags & Qt::WindowType_Mask, f.type);
        EXPECT_TRUE(flags & Qt::WindowTitleHint);
        EXPECT_EQ(bool(flags & Qt::WindowSystemMenuHint), f.systemMenu);
        EXPECT_EQ(bool(flags & Qt::WindowCloseButtonHint), f.close);
        EXPECT_EQ(bool(flags & Qt::WindowMinimizeButtonHint), f.minimise);
        EXPECT_EQ(bool(flags & Qt::WindowMaximizeButtonHint), f.maximise);
        EXPECT_FALSE(flags & Qt::WindowContextHelpButtonHint);
        EXPECT_EQ(minimum, maximum);
    }
}

// Without a window manager the window becomes active only when clicked:
// the press arrives, then the activation, then the release. The click
// still counts.
TEST_F(ModalFocusTest, AClickThatActivatesTheWindowIsNotSwallowed)
{
    MainWindow& w = shownWindow();
    const Controls& c = w.controls();
    QTest::mousePress(c.chk選項, Qt::LeftButton);
    w.activate();
    QTest::mouseRelease(c.chk選項, Qt::LeftButton);
    EXPECT_TRUE(c.chk選項->isChecked());
    EXPECT_FALSE(c.pic明細->isHidden());

    QTest::mousePress(c.ssc預覽列印, Qt::LeftButton);
    w.activate();
    QString seen;
    whenReady(escKey, &seen);
    QTest::mouseRelease(c.ssc預覽列印, Qt::LeftButton);
    EXPECT_EQ(seen, QStringLiteral("preview"));
}

// A pick longer than the box's typing limit stays whole, and so does the
// criterion the run reads; typing is still limited.
TEST_F(ModalFocusTest, LongPicksAreKeptWhole)
{
    MainWindow& w = shownWindow();
    const Controls& c = w.controls();
    ASSERT_EQ(LongName.size(), 12);
    ASSERT_EQ(ui::typingLimit(c.txt客戶代號), 10);
    ASSERT_EQ(ui::typingLimit(c.txt業務員), 10);
    for (QPushButton* opener : {c.scmd客戶代號, c.scmd業務員}) {
        whenReady(pickerEnter);
        QTest::mouseClick(opener, Qt::LeftButton);
        waitForMainWindow();
    }
    EXPECT_EQ(c.txt客戶代號->text(), LongName);
    EXPECT_EQ(c.txt業務員->text(), LongSalesperson);
    EXPECT_EQ(w.state().customer, LongName.toStdString());
    EXPECT_EQ(w.state().salesperson, LongSalesperson.toStdString());

    // The long pick may be shortened, not lengthened.
    c.txt業務員->setFocus();
    settle();   // the box selects its text when it gets the focus
    c.txt業務員->end(false);
    typeKeys("x");
    EXPECT_EQ(c.txt業務員->text(), LongSalesperson);
    pressKey(Qt::Key_Backspace);
    EXPECT_EQ(c.txt業務員->text(), LongSalesperson.left(11));
    // Typed text stops at ten characters.
    c.txt客戶代號->setFocus();
    settle();
    typeKeys("abcdefghijkl");
    EXPECT_EQ(c.txt客戶代號->text(), QStringLiteral("abcdefghij"));

    // What the user puts in place of the long pick obeys the limit, pasted
    // as typed.
    c.txt業務員->setFocus();
    settle();
    ASSERT_EQ(c.txt業務員->selectedText(), LongSalesperson.left(11));
    QApplication::clipboard()->setText(LongName);
    QWindow* target = QGuiApplication::focusWindow();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(c.txt業務員->text(), LongName.left(10));
}

// Picks the last row of a picker's list.
void pickerLastRow(QDialog* d)
{
    waitForPickerLoad(d);
    auto* picker = qobject_cast<GridPicker*>(d);
    picker->grid()->setCurrentCell(picker->grid()->rowCount() - 1, 0);
    pressKey(Qt::Key_Return);
}

// Asserts that a picker lists one row, and leaves it with Esc.
void pickerListsOneRow(QDialog* d)
{
    waitForPickerLoad(d);
    EXPECT_EQ(qobject_cast<GridPicker*>(d)->grid()->rowCount(), 1);
    pressKey(Qt::Key_Escape);
}

// A customer and a salesperson whose names an older program wrote in Big5:
// picked, the box shows the name as it reads, and the run and the picker
// opened again look it up by its stored bytes; edited, the box's text counts.
TEST_F(ModalFocusTest, APickedNameInBig5FindsItsWorkOrders)
{
    db_.exec("insert into EMPLOYEE (ID, NAME, ODATE) values ('E9', cast(x'A4FD' || 'Lee' as text), '');"
             "insert into CUST (ID, SNAME, NAME, EMPNO, 停用) values "
             "('C09', cast(x'A5FD' || 'Co' as text), 'x', 'E9', '0');"
             "insert into PWORK (PO, KIND, ODATE, CUST, EMPNO, [DESC], CODE, QTY, PRICE, AMT1, COST, FDATE, "
             "送貨日期, 結案日期, 發票號碼) values ('A09', '一般', '1131205', 'C09', 'E9', 'Card', 'P1', 1, 2, "
             "1000, 0, '1131205', '1131205', '1131205', 'INV-9');");
    const QString shownCustomer = QStringLiteral("\uFFFD\uFFFDCo");
    const QString shownSalesperson = QStringLiteral("\uFFFD\uFFFDLee");
    struct Pick {
        QPushButton* Controls::*opener;
        QLineEdit* Controls::*box;
        QString shown;
        std::string stored;
        std::string ScreenState::*read;
    };
    const Pick picks[] = {
        {&Controls::scmd客戶代號, &Controls::txt客戶代號, shownCustomer, "\xA5\xFD" "Co", &ScreenState::customer},
        {&Controls::scmd業務員, &Controls::txt業務員, shownSalesperson, "\xA4\xFD" "Lee", &ScreenState::salesperson},
    };
    for (const Pick& p : picks) {
        SCOPED_TRACE(p.stored);
        MainWindow& w = shownWindow();
        const Controls& c = w.controls();
        whenReady(pickerLastRow);
        QTest::mouseClick(c.*p.opener, Qt::LeftButton);
        waitForMainWindow();
        EXPECT_EQ((c.*p.box)->text(), p.shown);
        EXPECT_EQ(w.state().*p.read, p.stored);

        // The run finds the work order: the preview opens (查無任何資料! would
        // be a message box).
        QString seen;
        whenReady(escKey, &seen);
        QTest::mouseClick(c.ssc預覽列印, Qt::LeftButton);
        EXPECT_EQ(seen, QStringLiteral("preview"));
        waitForMainWindow();
        // The picker opened again looks for the picked name as stored.
        whenReady(pickerListsOneRow);
        QTest::mouseClick(c.*p.opener, Qt::LeftButton);
        waitForMainWindow();
        EXPECT_EQ(w.state().*p.read, p.stored);

        // Once edited, the box counts as typed.
        (c.*p.box)->setFocus();
        settle();
        (c.*p.box)->end(false);
        pressKey(Qt::Key_Backspace);
        EXPECT_EQ(w.state().*p.read, p.shown.chopped(1).toStdString());
        window_.reset();
    }
}

}  // namespace
}  // namespace kelvora::query
