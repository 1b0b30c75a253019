#include "platform/report/print_file.h"

#include "platform/files/replacing_file.h"
#include "platform/report/page_painter.h"
#include "platform/report/print_failure.h"

#include <QIODevice>
#include <QPdfWriter>
#include <cerrno>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace kelvora::report {

namespace {

// The temporary file of the save, written through its descriptor in large
// pieces (the PDF writer writes many small ones). The first failed write
// is kept, with its errno, and every write after it is refused.
class DescriptorOutput : public QIODevice {
public:
    explicit DescriptorOutput(int fd) : fd_(fd) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }
    // Writes what is held; false once a write has failed.
    bool writeHeld()
    {
        const char* data = held_.constData();
        qsizetype left = held_.size();
        while (left > 0 && !failed_) {
            const ssize_t n = ::write(fd_, data, static_cast<size_t>(left));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                failed_ = n < 0 ? errno : ENOSPC;
                break;
            }
            data += n;
            left -= n;
        }
        held_.clear();
        return !failed_;
    }
    // The errno of the failed write, 0 while none failed.
    int failure() const { return failed_; }

protected:
    qint64 writeData(const char* data, qint64 length) override
    {
        if (failed_) return -1;
        held_.append(data, static_cast<qsizetype>(length));
        if (held_.size() >= kPiece && !writeHeld()) return -1;
        return length;
    }
    qint64 readData(char*, qint64) override { return -1; }

private:
    static constexpr qsizetype kPiece = 256 * 1024;
    int fd_;
    QByteArray held_;
    int failed_ = 0;
};

PrintFileCause causeOf(files::SaveError::Cause cause)
{
    using Cause = files::SaveError::Cause;
    switch (cause) {
    case Cause::NoFolder: return PrintFileCause::NoFolder;
    case Cause::FolderNotWritable: return PrintFileCause::FolderNotWritable;
    case Cause::NotAFile: return PrintFileCause::NotAFile;
    case Cause::LinkInPath: return PrintFileCause::LinkInPath;
    case Cause::NameTooLong:
    case Cause::PathTooLong: return PrintFileCause::NameTooLong;
    case Cause::FileReadOnly: return PrintFileCause::FileReadOnly;
    case Cause::DiskFull: return PrintFileCause::DiskFull;
    case Cause::WriteFailed: return PrintFileCause::WriteFailed;
    }
    return PrintFileCause::WriteFailed;
}

// The save's failure as the user reads it: the print's path on the line
// after the sentence, then the place the save names when it is another one
// (the folder that is missing, the link refused).
PrintFailure failureOf(const files::SaveError& error, const QString& path)
{
    const QString detail = QString::fromStdString(error.detail());
    return printFileFailure(causeOf(error.cause()), path, detail == path ? QString() : detail);
}

}  // namespace

void writePdfPages(const PageModel& model, const std::vector<int>& pageIndexes, const QString& path,
                   const PdfSettings& settings, const std::function<void(int)>& painted)
{
    if (path.isEmpty()) throw noPrintFileFailure();
    try {
        files::ReplacingFile file(path.toStdString());
        DescriptorOutput output(file.fd());
        const auto failedWrite = [&file, &output](const char* what) {
            return file.writeFailure(output.failure(), std::string(what) + ": " + std::strerror(output.failure()));
        };
        try {
            QPdfWriter writer(&output);
            writer.setCreator(settings.creator);
            writer.setTitle(settings.title);
            writer.setResolution(settings.dotsPerInch);
            applyPageLayout(writer, model);
            paintPages(model, writer, writer.resolution(), pageIndexes, [&](int count) {
                // A disk that filled stops the print at the next page.
                if (output.failure()) throw failedWrite("the pages could not be written");
                if (painted) painted(count);
            });
        } catch (const std::runtime_error& refused) {
            if (dynamic_cast<const files::SaveError*>(&refused) || dynamic_cast<const PrintFailure*>(&refused)) throw;
            // The PDF writer refuses a page or its end once its file fails.
            if (output.failure()) throw failedWrite("the pages could not be written");
            throw file.writeFailure(0, refused.what());
        }
        if (!output.writeHeld()) throw failedWrite("the end of the file could not be written");
        file.commit();
    } catch (const files::SaveError& error) {
        throw failureOf(error, path);
    }
}

void writePdf(const PageModel& model, const QString& path)
{
    std::vector<int> all(static_cast<std::size_t>(model.pageCount()));
    for (int i = 0; i < model.pageCount(); ++i) all[static_cast<std::size_t>(i)] = i;
    writePdfPages(model, all, path, {});
}

}  // namespace kelvora::report
