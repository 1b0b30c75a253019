// Texts as the painter draws them: each box painted alone onto an image,
// then looked at. No ink outside the box, ink on every line the box should
// show and none on the lines it cannot hold; the same boxes in a PDF keep
// their words inside their boxes at a width that reads, a long name cut
// with "…" and a number whole.
#include "platform/report/font_map.h"
#include "platform/report/line_fit.h"
#include "platform/report/page_painter.h"
#include "platform/report/text_painter.h"
#include "report_fixture.h"
#include "support/pdf_reading.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace kelvora;
using namespace kelvora::report;
using namespace kelvora::report::test;

namespace {

struct BoxCase {
    const char* what;
    QString text;
    TwipRect box;
    double points;
    Align align;
    bool label;
    bool bold;
    int lines;         // lines of ink expected
    double pitch;      // the Ming face's line pitch at that size, twips
    bool cut = false;  // shows its beginning and "…" last
    bool number = false;   // a number or a code: condensed however far, never cut
};

QString u(const char* text) { return QString::fromUtf8(text); }

// The names a print shop types: `characters` characters of `pattern` repeated.
QString typed(const char* pattern, int characters) { return u(pattern).repeated(characters).left(characters); }

// Line pitches of AR PL UMing TW: 0.9 em ascent, 0.155 em descent, no leading.
const std::vector<BoxCase>& boxCases()
{
    static const std::vector<BoxCase> cases = {
        {"product name, cost list, 10 pt", u("精裝彩色型錄封面燙金加工內頁說明"), {500, 100, 2130, 435}, 10, Align::Left,
         false, false, 2, 211},
        {"product name in 435 twips at 9 pt", u("精裝彩色型錄封面燙金加工內頁說明"), {500, 100, 2130, 435}, 9,
         Align::Left, false, false, 2, 190},
        {"product name, brief list, 480 twips at 11 pt", u("精裝彩色型錄封面燙金加工內頁說明書"),
         {500, 100, 2130, 480}, 11, Align::Left, false, false, 2, 232},
        {"three lines' worth in a two-line box", u("精裝彩色型錄封面燙金加工內頁說明書與光碟盒和提袋"),
         {500, 100, 2130, 480}, 11, Align::Left, false, false, 2, 232, true},
        {"short name in 855 twips", u("日月化妝品"), {500, 100, 855, 435}, 10, Align::Left, false, false, 2, 211},
        {"work-order number in 1035 twips", u("W113060002"), {500, 100, 1035, 315}, 10, Align::Left, false, false, 1,
         211, false, true},
        {"amount of eight digits in 870 twips", u("12,345,678"), {500, 100, 870, 315}, 10, Align::Right, false, false,
         1, 211, false, true},
        {"amount of ten digits in 870 twips", u("1,234,567,890"), {500, 100, 870, 315}, 10, Align::Right, false,
         false, 1, 211, false, true},
        {"amount of ten digits in 630 twips", u("1,234,567,890"), {500, 100, 630, 315}, 10, Align::Right, false,
         false, 1, 211, false, true},
        {"margin at 11 pt", u("-61,628.35"), {500, 100, 870, 270}, 11, Align::Right, false, false, 1, 232, false,
         true},
        {"spaced caption", u("印     件     名     稱"), {500, 100, 2130, 300}, 10, Align::Center, true, false, 1, 211},
        {"spaced caption, bold 12 pt", u("客       戶:"), {500, 100, 1200, 330}, 12, Align::Left, true, true, 1, 253},
        {"caption in a two-line box stays on one line", u("印     件     名     稱"), {500, 100, 1800, 500}, 10,
         Align::Center, true, false, 1, 211},
        {"long caption in a two-line box, cut", u("印件名稱規格與加工說明印件名稱規格"), {500, 100, 1800, 500}, 10,
         Align::Left, true, false, 1, 211, true},
        // rptKelvora3's product name: one line of 2550 twips.
        {"product name of 120 characters in 2550 twips",
         typed("精裝彩色型錄封面燙金加工內頁說明書附光碟盒與手提袋", 120), {500, 100, 2550, 315}, 10, Align::Left,
         false, false, 1, 211, true},
        {"short name of 14 characters in 855 twips, one line", u("日月光化妝品股份有限公司台北"),
         {500, 100, 855, 315}, 10, Align::Left, false, false, 1, 211, true},
        {"short name of 14 characters in 855 twips, two lines", u("日月光化妝品股份有限公司台北"),
         {500, 100, 855, 435}, 10, Align::Left, false, false, 2, 211, true},
        // The remark line of the cost list with vendors.
        {"remark of 190 characters in 6570 twips",
         typed("客戶指定 2024/05/01 前交貨，封面 250g 銅西卡雙面上光，內頁 128g 雪銅紙四色印刷，"
               "騎馬釘裝訂，每箱 200 本，送貨前先電話聯絡倉庫陳先生。",
               190),
         {500, 100, 6570, 270}, 10, Align::Left, false, false, 1, 211, true},
    };
    return cases;
}

// Portrait paper wide enough for the box, as run() takes it.
TwipSize paperFor(const TwipRect& box)
{
    const int width = std::max(3000, box.right() + 500);
    return {width, std::max(4000, width)};
}
constexpr double kDpi = 600;

std::unique_ptr<Report> reportOf(const BoxCase& c)
{
    auto r = std::make_unique<Report>("rptBox");
    noMargins(*r);
    r->detail().setHeight(paperFor(c.box).height);
    if (c.label) {
        Label& l = r->detail().addLabel("box", c.box, c.text).setFont("新細明體", c.points);
        l.setAlign(c.align).setBold(c.bold);
    } else {
        TextBox& t = r->detail().addTextBox("box", c.box).setFont("新細明體", c.points).setAlign(c.align);
        t.setText(c.text).setBold(c.bold);
    }
    return r;
}

bool inked(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 200; }

// Whether any pixel of the device rectangle [x0, x1) x [y0, y1) has ink.
bool anyInk(const QImage& image, int x0, int y0, int x1, int y1)
{
    for (int y = std::max(0, y0); y < std::min(image.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(image.width(), x1); ++x)
            if (inked(image, x, y)) return true;
    return false;
}

}  // namespace

TEST(PaintedText, EveryTextStaysInsideItsBoxWithTheLinesItHolds)
{
    const double s = deviceScale(kDpi);
    const std::vector<BoxCase>& cases = boxCases();
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = reportOf(c);
        const PageModel& m = r->run(paperFor(c.box));
        const QImage image = renderPage(m, 0, kDpi);
        const int left = int(std::floor(c.box.left * s)), right = int(std::ceil(c.box.right() * s));
        const int top = int(std::floor(c.box.top * s)), bottom = int(std::ceil(c.box.bottom() * s));
        // Nothing outside the box (a pixel of anti-aliasing at its edges aside).
        int outside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((x < left - 1 || x > right || y < top - 1 || y > bottom) && inked(image, x, y)) ++outside;
        EXPECT_EQ(outside, 0);
        // Ink on each line the box shows, none below them (below the
        // descenders of the Latin serif, which reach a tenth of a line lower).
        for (int line = 0; line < 3; ++line) {
            const int y0 = int((c.box.top + (line + 0.1) * c.pitch) * s) + 1;
            const int y1 = int((c.box.top + (line + 1) * c.pitch) * s) - 1;
            EXPECT_EQ(anyInk(image, left, y0, right, y1), line < c.lines) << "line " << line + 1;
        }
        // A condensed number still spans its box, and a cut text reaches its
        // right edge: ink near both of its sides.
        if (c.cut || (c.number && c.text.size() > 10)) {
            EXPECT_TRUE(anyInk(image, left, top, left + int(60 * s), bottom));
            EXPECT_TRUE(anyInk(image, right - int((c.cut ? 300 : 60) * s), top, right, bottom));
        }
        image.save(QString(KELVORA_BINARY_DIR) + "/painted_text_" + QString::number(&c - cases.data()) + ".png");
    }
}

// The same boxes in a PDF, read back word by word: every word inside its
// box, drawn at no less than 70 % of its natural width unless it is a
// number or a code, the text whole or its beginning with "…" last.
TEST(PaintedText, PdfWordsLieInsideTheirBoxesAtAReadableWidth)
{
    const std::vector<BoxCase>& cases = boxCases();
    // All cases on one page, each in its own band of the paper.
    Report r("rptBoxes");
    noMargins(r);
    const int band = 700;
    r.detail().setHeight(band * int(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const BoxCase& c = cases[i];
        TwipRect box = c.box;
        box.top += int(i) * band;
        const QString name = QStringLiteral("box%1").arg(i);
        TextBox& t = r.detail().addTextBox(name, box).setFont("新細明體", c.points).setAlign(c.align);
        t.setText(c.text).setBold(c.bold).setWordWrap(!c.label);
    }
    r.run(TwipSize{7600, band * int(cases.size())});
    // Kept in the build folder, to look at.
    const QString pdf = QString(KELVORA_BINARY_DIR) + "/painted_text.pdf";
    writePdf(r.pageModel(), pdf);
    const QString html = kelvora::test::toolOutput("pdftotext", {"-bbox", pdf, "-"});
    const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<QString> shown(cases.size());
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto w = it.next();
        const double xMin = w.captured(1).toDouble() * kTwipsPerPoint, xMax = w.captured(3).toDouble() * kTwipsPerPoint;
        const double yMid = (w.captured(2).toDouble() + w.captured(4).toDouble()) / 2 * kTwipsPerPoint;
        const QString text = w.captured(5);
        const int i = int(yMid) / band;
        ASSERT_LT(i, int(cases.size())) << text.toStdString();
        const BoxCase& c = cases[std::size_t(i)];
        SCOPED_TRACE(std::string(c.what) + ": " + text.toStdString());
        EXPECT_GE(xMin, c.box.left - 10);
        EXPECT_LE(xMax, c.box.right() + 10);
        // The glyph advance: the word's width in the PDF against its width
        // in the face at the case's size.
        const QFontMetricsF metrics(makeFont(FontSpec{u("新細明體"), c.points, c.bold, false}, kTwipsPerPoint));
        const double share = (xMax - xMin) / metrics.horizontalAdvance(text);
        EXPECT_LE(share, 1.02);
        if (!c.number) {
            EXPECT_GE(share, kLeastCondensing - 0.01);
        }
        shown[std::size_t(i)] += text;
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const BoxCase& c = cases[i];
        SCOPED_TRACE(c.what);
        QString whole = c.text;
        whole.remove(u' ');
        const QString& s = shown[i];
        if (!c.cut) {
            EXPECT_EQ(s.toStdString(), whole.toStdString());
            continue;
        }
        ASSERT_TRUE(s.endsWith(QChar(0x2026))) << s.toStdString();
        EXPECT_GE(s.size(), 5);
        EXPECT_TRUE(whole.startsWith(s.chopped(1))) << s.toStdString();
    }
}

// The texts condensed however far it takes and never cut: amounts,
// percentages and dates, and short codes without a blank.
TEST(PaintedText, NumbersAndCodesAreTheTextsNeverCut)
{
    struct Case { const char* text; bool numberOrCode; };
    const Case cases[] = {
        {"1,234,567,890", true}, {"-61,628.35", true}, {"(41,827)", true}, {"+12.5%", true},
        {"113/12/01", true},     {" 999/99/99 ", true}, {"W113060002", true}, {"P-2024-0001", true},
        {"ABCDEFGHIJKL", true},  {"ABCDEFGHIJKLM", false}, {"AB CD", false}, {"12 345", false},
        {"日月化妝品", false},   {"W11306０００２", false}, {"1,234 元", false}, {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isNumberOrCode(u(c.text)), c.numberOrCode) << c.text;
}

// The last vendor column of a cost list reaches past its subreport's width:
// the clip at the subreport's edge fits the text into what shows, as a box
// of that width would, instead of cutting a character.
TEST(PaintedText, ABoxCutAtASideByItsClipFitsItsTextIntoWhatShows)
{
    const double s = deviceScale(kDpi);
    TextStyle style;
    style.font = FontSpec{QStringLiteral("新細明體"), 10, false, false};
    style.color = Qt::black;
    const auto paint = [&](const QString& text, const TwipRect& box, const TwipRect& clip, Align align) {
        QImage image(int(2000 * s), int(600 * s), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(s, s);
        style.align = align;
        TextPainter().paint(painter, text, box, clip, style);
        painter.end();
        return image;
    };
    for (const auto& [text, align] : {std::pair{QStringLiteral("利刃刀模"), Align::Left},
                                      std::pair{QStringLiteral("(41,827)"), Align::Right}}) {
        SCOPED_TRACE(text.toStdString());
        const QImage cut = paint(text, {500, 100, 720, 285}, {0, 0, 1160, 600}, align);
        const QImage fitted = paint(text, {500, 100, 660, 285}, {}, align);
        EXPECT_EQ(cut, fitted);
        EXPECT_FALSE(anyInk(cut, int(std::ceil(1160 * s)) + 1, 0, cut.width(), cut.height()));
    }
}

// Two neighbouring boxes whose texts are both condensed to their boxes
// (choice 1's work-order number beside its customer, which wraps, and two
// amounts side by side): their ink stays apart, by the room kept at the
// sides where they face each other.
TEST(PaintedText, CondensedNeighboursKeepTheirInkApart)
{
    const double s = deviceScale(kDpi);
    const struct {
        const char* what;
        QString left, right;
        TwipRect leftBox, rightBox;
        Align leftAlign, rightAlign;
    } cases[] = {
        {"work-order number and customer", u("W115120001"), u("益生食品股份有限公司"), {555, 100, 1035, 315},
         {1605, 100, 855, 435}, Align::Left, Align::Left},
        {"two amounts", u("1,234,567,890"), u("-1,234,567,890"), {500, 100, 870, 315}, {1385, 100, 870, 315},
         Align::Right, Align::Left},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = std::make_unique<Report>("rptNeighbours");
        noMargins(*r);
        const TwipSize paper{4000, 4000};
        r->detail().setHeight(paper.height);
        r->detail().addTextBox("left", c.leftBox).setFont("新細明體", 10).setAlign(c.leftAlign).setText(c.left);
        r->detail().addTextBox("right", c.rightBox).setFont("新細明體", 10).setAlign(c.rightAlign).setText(c.right);
        const PageModel& m = r->run(paper);
        const QImage image = renderPage(m, 0, kDpi);
        const int top = int(c.leftBox.top * s), bottom = int(std::max(c.leftBox.bottom(), c.rightBox.bottom()) * s);
        // The last inked column of the left text and the first of the right one.
        int leftInk = -1, rightInk = image.width();
        for (int x = 0; x < int(c.rightBox.left * s); ++x)
            if (anyInk(image, x, top, x + 1, bottom)) leftInk = x;
        for (int x = image.width() - 1; x >= int(c.leftBox.right() * s); --x)
            if (anyInk(image, x, top, x + 1, bottom)) rightInk = x;
        ASSERT_GT(leftInk, int(c.leftBox.left * s));
        ASSERT_LT(rightInk, int(c.rightBox.right() * s));
        // The boxes lie 15 twips apart; their texts share the rest of the gap.
        const int leftRoom = m.page(0).findText(u("left"))->style().roomRight;
        const int rightRoom = m.page(0).findText(u("right"))->style().roomLeft;
        EXPECT_EQ(leftRoom, 13);
        EXPECT_EQ(rightRoom, 13);
        EXPECT_GE((rightInk - leftInk) / s, 40) << "twips between the two texts";
        // Each text still reaches near its own box's inner side.
        EXPECT_GE(leftInk / s, c.leftBox.right() - leftRoom - 60);
        EXPECT_LE(rightInk / s, c.rightBox.left + rightRoom + 60);
    }
}
