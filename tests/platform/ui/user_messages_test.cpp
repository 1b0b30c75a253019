// The message boxes as a user meets them: Qt's own buttons in the
// program's language, and the normal pointer while a box is up, also over
// long work that set the hourglass.
#include "platform/ui/qt_translations.h"
#include "platform/ui/user_messages.h"
#include "platform/ui/wait_cursor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

namespace kelvora::ui {
namespace {

std::optional<Qt::CursorShape> pointerNow()
{
    const QCursor* c = QGuiApplication::overrideCursor();
    return c ? std::optional<Qt::CursorShape>(c->shape()) : std::nullopt;
}

TEST(UserMessages, ABoxShowsQtsButtonsInChineseAndTheNormalPointerOverTheHourglass)
{
    ASSERT_TRUE(installQtTranslations()) << "the setup installs qt6-translations-l10n";
    QStringList buttons;
    std::optional<Qt::CursorShape> whileShown;
    auto closeNextBox = [&] {
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            buttons.clear();
            for (QAbstractButton* b : box->buttons()) buttons << b->text().remove(QLatin1Char('&'));
            whileShown = pointerNow();
            box->done(QMessageBox::Yes);
        });
    };

    WaitCursor work;   // long work in progress
    ASSERT_EQ(pointerNow(), Qt::WaitCursor);
    closeNextBox();
    UserMessages::current().show(QStringLiteral("資料庫中沒有符合條件的資料!"), MessageIcon::Information,
                                 QStringLiteral("訊息"));
    EXPECT_EQ(buttons, QStringList{QStringLiteral("確定")});
    EXPECT_EQ(whileShown, Qt::ArrowCursor);
    EXPECT_EQ(pointerNow(), Qt::WaitCursor) << "the hourglass comes back for the rest of the work";

    closeNextBox();
    EXPECT_TRUE(UserMessages::current().ask(QStringLiteral("要繼續嗎？"), QStringLiteral("訊息")));
    // "是(Y)" and "否(N)": the access keys stay Latin letters.
    buttons.sort();
    QStringList yesNo{QStringLiteral("是(Y)"), QStringLiteral("否(N)")};
    yesNo.sort();
    EXPECT_EQ(buttons, yesNo);
    EXPECT_EQ(whileShown, Qt::ArrowCursor);

    work.restore();
    EXPECT_EQ(pointerNow(), std::nullopt);
}

}  // namespace
}  // namespace kelvora::ui
