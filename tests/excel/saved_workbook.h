#pragma once
// Shared helpers of the export tests that look at files: a workbook saved
// by a run, read back by the spreadsheet reader script (python3-openpyxl)
// as JSON; the page setup every export gives it; and the stand-in for an
// old workbook that a run must replace or keep.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kelvora::excel::test {

// The whole content of a file ("" when there is none).
inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// What stands at the path before a run: a file that is no workbook.
inline void writeOldWorkbook(const std::string& path) { std::ofstream(path) << "old workbook"; }

// The saved workbook as the reader script sees it; an empty object when the
// reader failed (the failure is reported).
inline QJsonObject readWorkbook(const std::string& path)
{
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(KELVORA_SOURCE_DIR "/tests/excel/read_workbook.py"), QString::fromStdString(path)});
    EXPECT_TRUE(reader.waitForFinished(60000));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

// A4, landscape or the portrait of a new workbook, one centimetre margins,
// header and footer margins of 0.
inline void expectA4OneCentimetreMargins(const QJsonObject& book, bool landscape)
{
    if (landscape) {
        EXPECT_EQ(book.value(QStringLiteral("orientation")).toString(), QStringLiteral("landscape"));
    } else {
        EXPECT_NE(book.value(QStringLiteral("orientation")).toString(), QStringLiteral("landscape"));
    }
    EXPECT_EQ(book.value(QStringLiteral("paper")).toString().toInt() + book.value(QStringLiteral("paper")).toInt(), 9);
    const QJsonArray margins = book.value(QStringLiteral("margins")).toArray();
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(margins[i].toDouble(), 0.393700787401575, 1e-9);
    EXPECT_EQ(margins[4].toDouble(), 0);
    EXPECT_EQ(margins[5].toDouble(), 0);
}

}  // namespace kelvora::excel::test
