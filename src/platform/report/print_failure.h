#pragma once
// A print that did not reach its printer or its file whole. Its text is
// what the user reads under "印表錯誤": a sentence that says what happened
// and what to do, then, each on a line of its own, where (the file, the
// printer) and, when there is one, the technical detail.
#include <QString>

#include <stdexcept>

namespace kelvora::report {

class PrintFailure : public std::runtime_error {
public:
    explicit PrintFailure(const QString& text);
    QString text() const { return QString::fromStdString(what()); }
};

// Why a print file was not written.
enum class PrintFileCause { DiskFull, NoFolder, FolderNotWritable, NotAFile, LinkInPath, FileReadOnly, NameTooLong,
                            WriteFailed };

// "磁碟已滿，無法寫入列印檔，…" and the like, with the file's path on the
// next line and `detail` (another place, a technical text), when given, on
// the line after it.
PrintFailure printFileFailure(PrintFileCause cause, const QString& path, const QString& detail = {});
// The file print names no file.
PrintFailure noPrintFileFailure();

// The printer's server does not answer, or knows no such printer.
PrintFailure printerUnreachableFailure(const QString& printer, const QString& detail);
// The printer is there but takes no jobs now.
PrintFailure printerRefusesJobsFailure(const QString& printer, const QString& detail);
// The pages were painted but the server did not take the job.
PrintFailure jobNotAcceptedFailure(const QString& printer, const QString& detail);
// The printer could not be painted on, or its painting did not end well.
PrintFailure printerFailure(const QString& printer, const QString& detail);

}  // namespace kelvora::report
