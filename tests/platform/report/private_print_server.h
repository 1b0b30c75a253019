#pragma once
// A print server of the test's own: a cupsd with its configuration, socket,
// spool and cups-pdf output folder in a temporary folder, reached through
// CUPS_SERVER naming its socket (no port), with one cups-pdf printer. The
// cups-pdf backend reads its configuration from /etc/cups alone, so the
// daemon runs in a mount namespace of its own where the temporary
// configuration folder stands at /etc/cups; nothing outside the temporary
// folder is touched. Needs root (cups-pdf runs only as root).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QElapsedTimer>
#include <QString>

#include <cups/cups.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvora::report::test {

class PrivatePrintServer {
public:
    static constexpr const char* kPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
    static constexpr const char* kBackend = "/usr/lib/cups/backend/cups-pdf";

    // Why no server can run here, or empty when one can.
    static QString missing()
    {
        if (::geteuid() != 0) return QStringLiteral("the cups-pdf printer needs root");
        for (const char* tool : {"cupsd", "lpadmin", "unshare", "cupsreject"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool), {"/usr/sbin", "/usr/bin", "/sbin", "/bin"})
                    .isEmpty())
                return QStringLiteral("%1 is not installed").arg(QLatin1String(tool));
        if (!QFile::exists(QLatin1String(kPpd)) || !QFile::exists(QLatin1String(kBackend)))
            return QStringLiteral("printer-driver-cups-pdf is not installed");
        return {};
    }

    PrivatePrintServer()
    {
        root_ = dir_.path();
        QFile::setPermissions(root_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                         QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                         QFileDevice::ExeOther);
        for (const char* sub : {"conf", "spool", "tmp", "cache", "state", "log", "out", "pdfspool"}) {
            QDir(root_).mkpath(QLatin1String(sub));
            QFile::setPermissions(root_ + "/" + sub, QFile::permissions(root_));
        }
        // The filters run as lp and keep their scratch files here.
        ::chmod(QFile::encodeName(root_ + "/tmp").constData(), 01777);
        write("conf/cupsd.conf", QStringLiteral("Listen %1\nLogLevel warn\nBrowsing No\nWebInterface No\n"
                                                "DefaultAuthType None\nMaxJobs 0\nPreserveJobHistory Yes\n"
                                                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                                "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                                "  </Limit>\n</Policy>\n")
                                     .arg(socket()));
        write("conf/cups-files.conf",
              QStringLiteral("ServerRoot /etc/cups\nRequestRoot %1/spool\nTempDir %1/tmp\nCacheDir %1/cache\n"
                             "StateDir %1/state\nAccessLog %1/log/access_log\nErrorLog %1/log/error_log\n"
                             "PageLog %1/log/page_log\nSystemGroup root\nUser lp\nGroup lp\n")
                  .arg(root_));
        write("conf/cups-pdf.conf", QStringLiteral("Out %1/out\nAnonDirName %1/out\nSpool %1/pdfspool\n"
                                                   "Log %1/log\nGrp root\nUserUMask 0022\n")
                                        .arg(root_));
    }
    ~PrivatePrintServer() { stop(); }
    PrivatePrintServer(const PrivatePrintServer&) = delete;
    PrivatePrintServer& operator=(const PrivatePrintServer&) = delete;

    QString socket() const { return root_ + QStringLiteral("/cups.sock"); }
    QString printer() const { return QStringLiteral("kelvora-pdf"); }
    QString outputFolder() const { return root_ + QStringLiteral("/out"); }
    QString errorLog() const { return root_ + QStringLiteral("/log/error_log"); }

    // Starts the daemon unless it runs (again, after stop(), with its
    // printer kept) and points this process's printing at it. False, with
    // `why`, when it does not come up.
    bool start(QString* why)
    {
        if (daemon_.state() != QProcess::NotRunning && answers()) return true;
        qputenv("CUPS_SERVER", QFile::encodeName(socket()));
        cupsSetServer(QFile::encodeName(socket()).constData());
        QFile::remove(socket());
        daemon_.setProcessChannelMode(QProcess::MergedChannels);
        daemon_.start(QStringLiteral("unshare"),
                      {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                       QStringLiteral("sh"), QStringLiteral("-c"),
                       QStringLiteral("mount --bind \"$0/conf\" /etc/cups && exec cupsd -f -c \"$0/conf/cupsd.conf\" "
                                      "-s \"$0/conf/cups-files.conf\""),
                       root_});
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 15000) {
            if (daemon_.state() == QProcess::NotRunning) break;
            if (answers()) break;
            QThread::msleep(50);
        }
        if (!answers()) {
            if (why) *why = QStringLiteral("cupsd did not start: ") + QString::fromLocal8Bit(daemon_.readAll());
            stop();
            return false;
        }
        if (!printerAdded_) {
            const QString out = run(QStringLiteral("lpadmin"), {"-p", printer(), "-E", "-v", "cups-pdf:/", "-P",
                                                                QLatin1String(kPpd), "-o", "printer-error-policy=abort-job"});
            if (!printerReady()) {
                if (why) *why = QStringLiteral("no cups-pdf printer: ") + out;
                stop();
                return false;
            }
            printerAdded_ = true;
        }
        return true;
    }

    // Stops the daemon: the server is gone for this process's printing.
    void stop()
    {
        if (daemon_.state() == QProcess::NotRunning) return;
        daemon_.terminate();
        if (!daemon_.waitForFinished(10000)) {
            daemon_.kill();
            daemon_.waitForFinished(5000);
        }
    }

    // The printer refuses (or takes again) new jobs.
    void refuseJobs(bool refuse)
    {
        run(refuse ? QStringLiteral("cupsreject") : QStringLiteral("cupsaccept"), {printer()});
    }

    // Removes what earlier jobs printed.
    void clearOutput()
    {
        for (const QFileInfo& f : QDir(outputFolder()).entryInfoList(QDir::Files)) QFile::remove(f.filePath());
    }

    // Waits for the printer's jobs to end, then returns the PDF the jobs
    // since clearOutput() printed (the one there is), or empty.
    QString printed(int timeoutMs = 90000)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < timeoutMs) {
            cups_job_t* jobs = nullptr;
            const int active = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, printer().toUtf8().constData(), 0,
                                            CUPS_WHICHJOBS_ACTIVE);
            cupsFreeJobs(active < 0 ? 0 : active, jobs);
            if (active <= 0) break;
            QThread::msleep(100);
        }
        const QFileInfoList files = QDir(outputFolder()).entryInfoList(QDir::Files, QDir::Time);
        return files.isEmpty() ? QString() : files.front().filePath();
    }

    // The jobs the server has taken for the printer, ended or not.
    int jobCount()
    {
        cups_job_t* jobs = nullptr;
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, printer().toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
        cupsFreeJobs(n < 0 ? 0 : n, jobs);
        return n;
    }

private:
    void write(const char* name, const QString& text)
    {
        QFile f(root_ + "/" + name);
        if (f.open(QIODevice::WriteOnly)) f.write(text.toUtf8());
    }

    QString run(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        p.waitForFinished(30000);
        return QString::fromLocal8Bit(p.readAll());
    }

    bool answers()
    {
        if (!QFileInfo::exists(socket())) return false;
        cups_dest_t* dests = nullptr;
        const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        cupsFreeDests(n, dests);
        return cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE || cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;
    }

    bool printerReady()
    {
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer().toUtf8().constData(), nullptr);
        if (dest) cupsFreeDests(1, dest);
        return dest != nullptr;
    }

    QTemporaryDir dir_;
    QString root_;
    QProcess daemon_;
    bool printerAdded_ = false;
};

}  // namespace kelvora::report::test
