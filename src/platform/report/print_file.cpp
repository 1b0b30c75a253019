#include "platform/report/print_file.h"

#include "platform/report/page_painter.h"
#include "platform/report/print_failure.h"

#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QSaveFile>
#include <sys/statvfs.h>

namespace kelvora::report {

namespace {

// Whether the disk of the folder has (next to) no room left: after a
// failed write, that tells a full disk from other failures.
bool diskIsFull(const QString& folder)
{
    struct statvfs info {};
    if (::statvfs(QFile::encodeName(folder).constData(), &info) != 0) return false;
    const unsigned long long freeBytes = static_cast<unsigned long long>(info.f_bavail) * info.f_frsize;
    return freeBytes < 64ull * 1024ull;
}

PrintFailure writeFailure(const QString& path, const QString& detail)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir()) return printFileFailure(PrintFileCause::NoFolder, path, detail);
    if (diskIsFull(folder)) return printFileFailure(PrintFileCause::DiskFull, path);
    return printFileFailure(PrintFileCause::WriteFailed, path, detail);
}

}  // namespace

void writePdfPages(const PageModel& model, const std::vector<int>& pageIndexes, const QString& path,
                   const PdfSettings& settings, const std::function<void(int)>& painted)
{
    if (path.isEmpty()) throw noPrintFileFailure();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        const QFileInfo folder(QFileInfo(path).absolutePath());
        const PrintFileCause cause = !folder.isDir()            ? PrintFileCause::NoFolder
                                     : QFileInfo(path).isDir()   ? PrintFileCause::NotAFile
                                     : !folder.isWritable()      ? PrintFileCause::FolderNotWritable
                                                                 : PrintFileCause::WriteFailed;
        throw printFileFailure(cause, path, file.errorString());
    }
    try {
        QPdfWriter writer(&file);
        writer.setCreator(settings.creator);
        writer.setTitle(settings.title);
        writer.setResolution(settings.dotsPerInch);
        applyPageLayout(writer, model);
        paintPages(model, writer, writer.resolution(), pageIndexes, [&](int count) {
            if (file.error() != QFileDevice::NoError) throw writeFailure(path, file.errorString());
            if (painted) painted(count);
        });
    } catch (const PrintFailure&) {
        throw;
    } catch (const std::runtime_error& refused) {
        // The PDF writer refuses a page or its end once its file fails.
        throw writeFailure(path, file.error() != QFileDevice::NoError ? file.errorString()
                                                                      : QString::fromUtf8(refused.what()));
    }
    // The last buffered bytes are written here, where their failure is seen:
    // a failure in the commit's own flush would not stop it.
    if (!file.flush() || file.error() != QFileDevice::NoError || !file.commit())
        throw writeFailure(path, file.errorString());
}

void writePdf(const PageModel& model, const QString& path)
{
    std::vector<int> all(static_cast<std::size_t>(model.pageCount()));
    for (int i = 0; i < model.pageCount(); ++i) all[static_cast<std::size_t>(i)] = i;
    writePdfPages(model, all, path, {});
}

}  // namespace kelvora::report
