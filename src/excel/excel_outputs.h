#pragma once
// Puts the export dialog into the output registry, through which the main
// window's output run opens it for "轉Excel". The application calls this
// once at start-up.
namespace kelvora::excel {

void registerExcelOutputs();

}  // namespace kelvora::excel
