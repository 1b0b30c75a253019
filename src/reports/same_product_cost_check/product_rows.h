#pragma once
// Which rows of the same-product check print the product code and name:
// the first row of each product of a salesperson. The rows come ordered by
// salesperson, code and work order; a row whose trimmed code differs from
// the row before starts a product, and so does the first row after a
// salesperson's group closed (closeSalesperson), even when its code equals
// the last one of the previous salesperson. Further rows of a product,
// also the first row of a continued page, print without them.
#include <string>

namespace kelvora::reports {

class ProductRows {
public:
    // The trimmed code of the run's first row.
    explicit ProductRows(std::string firstCode = {}) : previousCode_(std::move(firstCode)) {}

    // For each row in order: true when it shows the code and name.
    bool next(const std::string& code)
    {
        if (code != previousCode_) {
            previousCode_ = code;
            rowInProduct_ = 1;
        } else {
            ++rowInProduct_;
        }
        return rowInProduct_ == 1;
    }
    void closeSalesperson() { rowInProduct_ = 0; }

private:
    std::string previousCode_;
    int rowInProduct_ = 0;   // the place of the current row within its product
};

}  // namespace kelvora::reports
