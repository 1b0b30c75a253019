/*
 * Asks the CUPS server about a print before and after painting. checkPrinterTakesJobs looks up the
 * destination and throws if it is unknown or its printer-is-accepting-jobs option reads false.
 * checkJobAccepted throws if the last CUPS request in this thread ended in error.
 */
#include "platform/report/print_server.h"

#include "platform/report/print_failure.h"

#include <cups/cups.h>

namespace kelvora::report {

namespace {

QString serverDetail() { return QString::fromUtf8(cupsLastErrorString()); }

// Statuses up to IPP_STATUS_OK_EVENTS_COMPLETE are successes; anything above is a redirection or
// an error.
bool failed(ipp_status_t status) { return status > IPP_STATUS_OK_EVENTS_COMPLETE; }

}  // namespace

void checkPrinterTakesJobs(const QString& printerName)
{
    // A printer's name may carry an instance after "/": the queue is before it.
    const QByteArray name = printerName.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
    const QByteArray instance = printerName.section(QLatin1Char('/'), 1).toLocal8Bit();
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(),
                                         instance.isEmpty() ? nullptr : instance.constData());
    if (!dest) throw printerUnreachableFailure(printerName, serverDetail());
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    // A missing option counts as accepting; only the exact text "false" refuses.
    const bool refuses = accepting && qstrcmp(accepting, "false") == 0;
    const char* reason = cupsGetOption("printer-state-message", dest->num_options, dest->options);
    const QString detail = reason ? QString::fromUtf8(reason) : QString();
    // The reason is copied into detail before the destination is freed, because the option strings
    // belong to it.
    cupsFreeDests(1, dest);
    if (refuses) throw printerRefusesJobsFailure(printerName, detail);
}

void checkJobAccepted(const QString& printerName)
{
    if (failed(cupsLastError())) throw jobNotAcceptedFailure(printerName, serverDetail());
}

}  // namespace kelvora::report
