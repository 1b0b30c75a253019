#include "platform/ui/key_filters.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <vector>

namespace kelvora::ui {
namespace {

bool isDigit(int code) { return code >= '0' && code <= '9'; }

// The code of the single character a key event types, or -1 when it types
// none (navigation, Backspace, Enter, shortcuts, several characters).
int typedCode(const QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return -1;
    const QString text = event->text();
    if (text.size() != 1)
        return -1;
    const QChar c = text.at(0);
    if (c.unicode() < 0x20 || c.unicode() == 0x7F)
        return -1;
    return c.unicode();
}

// What the user's edits of one box go through, whatever brought them (a
// typed key, paste, drop, an input method's commit): the characters the
// edit inserted pass the box's text rules in the order they were
// installed (a mode's filter, upper-casing), and are then cut to the room
// the typing limit leaves beside the text the edit kept. Text the program
// set stays as it was set; only what the user adds is cut, so a program
// text beyond the limit stays whole until the user replaces it, and the
// replacement obeys the limit.
//
// An edit the rules change is replaced by what they keep as one step of the
// box's undo history, as a paste is: Ctrl+Z gives back the text and the
// selection from before it. An edit of which they keep nothing changes
// nothing, as a typed key they drop.
class EditRules : public QObject {
public:
    explicit EditRules(QLineEdit* box) : QObject(box), box_(box), before_(box->text())
    {
        // An edit emits textEdited before textChanged, so before_ still
        // holds the text from before the edit when the edit is checked.
        connect(box, &QLineEdit::textEdited, this, &EditRules::checkEdit);
        connect(box, &QLineEdit::textChanged, this, [this] { before_ = box_->text(); });
        box->installEventFilter(this);
    }

    // Whether one more typed character fits the typing limit, in place of
    // the selection when there is one.
    bool roomToType() const
    {
        return limit_ <= 0 || box_->text().size() - box_->selectedText().size() < limit_;
    }

    // The rules of `box`, made on first use.
    static EditRules& of(QLineEdit* box)
    {
        // By dynamic_cast: the class has no meta-object of its own.
        for (QObject* child : box->children()) {
            if (auto* rules = dynamic_cast<EditRules*>(child))
                return *rules;
        }
        return *new EditRules(box);
    }

    void addTextRule(std::function<QString(const QString&)> rule) { rules_.push_back(std::move(rule)); }
    void setLimit(int limit) { limit_ = limit; }

private:
    void checkEdit()
    {
        if (correcting_)
            return;
        const QString now = box_->text();
        const QString was = before_;  // a copy: the correction changes before_
        qsizetype prefix = 0;
        qsizetype suffix = 0;
        editSpan(was, now, box_->cursorPosition(), prefix, suffix);
        QString inserted = now.mid(prefix, now.size() - prefix - suffix);
        inserted = withoutControlCharacters(inserted);
        for (const auto& rule : rules_)
            inserted = rule(inserted);
        if (limit_ > 0) {
            qsizetype room = std::max<qsizetype>(0, limit_ - (prefix + suffix));
            if (room < inserted.size()) {
                if (room > 0 && inserted.at(room - 1).isHighSurrogate())
                    --room;
                inserted.truncate(room);
            }
        }
        if (now.left(prefix) + inserted + now.right(suffix) == now)
            return;
        correcting_ = true;
        keepOnly(was, prefix, was.size() - prefix - suffix, inserted);
        correcting_ = false;
        before_ = box_->text();
    }

    // Puts `kept` in place of the `length` characters of `was` from `at`,
    // once the edit is undone. The undone edit leaves the selection the
    // user had before it; what replaces the edit goes over that same
    // selection, so that Ctrl+Z gives it back too (the edit's own span can
    // be narrower: a pasted text can begin or end as the text it replaced).
    // An edit that undoes together with earlier ones (characters committed
    // by an input method after typed ones) is replaced without its history.
    void keepOnly(const QString& was, qsizetype at, qsizetype length, const QString& kept)
    {
        const QString result = was.left(at) + kept + was.mid(at + length);
        box_->undo();
        if (box_->text() != was) {
            box_->setText(result);
            box_->setCursorPosition(static_cast<int>(at + kept.size()));
            return;
        }
        if (kept.isEmpty())
            return;  // the text, the selection and the cursor stay as they were
        qsizetype from = box_->hasSelectedText() ? box_->selectionStart() : box_->cursorPosition();
        qsizetype to = from + box_->selectedText().size();
        if (from > at || to < at + length) {
            from = at;  // the edit went elsewhere: replace its own span
            to = at + length;
        }
        const QString replacement = result.mid(from, result.size() - from - (was.size() - to));
        if (from == to) {
            box_->setCursorPosition(static_cast<int>(from));
            closeUndoStep();
        } else {
            box_->setSelection(static_cast<int>(from), static_cast<int>(to - from));
        }
        box_->insert(replacement);
        closeUndoStep();
    }

    // Ends the box's current undo step, as the box itself does around a
    // paste: a move of the cursor does, so it goes away and back.
    void closeUndoStep()
    {
        const int at = box_->cursorPosition();
        const int away = at > 0 ? at - 1 : at + 1;
        if (away > box_->text().size())
            return;  // no text: no step to end
        box_->setCursorPosition(away);
        box_->setCursorPosition(at);
    }

    // A typed key beyond the typing limit is dropped before it edits.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == box_ && event->type() == QEvent::KeyPress
            && typedCode(static_cast<QKeyEvent*>(event)) >= 0 && !roomToType())
            return true;
        return false;
    }

    // The edit that turned `was` into `now`: it kept `prefix` characters at
    // the front and `suffix` at the back, and inserted what stands between.
    // The cursor stands behind what was inserted; when it does not (an
    // undo), the longest common ends tell.
    static void editSpan(const QString& was, const QString& now, qsizetype cursor, qsizetype& prefix,
                         qsizetype& suffix)
    {
        suffix = now.size() - cursor;
        if (cursor < 0 || suffix < 0 || suffix > was.size() || now.right(suffix) != was.right(suffix)) {
            suffix = 0;
            const qsizetype most = std::min(was.size(), now.size());
            while (suffix < most && was.at(was.size() - 1 - suffix) == now.at(now.size() - 1 - suffix))
                ++suffix;
            cursor = now.size() - suffix;
        }
        const qsizetype most = std::min(cursor, was.size() - suffix);
        prefix = 0;
        while (prefix < most && was.at(prefix) == now.at(prefix))
            ++prefix;
    }

    // A typed key never enters a control character (Tab, a line end).
    static QString withoutControlCharacters(const QString& text)
    {
        QString result;
        result.reserve(text.size());
        for (const QChar c : text) {
            if (c.unicode() >= 0x20 && c.unicode() != 0x7F)
                result += c;
        }
        return result;
    }

    QLineEdit* box_;
    QString before_;
    std::vector<std::function<QString(const QString&)>> rules_;
    int limit_ = 0;
    bool correcting_ = false;
};

// Rewrites every character typed into `box` through `mapKey` (0 drops the
// key, another code is typed in its place) and every other edit through
// `mapText`.
class TypedKeyFilter : public QObject {
public:
    TypedKeyFilter(QLineEdit* box, std::function<int(int)> mapKey,
                   std::function<QString(const QString&)> mapText)
        : QObject(box), box_(box), mapKey_(std::move(mapKey))
    {
        box->installEventFilter(this);
        EditRules::of(box).addTextRule(std::move(mapText));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == box_ && event->type() == QEvent::KeyPress) {
            const int code = typedCode(static_cast<QKeyEvent*>(event));
            if (code < 0)
                return false;
            const int result = mapKey_(code);
            if (result == 0)
                return true;  // the key is dropped: nothing, not even a selection, changes
            if (result != code) {
                if (EditRules::of(box_).roomToType())
                    box_->insert(QString(QChar(static_cast<char16_t>(result))));
                return true;
            }
        }
        return false;
    }

private:
    QLineEdit* box_;
    std::function<int(int)> mapKey_;
};

QString upperText(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        c = QChar(static_cast<char16_t>(UpperKeyAscii(c.unicode())));
    return result;
}

const char* const TypingLimitProperty = "kelvoraTypingLimit";

class SelectAllFilter : public QObject {
public:
    explicit SelectAllFilter(QLineEdit* box) : QObject(box), box_(box) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == box_ && event->type() == QEvent::FocusIn) {
            // Queued: a mouse press that gave the focus would otherwise place
            // the cursor after the selection was made.
            QPointer<QLineEdit> box = box_;
            QMetaObject::invokeMethod(
                this, [box] { if (box) SelectAllText(box); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QLineEdit* box_;
};

class EnterFilter : public QObject {
public:
    explicit EnterFilter(QWidget* widget) : QObject(widget), widget_(widget)
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget_ && event->type() == QEvent::KeyPress
            && isPlainEnter(static_cast<QKeyEvent*>(event)))
            ShellSendKeys(QStringLiteral("{TAB}"));
        return false;  // the Enter still reaches its control first
    }

private:
    QWidget* widget_;
};

}  // namespace

int FilterKeyAscii(int keyAscii, int mode)
{
    if (keyAscii == KeyBackspace || keyAscii == KeyEnter)
        return keyAscii;
    switch (mode) {
    case 1:
        return isDigit(keyAscii) || keyAscii == '-' ? keyAscii : 0;
    case 2: {
        const int upper = UpperKeyAscii(keyAscii);
        return upper >= 'A' && upper <= 'Z' ? upper : 0;
    }
    case 3:
        return isDigit(keyAscii) || keyAscii == '.' || keyAscii == '-' ? keyAscii : 0;
    case 4:
        return isDigit(keyAscii) || keyAscii == '.' || keyAscii == '*' || keyAscii == '-' ? keyAscii : 0;
    case 5:
        return isDigit(keyAscii) || keyAscii == '.' || keyAscii == '+' || keyAscii == '-' ? keyAscii : 0;
    case 6: {
        const int upper = UpperKeyAscii(keyAscii);
        return upper == 'Y' || upper == 'N' ? upper : 0;
    }
    case 7:
        return keyAscii == '1' || keyAscii == '2' ? keyAscii : 0;
    default:
        return keyAscii;
    }
}

int UpperKeyAscii(int keyAscii)
{
    if (keyAscii <= 0 || keyAscii > 0xFFFF)
        return keyAscii;
    const QChar c(static_cast<char16_t>(keyAscii));
    if (c.isSurrogate())
        return keyAscii;
    const QChar upper = c.toUpper();
    return upper.unicode();
}

void SelectAllText(QLineEdit* box)
{
    if (box)
        box->setSelection(0, static_cast<int>(box->text().size()));
}

bool isPlainEnter(const QKeyEvent* event)
{
    const auto held = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && held == Qt::NoModifier;
}

QString filterText(const QString& text, int mode)
{
    if (mode < 1 || mode > 7)
        return text;
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const int code = c.unicode();
        if (code == KeyBackspace || code == KeyEnter)
            continue;  // control characters are keys, not text
        const int kept = FilterKeyAscii(code, mode);
        if (kept != 0)
            result += QChar(static_cast<char16_t>(kept));
    }
    return result;
}

QObject* installKeyFilter(QLineEdit* box, int mode)
{
    return new TypedKeyFilter(
        box, [mode](int code) { return FilterKeyAscii(code, mode); },
        [mode](const QString& text) { return filterText(text, mode); });
}

// A typed character is never 0, nor is its upper-case form: no key is dropped.
QObject* installUpperCase(QLineEdit* box) { return new TypedKeyFilter(box, UpperKeyAscii, upperText); }

QObject* installTypingLimit(QLineEdit* box, int maxLength)
{
    box->setProperty(TypingLimitProperty, maxLength);
    EditRules& rules = EditRules::of(box);
    rules.setLimit(maxLength);
    return &rules;
}

int typingLimit(const QLineEdit* box)
{
    return box ? box->property(TypingLimitProperty).toInt() : 0;
}

QObject* installSelectAllOnFocus(QLineEdit* box) { return new SelectAllFilter(box); }

QObject* installEnterMovesFocus(QWidget* widget) { return new EnterFilter(widget); }

void installEnterMovesFocusOnChildren(QWidget* form)
{
    if (!form)
        return;
    for (QWidget* child : form->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(child) && qobject_cast<QComboBox*>(child->parentWidget()))
            continue;  // the combo box itself gets the filter
        if (qobject_cast<QLineEdit*>(child) || qobject_cast<QComboBox*>(child)
            || qobject_cast<QCheckBox*>(child) || qobject_cast<QRadioButton*>(child))
            installEnterMovesFocus(child);
    }
}

void ShellSendKeys(const QString& keys)
{
    if (keys.compare(QStringLiteral("{TAB}"), Qt::CaseInsensitive) != 0)
        return;
    if (!QCoreApplication::instance())
        return;
    // Queued like a keystroke: it reaches whichever widget has the focus
    // once the current event has been handled.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            QWidget* target = QApplication::focusWidget();
            if (!target)
                return;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
            QCoreApplication::sendEvent(target, &press);
            QPointer<QWidget> still = target;
            if (still) {
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
                QCoreApplication::sendEvent(still, &release);
            }
        },
        Qt::QueuedConnection);
}

}  // namespace kelvora::ui
