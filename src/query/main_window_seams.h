#pragma once
// The two seams through which the main window reaches what other parts of
// the program build: the output run behind its three output buttons, and
// the two dialogs and two pickers behind its four small buttons. The
// application installs the implementations before the window is shown;
// tests install fakes.
#include "query/screen_state.h"

class QWidget;

namespace kelvora::query {

// RunSelectedReport: turns the screen into the shared criteria (OutputMode
// is already set in criteria()), repairs the costs, checks, refills and
// opens the output. Shows its own messages and throws nothing.
class OutputRunner {
public:
    virtual ~OutputRunner() = default;
    virtual void runSelectedReport(QueryScreen& screen) = 0;
};

// Each call shows its window modally over `parent` and returns when it has
// closed. The exchange values of exchange() and criteria() carry the data in
// and out (the caller sets them before and reads them after):
//   openWorkOrderRange: CustomerFilter / SalespersonFilter carry the two
//     work-order bounds; DialogOK tells whether OK closed it.
//   openGrossProfit: DialogProfitAmount (0/1) in and out; DialogOK.
//   openCustomerPicker: PickerFilter, PickerOwnOnly in; PickerRow out.
//   openSalespersonPicker: PickerFilter in; PickerRow out.
class DialogFactory {
public:
    virtual ~DialogFactory() = default;
    virtual void openWorkOrderRange(QWidget* parent) = 0;
    virtual void openGrossProfit(QWidget* parent) = 0;
    virtual void openCustomerPicker(QWidget* parent) = 0;
    virtual void openSalespersonPicker(QWidget* parent) = 0;
};

// The installed implementations (not owned; nullptr when none). Until one is
// installed the buttons do nothing.
void setOutputRunner(OutputRunner* runner);
OutputRunner* outputRunner();
void setDialogFactory(DialogFactory* factory);
DialogFactory* dialogFactory();

}  // namespace kelvora::query
