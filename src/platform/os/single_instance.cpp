#include "platform/os/single_instance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include <unistd.h>

namespace kelvora::os {
namespace {

QString lockFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime;
    return {};
}

}  // namespace

SingleInstance::SingleInstance(const QString& name, const QString& folder)
{
    QString dir = folder.isEmpty() ? lockFolder() : folder;
    if (dir.isEmpty()) {
        // The shared temporary folder: the user id keeps users apart.
        path_ = QDir::tempPath() + QStringLiteral("/%1-%2.lock").arg(name).arg(::getuid());
    } else {
        path_ = QDir(dir).filePath(name + QStringLiteral(".lock"));
    }
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::anotherInstanceRuns()
{
    if (decided_)
        return another_;
    decided_ = true;
    lock_ = std::make_unique<QLockFile>(path_);
    // Only a dead holder makes a lock stale, never its age.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) {
        another_ = false;
        return another_;
    }
    // LockFailedError: a live process holds it. Any other error (no access
    // to the folder) cannot tell, and must not keep the program from opening.
    another_ = lock_->error() == QLockFile::LockFailedError;
    lock_.reset();
    return another_;
}

}  // namespace kelvora::os
