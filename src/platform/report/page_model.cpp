/*
 * Keeps the item tables behind a page model's text items, answers the name look-ups on a page and
 * the model's queries over all pages. A text item holds only numbers into these tables, which the
 * model owns through a shared pointer and hands to the run. Names are interned through a hash and
 * styles through a per-family list. Texts are copied into large character chunks and found again
 * through a small table of recent hashes. finish() drops that table once adding is over.
 */
#include "platform/report/page_model.h"

#include <QStringList>
#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace kelvora::report {

namespace {

// Characters per chunk (2 MiB of UTF-16). A longer text gets a chunk of exactly its own length.
constexpr std::size_t kChunkChars = 1 << 20;
// 262,144 places; being a power of two, hash & (kRecentTexts - 1) picks a place without a
// division.
constexpr std::size_t kRecentTexts = 1 << 18;   // a power of two

}  // namespace

ItemTables::ItemTables()
{
    // Clip id 0 always means "no clip". addClip returns it for an empty rectangle, and a TextItem
    // starts with it.
    clips_.push_back({});   // clip 0: none
}

// Returns the id a name already has, so a duplicate name never grows the table; a new name gets
// the next index.
std::uint32_t ItemTables::addName(const QString& name)
{
    const auto it = nameIds_.constFind(name);
    if (it != nameIds_.constEnd()) return it.value();
    const auto id = static_cast<std::uint32_t>(names_.size());
    names_.push_back(name);
    nameIds_.insert(name, id);
    return id;
}

std::uint32_t ItemTables::addText(QStringView text)
{
    // The table is allocated on first use, and allocated again if texts are added after finish().
    if (recentTexts_.empty()) recentTexts_.assign(kRecentTexts, 0);
    // Two places per hash, so two texts of one place both stay found; the
    // hash kept beside the id spares reading the texts that differ.
    const std::size_t hash = qHash(text);
    // The low bits of the hash choose the place; the partner place is the one that differs in the
    // lowest bit.
    const std::size_t place = hash & (kRecentTexts - 1);
    // The hash's low 32 bits go in the upper half and id + 1 in the lower half, so an all-zero
    // entry means empty. Text id 0 is held as tag | 1.
    const std::uint64_t tag = std::uint64_t(std::uint32_t(hash)) << 32;
    for (std::size_t p : {place, place ^ 1}) {
        const std::uint64_t held = recentTexts_[p];
        // Only the hashes are compared here.
        if (held != 0 && (held & ~std::uint64_t(0xFFFFFFFF)) == tag) {
            const auto id = std::uint32_t(held) - 1;
            // Equal hashes can still belong to different texts, so the characters decide.
            if (texts_[id] == text) return id;
        }
    }
    // A text that was never seen, or whose entry has been pushed out of both places, is stored
    // again under a new id.
    const auto length = static_cast<std::size_t>(text.size());
    // Whatever is left of the current chunk is abandoned when the text does not fit in it.
    if (chunks_.empty() || chunkUsed_ + length > kChunkChars) {
        // Chunks are never resized or freed before the tables are, so the views in texts_ stay
        // valid as more chunks are added.
        chunks_.push_back(std::make_unique<char16_t[]>(std::max(kChunkChars, length)));
        chunkUsed_ = 0;
    }
    char16_t* at = chunks_.back().get() + chunkUsed_;
    // An empty text copies nothing and gets a zero-length view.
    if (length) std::memcpy(at, text.utf16(), length * sizeof(char16_t));
    chunkUsed_ += length;
    // The view points into the chunk, not into the caller's string, so it outlives the string that
    // was passed in.
    const QStringView kept(at, static_cast<qsizetype>(length));
    const auto id = static_cast<std::uint32_t>(texts_.size());
    texts_.push_back(kept);
    // The newest text takes the first place; the one it held moves on.
    recentTexts_[place ^ 1] = recentTexts_[place];
    recentTexts_[place] = tag | (id + 1);
    return id;
}

// Candidates are only the styles of the same font family, compared whole with ==. An identical
// style returns its old id.
std::uint32_t ItemTables::addStyle(const TextStyle& style)
{
    std::vector<std::uint32_t>& same = styleIds_[style.font.family];
    for (std::uint32_t id : same)
        if (styles_[id] == style) return id;
    const auto id = static_cast<std::uint32_t>(styles_.size());
    styles_.push_back(style);
    same.push_back(id);
    return id;
}

// Clips are never shared on adding: each non-empty clip gets a new entry, which setClip and move
// then change in place.
std::uint32_t ItemTables::addClip(const TwipRect& clip)
{
    if (clip.isEmpty()) return 0;
    clips_.push_back(clip);
    return static_cast<std::uint32_t>(clips_.size() - 1);
}

// Only needed while adding; ids already handed out stay valid because texts_ and clips_ keep their
// entries.
void ItemTables::finish()
{
    recentTexts_ = {};
    texts_.shrink_to_fit();
    clips_.shrink_to_fit();
}

void TextItem::setClip(const TwipRect& clip)
{
    // An item that already has its own clip has it overwritten. An item without one gets a new
    // entry. An empty clip sets the id back to 0.
    if (clip_ != 0 && !clip.isEmpty()) tables_->clip(clip_) = clip;
    else clip_ = tables_->addClip(clip);
}

// The clip entry is shifted with the box, so it keeps covering the same part of the box.
void TextItem::move(int dx, int dy)
{
    box.left += dx;
    box.top += dy;
    if (clip_ != 0) {
        TwipRect& c = tables_->clip(clip_);
        c.left += dx;
        c.top += dy;
    }
}

// Linear scan in placement order, so the first item placed wins.
const TextItem* Page::findText(QStringView name) const
{
    for (const auto& t : texts)
        if (t.name() == name) return &t;
    return nullptr;
}

std::vector<const TextItem*> Page::findTexts(QStringView name) const
{
    std::vector<const TextItem*> found;
    for (const auto& t : texts)
        if (t.name() == name) found.push_back(&t);
    return found;
}

const LineItem* Page::findLine(QStringView name) const
{
    for (const auto& l : lines)
        if (l.name == name) return &l;
    return nullptr;
}

// Checks texts first, then lines, then box borders.
bool Page::contains(QStringView name) const
{
    if (findText(name) || findLine(name)) return true;
    for (const auto& b : boxes)
        if (b.name == name) return true;
    return false;
}

// Each model starts with its own tables; the run builds items against them through tables().
PageModel::PageModel() : tables_(std::make_shared<ItemTables>()) {}

// Both the index and the model's page count go into the exception text.
const Page& PageModel::page(int pageIndex) const
{
    if (pageIndex < 0 || pageIndex >= pageCount())
        throw std::out_of_range("page index " + std::to_string(pageIndex) + " outside the report's "
                                + std::to_string(pageCount()) + " pages");
    return pages_[static_cast<std::size_t>(pageIndex)];
}

// Only the first instance on the page is returned; findTexts gives all of them.
QString PageModel::text(int pageIndex, QStringView name) const
{
    const TextItem* item = page(pageIndex).findText(name);
    if (!item)
        throw std::out_of_range("no text of " + name.toString().toStdString() + " on page index "
                                + std::to_string(pageIndex));
    return item->text();
}

// Pages in order, and within a page in placement order.
QStringList PageModel::texts(QStringView name) const
{
    QStringList all;
    for (const auto& p : pages_)
        for (const auto& t : p.texts)
            if (t.name() == name) all.push_back(t.text());
    return all;
}

// Counts texts, lines and box borders, with no look at their contents.
std::size_t PageModel::itemCount() const
{
    std::size_t n = 0;
    for (const auto& p : pages_) n += p.texts.size() + p.lines.size() + p.boxes.size();
    return n;
}

}  // namespace kelvora::report
