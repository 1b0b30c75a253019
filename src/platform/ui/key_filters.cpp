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

// Re-applies `rewrite` to the whole text after every edit by the user that
// did not come through a typed key (paste, drop, input method), keeping the
// cursor behind the same characters.
void rewriteEdits(QLineEdit* box, QObject* owner, std::function<QString(const QString&)> rewrite)
{
    QObject::connect(box, &QLineEdit::textEdited, owner, [box, rewrite] {
        // The box's text now, not the signal's: a handler before this one
        // may have rewritten it already.
        const QString text = box->text();
        const QString result = rewrite(text);
        if (result == text)
            return;
        const int cursor = box->cursorPosition();
        const int newCursor = static_cast<int>(rewrite(text.left(cursor)).size());
        box->setText(result);
        box->setCursorPosition(newCursor);
    });
}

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
        rewriteEdits(box, this, std::move(mapText));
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

// Cuts what an edit by the user added beyond the limit: the characters
// just before the cursor, where typed, pasted or committed text ends.
class TypingLimit : public QObject {
public:
    TypingLimit(QLineEdit* box, int limit) : QObject(box), box_(box), limit_(limit), before_(box->text())
    {
        box->setProperty(TypingLimitProperty, limit);
        // An edit emits textEdited before textChanged, so before_ still
        // holds the text from before the edit when the edit is checked.
        connect(box, &QLineEdit::textEdited, this, &TypingLimit::checkEdit);
        connect(box, &QLineEdit::textChanged, this, [this] { before_ = box_->text(); });
    }

private:
    void checkEdit()
    {
        const QString now = box_->text();
        const qsizetype allowed = std::max<qsizetype>(limit_, before_.size());
        if (now.size() <= allowed)
            return;
        const qsizetype overflow = now.size() - allowed;
        const qsizetype cursor = box_->cursorPosition();
        const qsizetype cutFrom = std::max<qsizetype>(0, cursor - overflow);
        box_->setText(now.left(cutFrom) + now.mid(cutFrom + overflow));
        box_->setCursorPosition(static_cast<int>(cutFrom));
    }

    QLineEdit* box_;
    int limit_;
    QString before_;
};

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

QObject* installTypingLimit(QLineEdit* box, int maxLength) { return new TypingLimit(box, maxLength); }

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
