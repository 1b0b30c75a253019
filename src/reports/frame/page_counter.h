#pragma once
// The page number a cost report prints in its title block. It follows the
// report engine's flags for each title block it formats: a block that opens
// its group starts the count at 1 (in layouts numbered per group, such as
// per salesperson) and a block repeated at the top of a further page adds
// one. A group's footer that spills onto a new page therefore shows the
// next number of its own group, and the next group still starts at 1.
#include "platform/report/report.h"

namespace kelvora::reports {

class PageCounter {
public:
    enum class Numbering { ThroughTheRun, PerGroup };

    explicit PageCounter(Numbering numbering) : numbering_(numbering) {}

    // Called for every title block formatted; returns the number it prints.
    int next(const report::FormatInfo& info)
    {
        if (info.startsGroup && (numbering_ == Numbering::PerGroup || value_ == 0))
            value_ = 1;
        else
            ++value_;
        return value_;
    }
    int value() const { return value_; }

private:
    Numbering numbering_;
    int value_ = 0;
};

}  // namespace kelvora::reports
