// Table five exported by a process started under a comma-decimal locale
// holds the same sheet, byte for byte, as one started under C.UTF-8: the
// numbers of the file never follow the user's locale.
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace {

struct Export {
    bool written = false;
    QString output;     // what the process printed
    QByteArray sheet;   // xl/worksheets/sheet1.xml of its workbook
};

// The export process under `locale` (LC_ALL; every other locale variable
// removed), writing into `folder`.
Export exportUnder(const QString& locale, const QString& folder, bool keepFileNotation = true)
{
    const QString path = folder + QStringLiteral("/") + locale + (keepFileNotation ? "" : "-as-qt-left-it") + ".xlsx";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : environment.keys())
        if (name == QLatin1String("LANG") || name == QLatin1String("LANGUAGE") || name.startsWith(QLatin1String("LC_")))
            environment.remove(name);
    environment.insert(QStringLiteral("LC_ALL"), locale);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess process;
    process.setProcessEnvironment(environment);
    QStringList arguments{path};
    if (!keepFileNotation) arguments << QStringLiteral("--locale-as-qt-left-it");
    process.start(QStringLiteral(KELVORA_TABLE_FIVE_UNDER_LOCALE), arguments);
    Export result;
    if (!process.waitForFinished(120000)) {
        ADD_FAILURE() << "the export under " << locale.toStdString() << " did not end";
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.output = QString::fromUtf8(process.readAllStandardOutput());
    result.written = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    EXPECT_TRUE(result.written) << locale.toStdString() << ": " << result.output.toStdString()
                                << process.readAllStandardError().toStdString();

    QProcess unzip;
    unzip.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys, zipfile; "
                                "sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml'))"),
                 path});
    EXPECT_TRUE(unzip.waitForFinished(60000));
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardError().toStdString();
    result.sheet = unzip.readAllStandardOutput();
    return result;
}

TEST(LocaleExport, TableFiveUnderAGermanLocaleHoldsTheSameSheetAsUnderC)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const Export c = exportUnder(QStringLiteral("C.UTF-8"), folder.path());
    const Export german = exportUnder(QStringLiteral("de_DE.UTF-8"), folder.path());
    ASSERT_TRUE(c.written && german.written);

    // Qt did put the process into each locale (scripts/setup generates
    // de_DE.UTF-8; without it this test fails rather than proving nothing).
    EXPECT_TRUE(c.output.startsWith(QStringLiteral("decimal point: .\n"))) << c.output.toStdString();
    EXPECT_TRUE(german.output.startsWith(QStringLiteral("decimal point: ,\n"))) << german.output.toStdString();

    ASSERT_FALSE(c.sheet.isEmpty());
    EXPECT_TRUE(c.sheet.contains("<v>14.79</v>")) << c.sheet.toStdString();
    EXPECT_TRUE(c.sheet.contains("<v>1300.25</v>"));
    EXPECT_EQ(german.sheet, c.sheet);

    // What the comma-decimal locale made of the same sheet when the numbers
    // followed it: the comparison above would have caught it.
    const Export asQtLeftIt = exportUnder(QStringLiteral("de_DE.UTF-8"), folder.path(), false);
    EXPECT_NE(asQtLeftIt.sheet, c.sheet);
    EXPECT_TRUE(asQtLeftIt.sheet.contains("<v>14,79</v>")) << asQtLeftIt.sheet.toStdString();
}

}  // namespace
