#pragma once
// The title block of the cost reports (their GroupHeader1, repeated on
// every page): the title with or without the company name, the date
// caption, the period, the page number, the profit range and the print
// date, written into the controls of the layout's title block by their
// layout names (txt公司名稱, lbl工單日期, txt日期1, txt日期2, fld頁次, lbl毛利,
// fld毛利, fld毛利1, txt列印日期).
#include "platform/report/report.h"
#include "reports/frame/page_counter.h"
#include "query/query_criteria.h"
#include "startup/shared_values.h"

#include <string>

namespace kelvora::reports {

struct TitleBlockStyle {
    // Layouts whose title carries the company: txt公司名稱 gets CompanyName
    // + " - " + title, or the bare title when the company is not printed.
    // Layouts with a printed title label (false): txt公司名稱 gets
    // CompanyName and is hidden when the company is not printed.
    bool companyInTitle = true;
    std::string title;            // "成本分析(含異常)"
    bool closingDateCase = true;  // "結案日期：" when DateRangeOption is 1
    bool profitRange = true;
    bool printDate = true;
};

// "完工日期：", "送貨日期：", "結案日期：" (where the layout has that case) or
// "工單日期：".
std::string dateCaption(const query::QueryCriteria& criteria, const startup::SharedValues& settings,
                        bool closingDateCase);

// The title text of a layout whose title carries the company.
std::string titleText(const TitleBlockStyle& style, const query::QueryCriteria& criteria,
                      const startup::SharedValues& settings);

// Writes the title block for one instance; pageNumber is printed in fld頁次.
void writeTitleBlock(report::Report& report, const TitleBlockStyle& style, int pageNumber,
                     const query::QueryCriteria& criteria, const startup::SharedValues& settings);

// The title block of one layout: its style and its page counter. write()
// fills one formatted instance of the block with the run's criteria and
// settings and the next page number.
class TitleBlock {
public:
    TitleBlock(TitleBlockStyle style, PageCounter::Numbering numbering)
        : style_(std::move(style)), pageCounter_(numbering)
    {
    }
    void write(report::Report& report, const report::FormatInfo& info);
    // The report's own heading, without the company ("成本分析(含異常)").
    QString heading() const { return QString::fromStdString(style_.title); }

private:
    TitleBlockStyle style_;
    PageCounter pageCounter_;
};

}  // namespace kelvora::reports
