/*
 * Builds the PrintFailure exceptions that a print throws, each holding the whole text the user
 * reads. Each builder fixes a sentence. The file and printer builders pass it through lines, which
 * adds the path or printer line beneath it and a detail line only when one is given.
 * noPrintFileFailure has the sentence alone. The text is stored in std::runtime_error as UTF-8 and
 * read back by PrintFailure::text.
 */
#include "platform/report/print_failure.h"

namespace kelvora::report {

namespace {

// Joins the parts with '\n'. For sentence S, place W and detail D the result is "S\nW\nD"; with an
// empty D it is just "S\nW", with no trailing blank line.
QString lines(const QString& sentence, const QString& where, const QString& detail)
{
    QString text = sentence + QLatin1Char('\n') + where;
    if (!detail.isEmpty()) text += QLatin1Char('\n') + detail;
    return text;
}

QString printerLine(const QString& printer) { return QStringLiteral("印表機：%1").arg(printer); }

}  // namespace

PrintFailure::PrintFailure(const QString& text) : std::runtime_error(text.toStdString()) {}

PrintFailure printFileFailure(PrintFileCause cause, const QString& path, const QString& detail)
{
    QString sentence;
    // Each of the eight causes has its own case and there is no default, so every cause known here
    // gets its own sentence.
    switch (cause) {
    case PrintFileCause::DiskFull:
        sentence = QStringLiteral("磁碟已滿，無法寫入列印檔，請清出磁碟空間後再試一次！");
        break;
    case PrintFileCause::NoFolder:
        sentence = QStringLiteral("存放列印檔的資料夾不存在，請確認路徑後再試一次！");
        break;
    case PrintFileCause::FolderNotWritable:
        sentence = QStringLiteral("無法在存放列印檔的資料夾中寫入檔案，請選擇其他資料夾！");
        break;
    case PrintFileCause::NotAFile:
        sentence = QStringLiteral("這個路徑不是可以取代的檔案，請輸入其他檔名！");
        break;
    case PrintFileCause::LinkInPath:
        sentence = QStringLiteral("存放列印檔的路徑中有一個連結位於其他使用者也可寫入的資料夾中，請選擇其他資料夾！");
        break;
    case PrintFileCause::FileReadOnly:
        sentence = QStringLiteral("舊的列印檔是唯讀的或正由其他程式使用，無法取代，請關閉該檔案或輸入其他檔名！");
        break;
    case PrintFileCause::NameTooLong:
        sentence = QStringLiteral("列印檔的檔名或路徑超過系統允許的長度，請選擇較短的路徑或檔名！");
        break;
    case PrintFileCause::WriteFailed:
        sentence = QStringLiteral("無法寫入列印檔，磁碟可能已滿或資料夾已不存在，請檢查後再試一次！");
        break;
    }
    // The path is always the second line; print_file passes a detail only when it differs from the
    // path, so a place is never shown twice.
    return PrintFailure(lines(sentence, path, detail));
}

PrintFailure noPrintFileFailure()
{
    // There is no file to name, so this is the only failure without a second line.
    return PrintFailure(QStringLiteral("沒有指定列印檔的檔名，請在列印對話方塊中輸入檔名後再試一次！"));
}

PrintFailure printerUnreachableFailure(const QString& printer, const QString& detail)
{
    return PrintFailure(lines(QStringLiteral("無法連線到列印伺服器，或伺服器上已經沒有這台印表機，報表沒有印出，"
                                             "請檢查印表機後再試一次！"),
                              printerLine(printer), detail));
}

PrintFailure printerRefusesJobsFailure(const QString& printer, const QString& detail)
{
    return PrintFailure(lines(QStringLiteral("印表機目前不接受列印工作，報表沒有印出，請檢查印表機後再試一次！"),
                              printerLine(printer), detail));
}

PrintFailure jobNotAcceptedFailure(const QString& printer, const QString& detail)
{
    return PrintFailure(lines(QStringLiteral("列印伺服器沒有接受這份列印工作，報表沒有印出，請檢查印表機後再試一次！"),
                              printerLine(printer), detail));
}

PrintFailure printerFailure(const QString& printer, const QString& detail)
{
    return PrintFailure(lines(QStringLiteral("無法送出列印工作，報表沒有印出，請檢查印表機後再試一次！"),
                              printerLine(printer), detail));
}

}  // namespace kelvora::report
