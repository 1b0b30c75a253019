// Holding input away from a window: presses are dropped, releases and the
// focus are kept, other windows are not held.
#include "platform/ui/input_hold.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace kelvora::ui;

TEST(InputHold, DropsPressesKeepsReleasesAndTheFocus)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* box = new QLineEdit;
    auto* button = new QPushButton(QStringLiteral("OK"));
    layout->addWidget(box);
    layout->addWidget(button);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    box->setFocus();

    // A press that came before the hold completes its click after it.
    QTest::mousePress(button, Qt::LeftButton);
    {
        InputHold hold(&form);
        QTest::keyClicks(box, "held");
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(form.isEnabled());
    }
    EXPECT_EQ(box->text(), QString());
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // The press gave the button the focus; the hold changed nothing.
    EXPECT_EQ(QApplication::focusWidget(), button);

    // After the hold the window takes input again; another window is never held.
    QTest::keyClicks(box, "ok");
    EXPECT_EQ(box->text(), QStringLiteral("ok"));
    QDialog other(&form);
    auto* otherBox = new QLineEdit(&other);
    InputHold hold(&form);
    QTest::keyClicks(otherBox, "free");
    EXPECT_EQ(otherBox->text(), QStringLiteral("free"));
}
