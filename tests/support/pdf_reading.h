#pragma once
// A printed PDF read back as the user would see it: pdfinfo for its pages
// and paper, pdftotext for the words of a page and where they lie.
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <vector>

namespace kelvora::test {

// What the tool writes on standard output (30 s at the most).
inline QString toolOutput(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString pdfInfo(const QString& path) { return toolOutput(QStringLiteral("pdfinfo"), {path}); }

// The page count pdfinfo gives, 0 for a file it cannot read.
inline int pdfPageCount(const QString& path)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(pdfInfo(path));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// "A3", "A4": the paper pdfinfo names for the first page.
inline QString pdfPaper(const QString& path)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page size:[^(\\n]*\\((\\w+)\\)")).match(pdfInfo(path));
    return m.hasMatch() ? m.captured(1) : QString();
}

// The text of page `pageNumber` (from 1), laid out as printed.
inline QString pdfPageText(const QString& path, int pageNumber)
{
    const QString page = QString::number(pageNumber);
    return toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-f"), page, QStringLiteral("-l"), page,
                                                   QStringLiteral("-layout"), path, QStringLiteral("-")});
}

// A word of a page as pdftotext -bbox finds it: its box in points from the
// paper's top-left corner, as drawn (a condensed word is narrower).
struct PdfWord {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    QString text;
};

// The words of page `pageNumber` (from 1), in the order pdftotext reads them.
inline std::vector<PdfWord> pdfPageWords(const QString& path, int pageNumber)
{
    const QString page = QString::number(pageNumber);
    const QString html = toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), page,
                                                                 QStringLiteral("-l"), page, path, QStringLiteral("-")});
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<PdfWord> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString text = m.captured(5);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        text.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&apos;"), QStringLiteral("'"));
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                         m.captured(4).toDouble(), text});
    }
    return words;
}

}  // namespace kelvora::test
