/*
 * Opens each of the main window's four dialogs on demand. Every open builds the window on the
 * stack with the caller as parent, runs it modally with exec() and destroys it when the call
 * returns, so no dialog state outlives one open.
 */
#include "query/dialog_factory_impl.h"

#include "query/customer_picker.h"
#include "query/gross_profit_dialog.h"
#include "query/salesperson_picker.h"
#include "query/work_order_range_dialog.h"

namespace kelvora::query {

void DialogFactoryImpl::openWorkOrderRange(QWidget* parent)
{
    WorkOrderRangeDialog dialog(parent);
    dialog.exec();
}

void DialogFactoryImpl::openGrossProfit(QWidget* parent)
{
    GrossProfitDialog dialog(parent);
    dialog.exec();
}

void DialogFactoryImpl::openCustomerPicker(QWidget* parent)
{
    CustomerPicker picker(parent);
    picker.exec();
}

void DialogFactoryImpl::openSalespersonPicker(QWidget* parent)
{
    SalespersonPicker picker(parent);
    picker.exec();
}

DialogFactory& programDialogs()
{
    // A function-local static is built on the first call and lives until the program ends, so
    // every call returns the same factory.
    static DialogFactoryImpl dialogs;
    return dialogs;
}

}  // namespace kelvora::query
