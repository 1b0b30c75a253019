#include "platform/report/page_model.h"

#include <QStringList>
#include <stdexcept>

namespace kelvora::report {

const TextItem* Page::findText(QStringView name) const
{
    for (const auto& t : texts)
        if (t.name == name) return &t;
    return nullptr;
}

std::vector<const TextItem*> Page::findTexts(QStringView name) const
{
    std::vector<const TextItem*> found;
    for (const auto& t : texts)
        if (t.name == name) found.push_back(&t);
    return found;
}

const LineItem* Page::findLine(QStringView name) const
{
    for (const auto& l : lines)
        if (l.name == name) return &l;
    return nullptr;
}

bool Page::contains(QStringView name) const
{
    if (findText(name) || findLine(name)) return true;
    for (const auto& b : boxes)
        if (b.name == name) return true;
    return false;
}

const Page& PageModel::page(int pageIndex) const
{
    if (pageIndex < 0 || pageIndex >= pageCount())
        throw std::out_of_range("page index " + std::to_string(pageIndex) + " outside the report's "
                                + std::to_string(pageCount()) + " pages");
    return pages_[static_cast<std::size_t>(pageIndex)];
}

QString PageModel::text(int pageIndex, QStringView name) const
{
    const TextItem* item = page(pageIndex).findText(name);
    if (!item)
        throw std::out_of_range("no text of " + name.toString().toStdString() + " on page index "
                                + std::to_string(pageIndex));
    return item->text;
}

QStringList PageModel::texts(QStringView name) const
{
    QStringList all;
    for (const auto& p : pages_)
        for (const auto& t : p.texts)
            if (t.name == name) all.push_back(t.text);
    return all;
}

std::size_t PageModel::itemCount() const
{
    std::size_t n = 0;
    for (const auto& p : pages_) n += p.texts.size() + p.lines.size() + p.boxes.size();
    return n;
}

}  // namespace kelvora::report
