#pragma once
// Tells whether another copy of the program already runs for the same key:
// the workstation (computer and logon user, as the open-program row names
// it) and the program's title. The copy that runs holds a name in the
// system's abstract socket namespace, which belongs to no folder (so no
// runtime or temporary folder of the environment changes it) and which the
// system frees when the holder ends, also when it dies.
//
// The name is open to every local user. A holder counts only when it runs
// under our own user id (asked of the socket); a name held by another user
// cannot tell, and never keeps the program from opening.
#include <QString>

#include <string>

class QSocketNotifier;

namespace kelvora::os {

class SingleInstance {
public:
    // `name` names the program (tests give one of their own, so that they
    // never meet a copy that runs beside them).
    explicit SingleInstance(const QString& name = QStringLiteral("kelvora"));
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another live copy of ours holds `key`. The first call
    // decides, and a copy that took the key keeps it until it is destroyed;
    // later calls give the same answer.
    bool anotherInstanceRuns(const std::string& key);

private:
    QString name_;
    int socket_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    bool decided_ = false;
    bool another_ = false;
};

}  // namespace kelvora::os
