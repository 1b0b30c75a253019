#pragma once
// The choices of the print dialog that Qt hands to a CUPS print server as
// options of the job, where the program makes them itself.
//
// For a CUPS printer the dialog offers a page set (odd or even pages) and
// passes it to the server, which would count the pages it is sent from 1:
// the pages a report sends are the ones the user chose, mapped by their
// rows when laid out for another paper, so the program keeps the page set
// to itself, applies it to the pages' own numbers and sends the server no
// page choice of its own.
#include <QString>

class QPrinter;

namespace kelvora::report {

enum class PageSet { All, Odd, Even };

// The page set chosen in the print dialog, as the user chose it.
PageSet pageSetOf(const QPrinter& printer);
// Whether page number `pageNumber` (from 1) belongs to the set.
bool inPageSet(PageSet set, int pageNumber);
// Takes the page set and any page range out of the options the printer
// sends to the server.
void removeServerPageChoice(QPrinter& printer);

}  // namespace kelvora::report
