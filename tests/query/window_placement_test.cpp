// Where the windows stand on a 1600 x 1200 screen whose window manager
// frames them: the main window and the dialogs centred by their frame
// (210 twips above the centre), the pickers at the top right of the main
// window, each once the frame is there.
#include "platform/os/launcher.h"
#include "platform/ui/form_helpers.h"
#include "platform/ui/twips.h"
#include "platform/ui/user_messages.h"
#include "query/gross_profit_dialog.h"
#include "query/grid_picker.h"
#include "query/main_window.h"
#include "query/salesperson_picker.h"
#include "query/signed_on_administrator.h"
#include "query/work_order_range_dialog.h"
#include "startup/shared_values.h"
#include "support/temp_database.h"

#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace kelvora::query {
namespace {

// Shows the window and waits until it is framed and has settled.
void showFramed(QWidget& window)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.frameGeometry().size() != window.size(); }));
    QTest::qWait(300);
}

// Where CenterForm puts the frame's top left corner of a window whose
// outer size is `outer`.
QPoint centredFrame(const QSize& outer)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const double dpi = ui::screenDpi();
    return ui::twipsToPixels(ui::centerFormTwips(ui::pixelsToTwips(screen.width(), dpi),
                                                 ui::pixelsToTwips(screen.height(), dpi),
                                                 ui::pixelsToTwips(outer.width(), dpi),
                                                 ui::pixelsToTwips(outer.height(), dpi)),
                             dpi);
}

class WindowPlacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& sv = testing::signOnAdministrator();
        sv.ConnectionString = db_.connectionString();
        sv.WorkstationId = "PC1\\ann";
        sv.ProgramTitle = "Kelvora";
        sv.LauncherWindow = 4321;
        sv.setPickerGridColours();
        window_.setProgramEnd([](bool) {});
        showFramed(window_);
    }
    void TearDown() override { startup::resetShared(); }

    test::TempDatabase db_;
    os::ScopedFakeLauncher launcher_{true};
    ui::ScopedRecordedMessages messages_;
    MainWindow window_;
};

TEST_F(WindowPlacementTest, MainWindowAndDialogsAreCentredByTheirFrame)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1600, 1200));
    EXPECT_EQ(window_.frameGeometry().topLeft(), centredFrame(window_.frameGeometry().size()));

    WorkOrderRangeDialog range(&window_);
    showFramed(range);
    EXPECT_EQ(range.frameGeometry().topLeft(), centredFrame(range.frameGeometry().size()));
    range.hide();

    GrossProfitDialog profit(&window_);
    showFramed(profit);
    EXPECT_EQ(profit.frameGeometry().topLeft(), centredFrame(profit.frameGeometry().size()));
    profit.hide();
}

TEST_F(WindowPlacementTest, APickerStaysAtTheTopRightOfTheMainWindow)
{
    SalespersonPicker picker(&window_);
    showFramed(picker);
    const double dpi = ui::screenDpi();
    const QRect caller = window_.frameGeometry();
    const QPoint callerTwips(static_cast<int>(ui::pixelsToTwips(caller.x(), dpi)),
                             static_cast<int>(ui::pixelsToTwips(caller.y(), dpi)));
    const int ownWidth = static_cast<int>(ui::pixelsToTwips(picker.frameGeometry().width(), dpi));
    const QPoint expected = ui::twipsToPixels(pickerPositionTwips(callerTwips, ownWidth), dpi);
    // Not centred again once framed: by its own frame, on the caller.
    EXPECT_NEAR(picker.frameGeometry().x(), expected.x(), 1);
    EXPECT_NEAR(picker.frameGeometry().y(), expected.y(), 1);
    picker.hide();
}

}  // namespace
}  // namespace kelvora::query
