#pragma once
// Keeps the user's input away from a window for a while without disabling
// it: disabling a window throws its focus away (the focus would land on the
// first control that takes it) and cancels a button press under way. While
// an InputHold lives, key presses, mouse presses, double clicks, wheel turns
// and input-method text addressed to the window or one of its controls are
// dropped; releases pass, so a click whose press came before the hold
// completes after it. The focus stays where it was.
class QWidget;

namespace kelvora::ui {

class InputHold {
public:
    explicit InputHold(QWidget* window);
    ~InputHold();
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

private:
    class Filter;
    Filter* filter_ = nullptr;
};

}  // namespace kelvora::ui
