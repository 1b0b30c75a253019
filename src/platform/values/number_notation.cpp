/*
 * Resets the C library's number formatting to the plain C notation.
 */
#include "platform/values/number_notation.h"

#include <clocale>

namespace kelvora::values {

void keepFileNumberNotation() { std::setlocale(LC_NUMERIC, "C"); }

}  // namespace kelvora::values
