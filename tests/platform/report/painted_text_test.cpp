// Texts as the painter draws them: each box painted alone onto an image,
// then looked at. No ink outside the box, ink on every line the box should
// show and none on the lines it cannot hold; the same boxes in a PDF keep
// their words inside their boxes.
#include "platform/report/page_painter.h"
#include "platform/report/text_painter.h"
#include "report_fixture.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kelvora;
using namespace kelvora::report;
using namespace kelvora::report::test;

namespace {

struct BoxCase {
    const char* what;
    const char* text;
    TwipRect box;
    double points;
    Align align;
    bool label;
    bool bold;
    int lines;         // lines of ink expected
    double pitch;      // the Ming face's line pitch at that size, twips
};

// Line pitches of AR PL UMing TW: 0.9 em ascent, 0.155 em descent, no leading.
const BoxCase kCases[] = {
    {"product name, cost list, 10 pt", "精裝彩色型錄封面燙金加工內頁說明", {500, 100, 2130, 435}, 10, Align::Left, false,
     false, 2, 211},
    {"product name in 435 twips at 9 pt", "精裝彩色型錄封面燙金加工內頁說明", {500, 100, 2130, 435}, 9, Align::Left, false,
     false, 2, 190},
    {"product name, brief list, 480 twips at 11 pt", "精裝彩色型錄封面燙金加工內頁說明書", {500, 100, 2130, 480}, 11,
     Align::Left, false, false, 2, 232},
    {"three lines' worth in a two-line box", "精裝彩色型錄封面燙金加工內頁說明書與光碟盒和提袋", {500, 100, 2130, 480}, 11,
     Align::Left, false, false, 2, 232},
    {"short name in 855 twips", "日月化妝品", {500, 100, 855, 435}, 10, Align::Left, false, false, 2, 211},
    {"work-order number in 1035 twips", "W113060002", {500, 100, 1035, 315}, 10, Align::Left, false, false, 1, 211},
    {"amount of eight digits in 870 twips", "12,345,678", {500, 100, 870, 315}, 10, Align::Right, false, false, 1, 211},
    {"amount of ten digits in 870 twips", "1,234,567,890", {500, 100, 870, 315}, 10, Align::Right, false, false, 1,
     211},
    {"margin at 11 pt", "-61,628.35", {500, 100, 870, 270}, 11, Align::Right, false, false, 1, 232},
    {"spaced caption", "印     件     名     稱", {500, 100, 2130, 300}, 10, Align::Center, true, false, 1, 211},
    {"spaced caption, bold 12 pt", "客       戶:", {500, 100, 1200, 330}, 12, Align::Left, true, true, 1, 253},
    {"caption in a two-line box stays on one line", "印     件     名     稱", {500, 100, 1800, 500}, 10,
     Align::Center, true, false, 1, 211},
    {"long caption in a two-line box, condensed", "印件名稱規格與加工說明印件名稱規格", {500, 100, 1800, 500}, 10,
     Align::Left, true, false, 1, 211},
};

constexpr TwipSize kPaper{3000, 1000 + 3000};   // portrait, as run() takes it
constexpr double kDpi = 600;

std::unique_ptr<Report> reportOf(const BoxCase& c)
{
    auto r = std::make_unique<Report>("rptBox");
    noMargins(*r);
    r->detail().setHeight(kPaper.height);
    if (c.label) {
        Label& l = r->detail().addLabel("box", c.box, QString::fromUtf8(c.text)).setFont("新細明體", c.points);
        l.setAlign(c.align).setBold(c.bold);
    } else {
        TextBox& t = r->detail().addTextBox("box", c.box).setFont("新細明體", c.points).setAlign(c.align);
        t.setText(QString::fromUtf8(c.text)).setBold(c.bold);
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

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

TEST(PaintedText, EveryTextStaysInsideItsBoxWithTheLinesItHolds)
{
    const double s = deviceScale(kDpi);
    for (const BoxCase& c : kCases) {
        SCOPED_TRACE(c.what);
        auto r = reportOf(c);
        const PageModel& m = r->run(kPaper);
        const QImage image = renderPage(m, 0, kDpi);
        const int left = int(std::floor(c.box.left * s)), right = int(std::ceil(c.box.right() * s));
        const int top = int(std::floor(c.box.top * s)), bottom = int(std::ceil(c.box.bottom() * s));
        // Nothing outside the box (a pixel of anti-aliasing at its edges aside).
        int outside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((x < left - 1 || x > right || y < top - 1 || y > bottom) && inked(image, x, y)) ++outside;
        EXPECT_EQ(outside, 0);
        // Ink on each line the box shows, none below them.
        for (int line = 0; line < 3; ++line) {
            const int y0 = int((c.box.top + line * c.pitch) * s) + 1;
            const int y1 = int((c.box.top + (line + 1) * c.pitch) * s) - 1;
            EXPECT_EQ(anyInk(image, left, y0, right, y1), line < c.lines) << "line " << line + 1;
        }
        // A condensed text still spans its box: ink near both of its sides.
        if (QString::fromUtf8(c.text) == QLatin1String("1,234,567,890")) {
            EXPECT_TRUE(anyInk(image, left, top, left + int(60 * s), bottom));
            EXPECT_TRUE(anyInk(image, right - int(60 * s), top, right, bottom));
        }
        image.save(QString(KELVORA_BINARY_DIR) + "/painted_text_" + QString::number(&c - kCases) + ".png");
    }
}

TEST(PaintedText, PdfWordsLieInsideTheirBoxes)
{
    // All cases on one page, each in its own band of the paper.
    Report r("rptBoxes");
    noMargins(r);
    const int band = 700;
    r.detail().setHeight(band * int(std::size(kCases)));
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        const BoxCase& c = kCases[i];
        TwipRect box = c.box;
        box.top += int(i) * band;
        const QString name = QStringLiteral("box%1").arg(i);
        TextBox& t = r.detail().addTextBox(name, box).setFont("新細明體", c.points).setAlign(c.align);
        t.setText(QString::fromUtf8(c.text)).setBold(c.bold).setWordWrap(!c.label);
    }
    r.run(TwipSize{3600, band * int(std::size(kCases))});
    QTemporaryDir dir;
    const QString pdf = dir.filePath("boxes.pdf");
    writePdf(r.pageModel(), pdf);
    const QString html = run("pdftotext", {"-bbox", pdf, "-"});
    const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    int words = 0;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto w = it.next();
        const double xMin = w.captured(1).toDouble() * kTwipsPerPoint, xMax = w.captured(3).toDouble() * kTwipsPerPoint;
        const double yMid = (w.captured(2).toDouble() + w.captured(4).toDouble()) / 2 * kTwipsPerPoint;
        const int i = int(yMid) / band;
        ASSERT_LT(i, int(std::size(kCases))) << w.captured(5).toStdString();
        const TwipRect& box = kCases[i].box;
        EXPECT_GE(xMin, box.left - 10) << kCases[i].what << ": " << w.captured(5).toStdString();
        EXPECT_LE(xMax, box.right() + 10) << kCases[i].what << ": " << w.captured(5).toStdString();
        ++words;
    }
    EXPECT_GE(words, int(std::size(kCases)));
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
