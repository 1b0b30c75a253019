#include "platform/ui/user_messages.h"

#include <QApplication>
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
    void show(const QString& text, MessageIcon icon, const QString& title) override
    {
        QMessageBox box(toQt(icon), title, text, QMessageBox::Ok, QApplication::activeWindow());
        box.exec();
    }
    bool ask(const QString& text, const QString& title) override
    {
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                        QApplication::activeWindow());
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    }
};

UserMessages* installed = nullptr;

}  // namespace

UserMessages& UserMessages::current()
{
    static BoxMessages boxes;
    return installed ? *installed : boxes;
}

void UserMessages::install(UserMessages* messages) { installed = messages; }

}  // namespace kelvora::ui
