/*
 * Fills the title block of a cost report layout for each formatted instance: the company or title,
 * date caption, period, page number, optional profit range and print date. TitleBlock::write
 * supplies the run's criteria and settings and advances the page counter on every call. It must
 * therefore be called once for each block formatted, or the page numbers skip.
 */
#include "reports/frame/title_block.h"

#include "platform/values/value_text.h"
#include "startup/roc_dates.h"

namespace kelvora::reports {

std::string dateCaption(const query::QueryCriteria& criteria, const startup::SharedValues& settings,
                        bool closingDateCase)
{
    // The settings are checked before the criteria: with both UseCompletionDate and
    // UseDeliveryDate set to "1", the caption is 完工日期：.
    if (settings.UseCompletionDate == "1") return "完工日期：";
    if (settings.UseDeliveryDate == "1") return "送貨日期：";
    if (closingDateCase && criteria.DateRangeOption == 1) return "結案日期：";
    return "工單日期：";
}

std::string titleText(const TitleBlockStyle& style, const query::QueryCriteria& criteria,
                      const startup::SharedValues& settings)
{
    // When the company is not printed, the title stands alone.
    if (!criteria.PrintCompanyName) return style.title;
    return settings.CompanyName + " - " + style.title;
}

void writeTitleBlock(report::Report& report, const TitleBlockStyle& style, int pageNumber,
                     const query::QueryCriteria& criteria, const startup::SharedValues& settings)
{
    report::TextBox& company = report.textBox(QStringLiteral("txt公司名稱"));
    if (style.companyInTitle) {
        company.setText(titleText(style, criteria, settings));
    } else {
        company.setText(settings.CompanyName);
        // The company box keeps its text but is hidden when the criteria say not to print the
        // company.
        company.setVisible(criteria.PrintCompanyName);
    }

    report.label(QStringLiteral("lbl工單日期"))
        .setCaption(dateCaption(criteria, settings, style.closingDateCase));
    report.textBox(QStringLiteral("txt日期1")).setValue(db::Value(criteria.RangeFrom));
    report.textBox(QStringLiteral("txt日期2")).setValue(db::Value(criteria.RangeTo));
    report.textBox(QStringLiteral("fld頁次")).setText(values::plainNumber(pageNumber));

    if (style.profitRange) {
        report.textBox(QStringLiteral("fld毛利")).setText(criteria.ProfitFrom);
        report.textBox(QStringLiteral("fld毛利1")).setText(criteria.ProfitTo);
        // The profit caption changes only when the range is an amount; otherwise the layout's own
        // caption stays.
        if (criteria.ProfitAsAmount == 1) report.label(QStringLiteral("lbl毛利")).setCaption("毛利金額：");
    }
    if (style.printDate) report.textBox(QStringLiteral("txt列印日期")).setText(startup::GetRocTodayText());
}

void TitleBlock::write(report::Report& report, const report::FormatInfo& info)
{
    // Each call takes a new page number, so each formatted instance gets its own number.
    writeTitleBlock(report, style_, pageCounter_.next(info), query::criteria(), startup::shared());
}

}  // namespace kelvora::reports
