#pragma once
// The controls a section holds: labels, text boxes, lines and subreports.
// Positions are twips from the section's top-left corner. Each control is
// found by its layout name through its report (Report::textBox("txtPO")).
// Setters return the control, so a layout reads as one chain:
//   detail.addTextBox("txtAMT", {4635, 75, 870, 315}, "AMT1")
//       .setFormat("#,##0").setAlign(Align::Right).setColor(QColor(0, 0, 255));
// Everything a handler changes (text, value, visibility, colour, position)
// stays changed for the following instances of the section, as in the
// original designer; only bound and summary text boxes get their value
// afresh before each format (see TextBox).
#include "platform/db/value.h"
#include "platform/report/style.h"
#include "platform/report/twips.h"

#include <QColor>
#include <QString>
#include <memory>
#include <optional>
#include <string>

namespace kelvora::report {

class Report;
class Section;

enum class ControlKind { Label, TextBox, Line, SubReport };

class Control {
public:
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control();

    ControlKind kind() const { return kind_; }
    const QString& name() const { return name_; }
    Section& section() const { return *section_; }

    bool isVisible() const { return visible_; }
    // The box in twips; for a line, the box around its two end points.
    virtual TwipRect rect() const { return rect_; }

protected:
    Control(ControlKind kind, Section& section, QString name, TwipRect rect);
    ControlKind kind_;
    Section* section_;
    QString name_;
    TwipRect rect_;
    bool visible_ = true;
};

// Fluent setters shared by every control.
template <class Self>
class ControlSetters {
public:
    Self& setVisible(bool visible) { self().visible_ = visible; return self(); }
    Self& setRect(TwipRect rect) { self().rect_ = rect; return self(); }
    Self& setLeft(int twips) { self().rect_.left = twips; return self(); }
    Self& setTop(int twips) { self().rect_.top = twips; return self(); }
    Self& setWidth(int twips) { self().rect_.width = twips; return self(); }
    Self& setHeight(int twips) { self().rect_.height = twips; return self(); }

private:
    Self& self() { return static_cast<Self&>(*this); }
};

// What labels and text boxes share: font, colour, alignment, word wrap
// (always clipped to the box: text boxes do not grow; a label's caption
// never wraps) and a border.
class TextControl : public Control {
public:
    const FontSpec& font() const { return font_; }
    const QColor& color() const { return color_; }
    Align align() const { return align_; }
    bool wordWrap() const { return wordWrap_; }
    bool hasBorder() const { return border_; }

protected:
    using Control::Control;
    FontSpec font_;
    QColor color_ = Qt::black;
    Align align_ = Align::Left;
    bool wordWrap_ = true;
    bool border_ = false;
};

template <class Self>
class TextSetters : public ControlSetters<Self> {
public:
    // An empty family keeps the report's default face, size 0 its default size.
    Self& setFont(const QString& family, double pointSize = 0)
    { self().font_.family = family; self().font_.pointSize = pointSize; return self(); }
    Self& setFontSize(double pointSize) { self().font_.pointSize = pointSize; return self(); }
    Self& setBold(bool bold = true) { self().font_.bold = bold; return self(); }
    Self& setColor(const QColor& color) { self().color_ = color; return self(); }
    Self& setAlign(Align align) { self().align_ = align; return self(); }
    Self& setWordWrap(bool wrap) { self().wordWrap_ = wrap; return self(); }
    Self& setBorder(bool border = true) { self().border_ = border; return self(); }

private:
    Self& self() { return static_cast<Self&>(*this); }
};

class Label : public TextControl, public TextSetters<Label> {
public:
    Label(Section& section, QString name, TwipRect rect, QString caption);
    const QString& caption() const { return caption_; }
    Label& setCaption(const QString& caption) { caption_ = caption; return *this; }
    Label& setCaption(const std::string& caption) { return setCaption(QString::fromStdString(caption)); }
    Label& setCaption(const char* caption) { return setCaption(QString::fromUtf8(caption)); }

private:
    friend class ControlSetters<Label>;
    friend class TextSetters<Label>;
    QString caption_;
};

enum class SummaryFunction { None, Sum, Count };

// A text box has a value and a text. It prints the text code has set, if
// any; otherwise its value through its output format mask ("#,##0",
// "###/##/##", ...; kelvora::values rules, never the locale's).
//  - A bound text box (data field set) gets the field of the section's
//    current row as its value before every format, and any text set by
//    code for an earlier instance is dropped.
//  - A summary text box (setSummary) gets the sum or count of its data field
//    over the named group, reset at each start of that group, as its value
//    before its section is formatted.
//  - An unbound text box keeps what code set until code changes it.
class TextBox : public TextControl, public TextSetters<TextBox> {
public:
    TextBox(Section& section, QString name, TwipRect rect, QString dataField);

    const QString& dataField() const { return dataField_; }
    TextBox& setDataField(const QString& field) { dataField_ = field; return *this; }
    const std::string& format() const { return format_; }
    TextBox& setFormat(std::string mask) { format_ = std::move(mask); return *this; }

    // Sum or Count of the data field over the group whose header is named
    // `groupHeaderName`; an empty name means the whole run. Count counts the
    // rows whose field is not null.
    TextBox& setSummary(SummaryFunction function, const QString& groupHeaderName);
    SummaryFunction summaryFunction() const { return summary_; }
    const QString& summaryGroup() const { return summaryGroup_; }

    // A box that shows a code: condensed however far, never cut. The run
    // sets it from the report's whole-text fields (Report::setWholeTextFields).
    bool printsWhole() const { return printsWhole_; }
    TextBox& setPrintsWhole(bool whole) { printsWhole_ = whole; return *this; }

    const db::Value& value() const { return value_; }
    // Sets the value and drops any text set by code, so the value prints.
    TextBox& setValue(db::Value value);
    // Sets the text that prints, unchanged.
    TextBox& setText(const QString& text) { text_ = text; return *this; }
    TextBox& setText(const std::string& text) { return setText(QString::fromStdString(text)); }
    TextBox& setText(const char* text) { return setText(QString::fromUtf8(text)); }
    bool hasText() const { return text_.has_value(); }
    TextBox& clearText() { text_.reset(); return *this; }

    // What prints: the text set by code, else the formatted value ("" for null).
    QString text() const;
    // The value written as text and read as a number from its start (0 when
    // it does not begin with one); a null value is 0.
    double number() const;

private:
    friend class ControlSetters<TextBox>;
    friend class TextSetters<TextBox>;
    QString dataField_;
    std::string format_;
    db::Value value_;
    std::optional<QString> text_;
    SummaryFunction summary_ = SummaryFunction::None;
    QString summaryGroup_;
    bool printsWhole_ = false;
};

// A line between two points. Weight: pen width in pixels of a 96-dpi
// screen (1 = thin, 15 twips each).
class Line : public Control, public ControlSetters<Line> {
public:
    Line(Section& section, QString name, int x1, int y1, int x2, int y2);
    int x1() const { return x1_; }
    int y1() const { return y1_; }
    int x2() const { return x2_; }
    int y2() const { return y2_; }
    Line& setPoints(int x1, int y1, int x2, int y2);
    int weight() const { return weight_; }
    Line& setWeight(int weight) { weight_ = weight; return *this; }
    LineStyle style() const { return style_; }
    Line& setStyle(LineStyle style) { style_ = style; return *this; }
    const QColor& color() const { return color_; }
    Line& setColor(const QColor& color) { color_ = color; return *this; }
    TwipRect rect() const override;

private:
    friend class ControlSetters<Line>;
    int x1_, y1_, x2_, y2_;
    int weight_ = 1;
    LineStyle style_ = LineStyle::Solid;
    QColor color_ = Qt::black;
};

// Holds the report to print inside its rectangle for the section instance
// being formatted: the section's handler creates a new one each time
// (setReport). The engine runs it when it lays the instance out, clips its
// content to the control's width and grows the control, and the section,
// to the content's height; then the control is empty again until a handler
// sets the next one. A subreport prints its group headers, details (in
// columns when its detail has several) and group footers; its page header
// and footer and its page settings are not used.
class SubReport : public Control, public ControlSetters<SubReport> {
public:
    SubReport(Section& section, QString name, TwipRect rect);
    ~SubReport() override;
    SubReport& setReport(std::unique_ptr<Report> report);
    Report* report() const { return report_.get(); }
    std::unique_ptr<Report> takeReport() { return std::move(report_); }

private:
    friend class ControlSetters<SubReport>;
    std::unique_ptr<Report> report_;
};

}  // namespace kelvora::report
