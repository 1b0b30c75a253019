#pragma once
// Which rows of the same-product check print the product code and name:
// the first row of each product of a salesperson. The rows come ordered by
// product key (salesperson and code) and work order; a row whose product
// key (db::keyOf, the stored bytes) differs from the row before starts a
// product, and so does the first row after a salesperson's group closed
// (closeSalesperson). Further rows of a product, also the first row of a
// continued page, print without them.
#include <string>

namespace kelvora::reports {

class ProductRows {
public:
    // The product key of the run's first row.
    explicit ProductRows(std::string firstKey = {}) : previousKey_(std::move(firstKey)) {}

    // For each row in order: true when it shows the code and name.
    bool next(const std::string& key)
    {
        if (key != previousKey_) {
            previousKey_ = key;
            rowInProduct_ = 1;
        } else {
            ++rowInProduct_;
        }
        return rowInProduct_ == 1;
    }
    void closeSalesperson() { rowInProduct_ = 0; }

private:
    std::string previousKey_;
    int rowInProduct_ = 0;   // the place of the current row within its product
};

}  // namespace kelvora::reports
