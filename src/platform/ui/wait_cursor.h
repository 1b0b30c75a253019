#pragma once
// The hourglass pointer for long work: shown on construction, after which
// pending window events run once (user input is held back), and restored
// on destruction, also when the work throws.
namespace kelvora::ui {

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    // Restores the pointer early; the destructor then does nothing.
    void restore();

private:
    bool active_ = false;
};

}  // namespace kelvora::ui
