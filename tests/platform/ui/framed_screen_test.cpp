// Windows on a 1600 x 1200 screen whose window manager frames them: a
// message box never outgrows the screen, and a centred form is centred by
// its frame once it has one.
#include "platform/failures/failure_texts.h"
#include "platform/ui/form_helpers.h"
#include "platform/ui/twips.h"
#include "platform/ui/user_messages.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace kelvora::ui {
namespace {

struct ShownBox {
    QRect frame;
    QString text;
};

// Shows `text` through the program's message service and reads the box
// while it is up.
ShownBox showAndRead(const QString& text)
{
    ShownBox shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        QTest::qWait(100);  // framed by now
        shown.frame = box->frameGeometry();
        shown.text = box->text();
        box->done(QMessageBox::Ok);
    });
    UserMessages::current().show(text, MessageIcon::Critical, QStringLiteral("取得系統相關設定資料錯誤"));
    return shown;
}

TEST(FramedScreen, AMessageBoxFitsTheScreenWhateverItsDetail)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_EQ(screen.size(), QSize(1600, 1200));
    const QString sentence = QStringLiteral("使用者資料明細沒有這位使用者的權限資料");
    const QString wideName(1000000, QChar(0x540D));  // 名 a million times
    QStringList manyLines;
    for (int i = 0; i < 5000; ++i)
        manyLines << QStringLiteral("第 %1 行：").arg(i) + QString(300, QChar(0x5B57));

    struct Case { const char* name; QString text; };
    const Case cases[] = {
        {"a 1,000,000-character user name", sentence + QStringLiteral("\n使用者：") + wideName},
        {"a million Latin letters with no blank", failures::withDetail(sentence, QString(1000000, QLatin1Char('a')))},
        {"5,000 long detail lines", sentence + QLatin1Char('\n') + manyLines.join(QLatin1Char('\n'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShownBox shown = showAndRead(c.text);
        EXPECT_TRUE(screen.contains(shown.frame)) << "box " << shown.frame.x() << "," << shown.frame.y() << " "
                                                  << shown.frame.width() << "x" << shown.frame.height();
        // The program's own sentence stays whole; the values are cut.
        EXPECT_TRUE(shown.text.startsWith(sentence + QLatin1Char('\n')));
        EXPECT_TRUE(shown.text.contains(QChar(0x2026)));
        EXPECT_LT(shown.text.size(), 20000);
    }
}

TEST(FramedScreen, ACentredFormIsCentredByItsFrameOnceFramed)
{
    QWidget form;
    form.resize(600, 400);
    CenterForm(&form);
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.frameGeometry().size() != form.size(); }));
    QTest::qWait(300);
    const QRect screen = form.screen()->geometry();
    const QSize outer = form.frameGeometry().size();
    ASSERT_NE(outer, form.size());
    const double dpi = screenDpi();
    const QPoint expected = twipsToPixels(centerFormTwips(pixelsToTwips(screen.width(), dpi),
                                                          pixelsToTwips(screen.height(), dpi),
                                                          pixelsToTwips(outer.width(), dpi),
                                                          pixelsToTwips(outer.height(), dpi)),
                                          dpi);
    EXPECT_EQ(form.frameGeometry().topLeft(), expected);

    // Placed once: a move of the user's afterwards stays.
    form.move(10, 20);
    QTest::qWait(300);
    EXPECT_EQ(form.pos(), QPoint(10, 20));
}

}  // namespace
}  // namespace kelvora::ui
