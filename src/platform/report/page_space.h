#pragma once
// The free body of the page being filled: where the next instance goes and
// whether it fits. Pure arithmetic, no painting.
namespace kelvora::report {

class PageSpace {
public:
    enum class Fit {
        Here,       // fits below what the page holds
        NextPage,   // does not fit and the page holds something: move on
        Forced,     // does not fit on an otherwise empty page: place it anyway
    };

    PageSpace() = default;
    PageSpace(int top, int bottom) : cursor_(top), bottom_(bottom) {}

    int cursor() const { return cursor_; }
    int bottom() const { return bottom_; }
    int remaining() const { return bottom_ - cursor_; }
    // Something other than repeated headers has been placed on the page.
    bool holdsContent() const { return holdsContent_; }

    Fit fit(int height) const
    {
        if (cursor_ + height <= bottom_) return Fit::Here;
        return holdsContent_ ? Fit::NextPage : Fit::Forced;
    }
    // Places `height` twips; `content` is false for repeated page-top headers.
    void place(int height, bool content)
    {
        cursor_ += height;
        if (content && height > 0) holdsContent_ = true;
    }
    void moveTo(int y) { cursor_ = y; }

private:
    int cursor_ = 0;
    int bottom_ = 0;
    bool holdsContent_ = false;
};

}  // namespace kelvora::report
