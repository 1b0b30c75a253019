// The message boxes as a user meets them: Qt's own buttons in the
// program's language, and the normal pointer while a box is up, also over
// long work that set the hourglass.
#include "platform/ui/qt_translations.h"
#include "platform/ui/user_messages.h"
#include "platform/ui/wait_cursor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QScreen>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

namespace kelvora::ui {
namespace {

// Gives the shape of the application-wide override cursor, or nullopt when no override is set, so
// the hourglass, the arrow and no override at all can be told apart.
std::optional<Qt::CursorShape> pointerNow()
{
    const QCursor* c = QGuiApplication::overrideCursor();
    return c ? std::optional<Qt::CursorShape>(c->shape()) : std::nullopt;
}

// A wait cursor is set before each box. Each box must show the arrow while it is up, and the wait
// cursor must be back once the box returns. Both a one-button message and a yes/no question are
// checked.
TEST(UserMessages, ABoxShowsQtsButtonsInChineseAndTheNormalPointerOverTheHourglass)
{
    ASSERT_TRUE(installQtTranslations()) << "the setup installs qt6-translations-l10n";
    QStringList buttons;
    std::optional<Qt::CursorShape> whileShown;
    // Arms a zero-delay timer that runs inside the box's own event loop. It records the button
    // captions with their '&' access-key markers removed, records the override cursor at that
    // moment, and closes the box as Yes. It must be armed before each show or ask, since those
    // calls return only once the box is closed.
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

    // Constructing it puts the wait shape on the override cursor, as the next assertion checks.
    // restore() at the end takes it off again.
    WaitCursor work;   // long work in progress
    ASSERT_EQ(pointerNow(), Qt::WaitCursor);
    closeNextBox();
    UserMessages::current().show(QStringLiteral("資料庫中沒有符合條件的資料!"), MessageIcon::Information,
                                 QStringLiteral("訊息"));
    // An Information box has a single button, and its caption must come from the installed Qt
    // translation.
    EXPECT_EQ(buttons, QStringList{QStringLiteral("確定")});
    EXPECT_EQ(whileShown, Qt::ArrowCursor);
    EXPECT_EQ(pointerNow(), Qt::WaitCursor) << "the hourglass comes back for the rest of the work";

    closeNextBox();
    // ask returns true here because the timer closes the box with QMessageBox::Yes.
    EXPECT_TRUE(UserMessages::current().ask(QStringLiteral("要繼續嗎？"), QStringLiteral("訊息")));
    // "是(Y)" and "否(N)": the access keys stay Latin letters.
    buttons.sort();
    QStringList yesNo{QStringLiteral("是(Y)"), QStringLiteral("否(N)")};
    yesNo.sort();
    EXPECT_EQ(buttons, yesNo);
    EXPECT_EQ(whileShown, Qt::ArrowCursor);

    // After restore no override cursor remains, so the application is left as the test found it.
    work.restore();
    EXPECT_EQ(pointerNow(), std::nullopt);
}

// The first line, the sentence, is kept whole at any length. A later detail line longer than 400
// UTF-16 units is cut and ends in an ellipsis. Past 40 detail lines, the rest becomes a single
// ellipsis line.
TEST(UserMessages, TheSentenceStaysWholeAndLongDetailLinesAreCut)
{
    const QString sentence = QStringLiteral("無法開啟資料庫檔案，請確認資料庫的位置！");
    const QString ellipsis(QChar(0x2026));
    const QString long400(400, QChar(0x540D));
    // 399 letters and then two supplementary characters, each a surrogate pair. Units 400 and 401
    // form one pair, so a cut at 400 would split it. The expected text drops the whole pair and
    // keeps only the 399 letters before the ellipsis.
    const QString surrogates = QString(399, QLatin1Char('a')) + QString::fromUcs4(U"\U00020000\U00020000");
    // The lines "0" to "40" make 41 detail lines, one more than are kept.
    QStringList fortyOne;
    for (int i = 0; i < 41; ++i)
        fortyOne << QString::number(i);
    struct Case { const char* name; QString text; QString shown; };
    const Case cases[] = {
        {"a short message", sentence, sentence},
        {"a sentence longer than a detail line", QString(500, QChar(0x932F)), QString(500, QChar(0x932F))},
        {"a detail of 400 characters", sentence + "\n" + long400, sentence + "\n" + long400},
        {"a detail of 401", sentence + "\n" + long400 + "x", sentence + "\n" + long400 + ellipsis},
        {"a pair of surrogates is not split", sentence + "\n" + surrogates,
         sentence + "\n" + QString(399, QLatin1Char('a')) + ellipsis},
        {"forty detail lines", sentence + "\n" + fortyOne.mid(0, 40).join("\n"),
         sentence + "\n" + fortyOne.mid(0, 40).join("\n")},
        {"forty-one", sentence + "\n" + fortyOne.join("\n"), sentence + "\n" + fortyOne.mid(0, 40).join("\n") + "\n" + ellipsis},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fittedMessageText(c.text).toStdString(), c.shown.toStdString());
    }

    // The recorder, like the box, gets the fitted text.
    ScopedRecordedMessages recorded;
    // Two 400-unit runs joined with no line break make one 800-unit detail line. The recorder must
    // see it cut to 400 units plus the ellipsis.
    UserMessages::current().show(sentence + "\n" + long400 + long400, MessageIcon::Critical, QStringLiteral("錯誤"));
    ASSERT_EQ(recorded.messages.size(), 1u);
    EXPECT_EQ(recorded.messages[0].text, sentence + "\n" + long400 + ellipsis);
}

// A refused name of 257 bytes follows its sentence on one detail line with
// no blank in it: the box wraps it at any character, so that all of it,
// its end (.xlsx) included, stands inside the box.
TEST(UserMessages, ALongPathWrapsInsideItsBoxWithItsEndInView)
{
    // The file name is 252 letters plus ".xlsx", 257 bytes, with no blank anywhere in the path.
    const QString path = QStringLiteral("/home/ann/Excel/") + QString(252, QLatin1Char('x')) + QStringLiteral(".xlsx");
    const QString text = QStringLiteral("Excel檔的檔名超過資料夾允許的長度，請輸入較短的檔名！\n") + path;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // "qt_msgbox_label" is the object name QMessageBox gives the label that holds its text.
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        seen = true;
        QString shown = label->text();
        // Any zero-width spaces (U+200B) in the label are taken out before comparing, so what
        // remains must equal the text that was passed in.
        shown.remove(QChar(0x200B));
        EXPECT_EQ(shown, text);
        EXPECT_LE(box->width(), box->screen()->availableGeometry().width());
        EXPECT_TRUE(box->rect().contains(label->geometry())) << "the text stands inside the box";
        // The label's own text is measured with word wrap at the label's width, inside a rect tall
        // enough for any wrap. The result shows whether every wrapped line fits in the label.
        const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 100000),
                                                               Qt::TextWordWrap, label->text());
        EXPECT_LE(needed.width(), label->width()) << "no line runs past the text's width";
        EXPECT_LE(needed.height(), label->height()) << "every wrapped line is shown";
        box->done(QMessageBox::Ok);
    });
    UserMessages::current().show(text, MessageIcon::Critical, QStringLiteral("表五轉Excel錯誤"));
    // Confirms that the timer ran while the box was up, so the checks inside it really executed.
    EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace kelvora::ui
