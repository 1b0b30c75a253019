// Table five exported by a process of its own, started as the program
// starts: the QApplication sets the process locale from the environment,
// then the program puts back the file notation of numbers. The test
// (locale_export_test.cpp) starts it under two locales and compares the
// sheets.
//
//   kelvora_table_five_under_locale <workbook path> [--locale-as-qt-left-it]
//
// Prints the decimal point the C library used once the QApplication was
// built ("decimal point: ,"), then the messages of the run; exits 0 when
// the workbook was written. With --locale-as-qt-left-it the numbers follow
// the environment's locale, as they did before the program kept them in
// the file notation.
#include "excel/export_fixture.h"
#include "excel/table_five.h"
#include "platform/os/clock.h"
#include "platform/ui/user_messages.h"
#include "platform/values/number_notation.h"
#include "support/temp_database.h"

#include <QApplication>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <iostream>

int main(int argc, char** argv)
{
    using namespace kelvora;
    if (argc < 2) return 2;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    std::cout << "decimal point: " << std::localeconv()->decimal_point << std::endl;
    if (argc < 3 || std::strcmp(argv[2], "--locale-as-qt-left-it") != 0) values::keepFileNumberNotation();

    // Amounts with decimals in every number column, negative ones, and
    // margins that come out with many digits.
    test::TempDatabase db;
    db.exec("insert into CUST (ID, SNAME) values ('C1', '客戶甲');"
            "insert into PWORK (PO, KIND, ODATE, CUST, EMPNO, [DESC], CODE, QTY, AMT1, COST, FDATE) values "
            "('W0001', '一般', '1131201', 'C1', 'E1', '月曆', 'P1', 2.5, 14.79, 3.1, ''),"
            "('W0002', '一般', '1131202', 'C1', 'E1', '卡片', 'P1', 1000, 1234.5, 1300.25, ''),"
            "('W0003', '一般', '1131203', 'C1', 'E1', '海報', 'P1', 0.125, 0.3, 0.1, '');");
    excel::test::resetForBriefList();
    startup::shared().ConnectionString = db.connectionString();
    os::ScopedFixedClock clock{QDate(2024, 12, 14)};
    ui::ScopedRecordedMessages messages;

    excel::ExportState state;
    state.ExcelFilePath = argv[1];
    const excel::ExportOutcome outcome = excel::ExportTable5(state);
    for (const auto& m : messages.messages) std::cout << m.title.toStdString() << ": " << m.text.toStdString() << "\n";
    return outcome == excel::ExportOutcome::Written ? 0 : 1;
}
