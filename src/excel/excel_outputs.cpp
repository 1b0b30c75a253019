/*
 * Registers, in the output registry, a callback that opens the export dialog over the given
 * parent.
 */
#include "excel/excel_outputs.h"

#include "excel/export_dialog.h"
#include "query/output_registry.h"

namespace kelvora::excel {

void registerExcelOutputs()
{
    query::OutputRegistry::instance().registerExportDialog([](QWidget* parent) { showExportDialog(parent); });
}

}  // namespace kelvora::excel
