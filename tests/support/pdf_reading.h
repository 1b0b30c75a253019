#pragma once
// A printed PDF read back as the user would see it: pdfinfo for its pages
// and paper, pdftotext for the words of a page.
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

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

}  // namespace kelvora::test
