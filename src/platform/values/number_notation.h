#pragma once
// Numbers written for a file or a statement keep one notation, whatever the
// user's locale: the workbook library and the C library's formatting follow
// the process's LC_NUMERIC, which Qt sets from the environment when the
// application is built (a comma-decimal locale would write "14,79" where a
// workbook needs "14.79"). What the user reads in windows goes through
// QLocale, which this leaves alone.
namespace kelvora::values {

// Puts LC_NUMERIC back to "C". Call once the QApplication exists.
void keepFileNumberNotation();

}  // namespace kelvora::values
