#pragma once
// A name a picker put into a box of the query screen: the text the box shows
// and the bytes the database stored it with (an older program may have
// written it in Big5, which the box shows with U+FFFD). While the box still
// holds what was picked, the query looks the name up by its stored bytes;
// once the user edits the box, by the text as typed.
#include <QString>

#include <optional>
#include <string>

namespace kelvora::query {

class PickedName {
public:
    // `stored` empty: the name is stored as shown.
    void pick(const QString& shown, std::string stored)
    {
        if (stored.empty()) stored = shown.toStdString();
        picked_ = Picked{shown, std::move(stored)};
    }

    // What the query reads of a box holding `boxText`.
    std::string textFor(const QString& boxText) const
    {
        if (picked_ && boxText == picked_->shown) return picked_->stored;
        return boxText.toStdString();
    }

private:
    struct Picked {
        QString shown;
        std::string stored;
    };
    std::optional<Picked> picked_;
};

}  // namespace kelvora::query
