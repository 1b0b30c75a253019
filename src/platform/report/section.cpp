/*
 * Creates a section's controls: each add method passes its arguments to one template that builds
 * the control on the heap, has the report register its name, and only then keeps it in controls_.
 */
#include "platform/report/section.h"

#include "platform/report/report.h"

namespace kelvora::report {

Section::Section(Report& report, SectionKind kind, QString name)
    : report_(&report), kind_(kind), name_(std::move(name))
{
}

Section::~Section() = default;

template <class T, class... Args>
T& Section::add(Args&&... args)
{
    // Because a unique_ptr holds the control, its address survives when controls_ reallocates, so
    // the returned reference stays valid; if registration throws, the pointer frees the control
    // and controls_ is unchanged.
    auto control = std::make_unique<T>(*this, std::forward<Args>(args)...);
    T& ref = *control;
    report_->registerControl(ref);   // throws on a duplicate name before we keep it
    controls_.push_back(std::move(control));
    return ref;
}

Label& Section::addLabel(const QString& name, TwipRect rect, const QString& caption)
{
    return add<Label>(name, rect, caption);
}

TextBox& Section::addTextBox(const QString& name, TwipRect rect, const QString& dataField)
{
    return add<TextBox>(name, rect, dataField);
}

Line& Section::addLine(const QString& name, int x1, int y1, int x2, int y2)
{
    return add<Line>(name, x1, y1, x2, y2);
}

SubReport& Section::addSubReport(const QString& name, TwipRect rect)
{
    return add<SubReport>(name, rect);
}

}  // namespace kelvora::report
