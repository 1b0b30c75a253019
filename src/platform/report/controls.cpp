/*
 * Builds the report controls and works out what a text box prints. Text set by code wins until
 * setValue drops it; otherwise the value is written through its format mask by the kelvora::values
 * rules, or plainly when no mask is set. A line keeps its two end points and derives its box from
 * them.
 */
#include "platform/report/controls.h"

#include "platform/report/report.h"
#include "platform/values/value_text.h"

#include <algorithm>

namespace kelvora::report {

Control::Control(ControlKind kind, Section& section, QString name, TwipRect rect)
    : kind_(kind), section_(&section), name_(std::move(name)), rect_(rect)
{
}

Control::~Control() = default;

Label::Label(Section& section, QString name, TwipRect rect, QString caption)
    : TextControl(ControlKind::Label, section, std::move(name), rect), caption_(std::move(caption))
{
}

TextBox::TextBox(Section& section, QString name, TwipRect rect, QString dataField)
    : TextControl(ControlKind::TextBox, section, std::move(name), rect), dataField_(std::move(dataField))
{
}

TextBox& TextBox::setSummary(SummaryFunction function, const QString& groupHeaderName)
{
    summary_ = function;
    summaryGroup_ = groupHeaderName;
    return *this;
}

TextBox& TextBox::setValue(db::Value value)
{
    value_ = std::move(value);
    // Dropping the text here is what lets the new value print; setText, by contrast, never touches
    // the value.
    text_.reset();
    return *this;
}

QString TextBox::text() const
{
    if (text_) return *text_;
    switch (value_.kind()) {
    case db::Value::Kind::Null:
        return {};
    case db::Value::Kind::Number:
        // Without a mask the number is written plainly rather than through a format.
        if (format_.empty()) return QString::fromStdString(values::plainNumber(value_.number()));
        return QString::fromStdString(values::formatNumber(value_.number(), format_));
    case db::Value::Kind::Text:
        if (format_.empty()) return QString::fromStdString(value_.text());
        return QString::fromStdString(values::formatText(value_.text(), format_));
    }
    return {};
}

double TextBox::number() const
{
    if (value_.isNull()) return 0;
    if (value_.isNumber()) return value_.number();
    // A text value is read as a number from its start by the values rules.
    return values::numericValue(value_.text());
}

Line::Line(Section& section, QString name, int x1, int y1, int x2, int y2)
    : Control(ControlKind::Line, section, std::move(name), {}), x1_(x1), y1_(y1), x2_(x2), y2_(y2)
{
}

Line& Line::setPoints(int x1, int y1, int x2, int y2)
{
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
    return *this;
}

TwipRect Line::rect() const
{
    // The box spans both points whatever their order: points (600, 300) and (100, 500) give left
    // 100, top 300, width 500, height 200.
    const int left = std::min(x1_, x2_);
    const int top = std::min(y1_, y2_);
    return {left, top, std::max(x1_, x2_) - left, std::max(y1_, y2_) - top};
}

SubReport::SubReport(Section& section, QString name, TwipRect rect)
    : Control(ControlKind::SubReport, section, std::move(name), rect)
{
}

SubReport::~SubReport() = default;

SubReport& SubReport::setReport(std::unique_ptr<Report> report)
{
    report_ = std::move(report);
    return *this;
}

}  // namespace kelvora::report
