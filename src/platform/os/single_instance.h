#pragma once
// Tells whether another copy of the program already runs for this user: a
// lock file in the user's runtime folder, held for the whole run. A copy
// that died leaves a stale lock, which the next start takes over.
#include <QString>
#include <memory>

class QLockFile;

namespace kelvora::os {

class SingleInstance {
public:
    // `name` names the program; `folder` is where the lock lives (empty:
    // the user's runtime folder, else the temporary folder with the user id
    // in the file name).
    explicit SingleInstance(const QString& name, const QString& folder = {});
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another live copy holds the lock. The first call tries to
    // take it; a copy that got it keeps it until it is destroyed.
    bool anotherInstanceRuns();
    QString lockPath() const { return path_; }

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
    bool decided_ = false;
    bool another_ = false;
};

}  // namespace kelvora::os
