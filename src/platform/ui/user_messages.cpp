#include "platform/ui/user_messages.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>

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

class BoxMessages : public UserMessages {
public:
    void present(const QString& text, MessageIcon icon, const QString& title) override
    {
        QMessageBox box(toQt(icon), title, text, QMessageBox::Ok, QApplication::activeWindow());
        box.exec();
    }
    bool question(const QString& text, const QString& title) override
    {
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                        QApplication::activeWindow());
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    }
};

UserMessages* installed = nullptr;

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

UserMessages& UserMessages::current()
{
    static BoxMessages boxes;
    return installed ? *installed : boxes;
}

void UserMessages::install(UserMessages* messages) { installed = messages; }

void UserMessages::show(const QString& text, MessageIcon icon, const QString& title)
{
    NormalPointer pointer;
    present(text, icon, title);
}

bool UserMessages::ask(const QString& text, const QString& title)
{
    NormalPointer pointer;
    return question(text, title);
}

}  // namespace kelvora::ui
