#pragma once
// The print server as a print meets it. Qt hands the painted job to the
// server when the painting ends, and does not say whether it was taken:
// the server is asked before the pages are painted whether the printer is
// there and takes jobs, and its answer to the job is read when the
// painting has ended.
#include <QString>

namespace kelvora::report {

// Throws PrintFailure when the server does not answer, knows no such
// printer, or the printer takes no jobs now.
void checkPrinterTakesJobs(const QString& printerName);
// Throws PrintFailure when the server did not take the job that the end of
// painting sent to it. Call right after the printer's painting ended, with
// no call to the server in between.
void checkJobAccepted(const QString& printerName);

}  // namespace kelvora::report
