// The window becomes active again after a modal window over it closes.
#include "platform/ui/window_return.h"
#include "two_boxes.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

using namespace kelvora::ui;
using kelvora::test::addTwoBoxes;

// The window becomes active again when a modal window over it closes, with
// the focus on the control it had.
TEST(ActivateAfterModal, TheOwnerIsActiveAgainWithItsFocus)
{
    QWidget form;
    const auto [first, second] = addTwoBoxes(form);
    installActivateAfterModal(&form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    second->setFocus();

    QDialog modal(&form);
    modal.resize(100, 100);
    QTimer::singleShot(0, &modal, [&] {
        // Rejected whether or not the window became active in time.
        (void)QTest::qWaitForWindowActive(&modal);
        modal.reject();
    });
    modal.exec();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &form; }));
    EXPECT_EQ(QApplication::focusWidget(), second);
}
