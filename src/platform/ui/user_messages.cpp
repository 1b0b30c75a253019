#include "platform/ui/user_messages.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStringList>

#include <algorithm>

namespace kelvora::ui {
namespace {

QMessageBox::Icon toQt(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

const QChar Ellipsis(0x2026);

// The line cut after `limit` characters, with "…"; a pair of surrogates
// stays whole.
QString cutLine(const QString& line, int limit)
{
    if (line.size() <= limit)
        return line;
    qsizetype keep = limit;
    if (line.at(keep - 1).isHighSurrogate())
        --keep;
    return line.left(keep) + Ellipsis;
}

// The first line and at most `details` of the detail lines; "…" on its own
// line stands for those left out.
QString withDetailLines(const QStringList& lines, qsizetype details)
{
    QStringList shown = lines.mid(0, 1 + details);
    if (lines.size() > shown.size())
        shown << QString(Ellipsis);
    return shown.join(QLatin1Char('\n'));
}

const QChar BreakChance(0x200B);   // zero width space

// The text with a chance to break after every character of each token of
// a detail line that is wider than `width` in `metrics` (a path, a long
// name): word wrapping then wraps it at any character instead of letting
// it run past the box.
QString wrappableText(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QStringList tokens = lines[i].split(QLatin1Char(' '));
        for (QString& token : tokens) {
            if (metrics.horizontalAdvance(token) <= width)
                continue;
            QString broken;
            for (qsizetype at = 0; at < token.size(); ++at) {
                broken += token.at(at);
                if (!token.at(at).isHighSurrogate() && at + 1 < token.size())
                    broken += BreakChance;
            }
            token = broken;
        }
        lines[i] = tokens.join(QLatin1Char(' '));
    }
    return lines.join(QLatin1Char('\n'));
}

// A message box that fits the screen it shows on: once Qt has sized it for
// its text, detail lines are left out from the end until it is no taller
// and no wider than the screen, and it is moved onto the screen.
class FittedBox : public QMessageBox {
public:
    FittedBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons, QWidget* parent)
        : QMessageBox(icon, title, QString(), buttons, parent), lines_(text.split(QLatin1Char('\n')))
    {
        setTextFormat(Qt::PlainText);  // a name or the database's text is never markup
        setLines(text);
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);  // sizes the box for its text
        QScreen* shownOn = screen();
        if (!shownOn)
            return;
        const QRect area = shownOn->availableGeometry();
        // Until the window manager has framed the box, room is kept for a
        // title bar and borders.
        const int frameWidth = std::max(frameGeometry().width() - width(), 16);
        const int frameHeight = std::max(frameGeometry().height() - height(), 48);
        qsizetype details = lines_.size() - 1;
        while (details > 0 && (height() + frameHeight > area.height() || width() + frameWidth > area.width())) {
            details /= 2;
            setLines(withDetailLines(lines_, details));
        }
        QRect outer(pos(), QSize(width() + frameWidth, height() + frameHeight));
        if (!area.contains(outer)) {
            outer.moveCenter(area.center());
            move(std::max(outer.left(), area.left()), std::max(outer.top(), area.top()));
        }
    }

private:
    // The text, with its long tokens wrappable within the width the box
    // gives its text at most (half the screen, up to 500 pixels).
    void setLines(const QString& text)
    {
        const QScreen* on = screen() ? screen() : QGuiApplication::primaryScreen();
        const int width = on ? std::min(on->availableGeometry().width() / 2, 500) : 500;
        setText(wrappableText(text, fontMetrics(), width));
    }

    QStringList lines_;
};

struct Passing {
    QPointer<QWidget> window;
    std::function<void()> close;
};

std::vector<Passing>& passingWindows()
{
    static std::vector<Passing> windows;
    return windows;
}

bool isPassing(const QWidget* window)
{
    for (const Passing& p : passingWindows())
        if (p.window == window) return true;
    return false;
}

// A window a box may stand over: shown, not a passing one, not a popup.
bool staysOpen(QWidget* window)
{
    if (!window || !window->isVisible() || isPassing(window)) return false;
    const Qt::WindowType type = window->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen;
}

class BoxMessages : public UserMessages {
public:
    void present(const QString& text, MessageIcon icon, const QString& title) override
    {
        FittedBox box(toQt(icon), title, text, QMessageBox::Ok, messageParent());
        box.exec();
    }
    bool question(const QString& text, const QString& title) override
    {
        FittedBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                      messageParent());
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    }
};

UserMessages* installed = nullptr;
bool silenced = false;

// The normal pointer over whatever override is set, for as long as it lives.
class NormalPointer {
public:
    NormalPointer()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
            active_ = true;
        }
    }
    ~NormalPointer()
    {
        if (active_) QGuiApplication::restoreOverrideCursor();
    }
    NormalPointer(const NormalPointer&) = delete;
    NormalPointer& operator=(const NormalPointer&) = delete;

private:
    bool active_ = false;
};

}  // namespace

void registerPassingWindow(QWidget* window, std::function<void()> close)
{
    unregisterPassingWindow(window);
    passingWindows().push_back({window, std::move(close)});
}

void unregisterPassingWindow(QWidget* window)
{
    auto& windows = passingWindows();
    std::erase_if(windows, [window](const Passing& p) { return p.window.isNull() || p.window == window; });
}

void closePassingWindows()
{
    // A closer may unregister its window (and others): take them all first.
    std::vector<Passing> closing;
    closing.swap(passingWindows());
    for (Passing& p : closing)
        if (p.window && p.close) p.close();
}

QWidget* messageParent()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    if (QWidget* modal = QApplication::activeModalWidget(); staysOpen(modal)) return modal;
    if (QWidget* active = QApplication::activeWindow(); staysOpen(active)) return active;
    // Nothing active (the passing window that was has just closed): the
    // modal window on top of those still shown, else a main window.
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!staysOpen(w)) continue;
        if (w->isModal()) found = w;
        else if (!found) found = w;
    }
    return found;
}

QString fittedMessageText(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    const qsizetype shown = std::min<qsizetype>(lines.size(), 1 + DetailLineCount);
    for (qsizetype i = 1; i < shown; ++i)
        lines[i] = cutLine(lines[i], DetailLineLimit);
    return withDetailLines(lines, DetailLineCount);
}

UserMessages& UserMessages::current()
{
    static BoxMessages boxes;
    return installed ? *installed : boxes;
}

void UserMessages::install(UserMessages* messages) { installed = messages; }

void UserMessages::silence() { silenced = true; }

void UserMessages::show(const QString& text, MessageIcon icon, const QString& title)
{
    if (silenced) return;
    closePassingWindows();
    NormalPointer pointer;
    present(fittedMessageText(text), icon, title);
}

bool UserMessages::ask(const QString& text, const QString& title)
{
    if (silenced) return false;
    closePassingWindows();
    NormalPointer pointer;
    return question(fittedMessageText(text), title);
}

}  // namespace kelvora::ui
