#pragma once
// A query screen whose state the output run reads as the main window's: the
// state a test or a benchmark sets, with no boxes to format or focus and no
// window to own the dialogs.
#include "query/screen_state.h"

class QWidget;

namespace kelvora::test {

class FakeScreen : public query::QueryScreen {
public:
    query::ScreenState s;
    query::ScreenState state() const override { return s; }
    void formatYearBoxes() override {}
    void focusYearFrom() override {}
    QWidget* dialogParent() override { return nullptr; }
};

}  // namespace kelvora::test
