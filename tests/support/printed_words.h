#pragma once
// The words of a printed page laid over the page model it was printed from:
// which text box each word belongs to, and the faults a reader would see:
// a word outside every box (or running over into its neighbour's), and the
// words of two boxes side by side closer than the gap between neighbours.
#include "platform/report/page_model.h"
#include "platform/report/side_room.h"
#include "support/pdf_reading.h"

#include <QString>
#include <algorithm>
#include <string>
#include <vector>

namespace kelvora::test {

// A word in twips, with the text item it lies in (nullptr for none).
struct PlacedWord {
    double left, top, right, bottom;
    QString text;
    const report::TextItem* item;
};

namespace printed_words_detail {

// What of the item's box shows: the box, cut by its clip.
inline report::TwipRect shownBox(const report::TextItem& t)
{
    const report::TwipRect clip = t.clip();
    if (clip.isEmpty()) return t.box;
    const int left = std::max(t.box.left, clip.left), top = std::max(t.box.top, clip.top);
    const int right = std::min(t.box.right(), clip.right()), bottom = std::min(t.box.bottom(), clip.bottom());
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

inline QString withoutBlanks(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

}  // namespace printed_words_detail

// Each word goes to the item whose shown box holds its middle and whose
// text holds the word ("…" at its end aside); failing that, to none.
inline std::vector<PlacedWord> placeWords(const report::Page& page, const std::vector<PdfWord>& words)
{
    using namespace printed_words_detail;
    constexpr double kTwips = report::kTwipsPerPoint;
    std::vector<PlacedWord> placed;
    for (const PdfWord& w : words) {
        PlacedWord p{w.xMin * kTwips, w.yMin * kTwips, w.xMax * kTwips, w.yMax * kTwips, w.text, nullptr};
        const double x = (p.left + p.right) / 2, y = (p.top + p.bottom) / 2;
        QString core = w.text;
        if (core.endsWith(QChar(0x2026))) core.chop(1);
        for (const report::TextItem& t : page.texts) {
            const report::TwipRect box = shownBox(t);
            if (x < box.left || x > box.right() || y < box.top || y > box.bottom()) continue;
            if (!withoutBlanks(t.text()).contains(core)) continue;
            p.item = &t;
            break;
        }
        placed.push_back(p);
    }
    return placed;
}

// The words of one item joined, as read.
inline QString shownText(const std::vector<PlacedWord>& words, const report::TextItem* item)
{
    QString text;
    for (const PlacedWord& w : words)
        if (w.item == item) text += w.text;
    return text;
}

// What is wrong with the page as printed, one line per fault.
inline std::vector<std::string> printFaults(const std::vector<PlacedWord>& words)
{
    using namespace printed_words_detail;
    constexpr double kSlack = 2;   // twips: pdftotext's rounding to hundredths of a point
    std::vector<std::string> faults;
    for (const PlacedWord& w : words) {
        if (!w.item) {
            faults.push_back("\"" + w.text.toStdString() + "\" lies in no box that holds it");
            continue;
        }
        const report::TwipRect box = shownBox(*w.item);
        if (w.left < box.left - kSlack || w.right > box.right() + kSlack)
            faults.push_back("\"" + w.text.toStdString() + "\" reaches out of " + w.item->name().toStdString()
                             + " (" + std::to_string(w.left) + ".." + std::to_string(w.right) + " in "
                             + std::to_string(box.left) + ".." + std::to_string(box.right()) + ")");
    }
    for (std::size_t i = 0; i < words.size(); ++i)
        for (std::size_t j = i + 1; j < words.size(); ++j) {
            const PlacedWord &a = words[i], &b = words[j];
            if (!a.item || !b.item || a.item == b.item) continue;
            // Side by side: on one line, sharing most of the lower one's height.
            const double shared = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
            if (shared <= 0.5 * std::min(a.bottom - a.top, b.bottom - b.top)) continue;
            const double apart = std::max(b.left - a.right, a.left - b.right);
            if (apart < report::kNeighbourGap - kSlack)
                faults.push_back("\"" + a.text.toStdString() + "\" (" + a.item->name().toStdString() + ") and \""
                                 + b.text.toStdString() + "\" (" + b.item->name().toStdString() + ") lie "
                                 + std::to_string(apart) + " twips apart");
        }
    return faults;
}

}  // namespace kelvora::test
