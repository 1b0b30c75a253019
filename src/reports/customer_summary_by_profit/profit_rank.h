#pragma once
// The rank (名次) of the customer summary, given row by row in the order of
// the rows (descending profit): the first row is 1; a row whose profit is
// not above the last ranked profit takes the next rank; a row whose profit
// reads higher keeps the rank of the row before it. Equal profits take
// consecutive ranks; no rank is shared or skipped.
namespace kelvora::reports {

class ProfitRank {
public:
    int next(double profit)
    {
        if (rank_ == 0) {
            lastProfit_ = profit;
            rank_ = 1;
        } else if (profit <= lastProfit_) {
            lastProfit_ = profit;
            ++rank_;
        }
        return rank_;
    }
    int rank() const { return rank_; }

private:
    int rank_ = 0;            // 0: no row ranked yet in this run
    double lastProfit_ = 0;   // profit of the last row that took a new rank
};

}  // namespace kelvora::reports
