#pragma once
// The main window's dialog seam, served by the program's own windows: the
// work-order range dialog, the gross-profit dialog and the two pickers,
// each built fresh, shown modally over the caller and destroyed when it
// closes.
#include "query/main_window_seams.h"

namespace kelvora::query {

class DialogFactoryImpl : public DialogFactory {
public:
    void openWorkOrderRange(QWidget* parent) override;
    void openGrossProfit(QWidget* parent) override;
    void openCustomerPicker(QWidget* parent) override;
    void openSalespersonPicker(QWidget* parent) override;
};

// The one instance the application installs with setDialogFactory().
DialogFactory& programDialogs();

}  // namespace kelvora::query
