#include "platform/os/single_instance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kelvora::os {
namespace {

// The abstract address of a key: a leading NUL, then a fixed-length name
// (the key itself may be any length and hold any byte).
sockaddr_un addressOf(const QString& name, const std::string& key, socklen_t& length)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(name.toUtf8());
    hash.addData(QByteArrayView("\n", 1));
    hash.addData(QByteArrayView(key.data(), static_cast<qsizetype>(key.size())));
    const QByteArray text = "kelvora-instance/" + hash.result().toHex();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, text.constData(), static_cast<std::size_t>(text.size()));
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + static_cast<std::size_t>(text.size()));
    return address;
}

// Whether the holder of `address` is a process of our own user.
bool heldByUs(const sockaddr_un& address, socklen_t length)
{
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (probe < 0)
        return false;
    bool ours = false;
    if (::connect(probe, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
        ucred peer{};
        socklen_t size = sizeof peer;
        ours = ::getsockopt(probe, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
    } else {
        // A holder whose queue is full is busy, not gone; one that takes
        // no connections (a bare name) is nobody we know.
        ours = errno == EAGAIN;
    }
    ::close(probe);
    return ours;
}

}  // namespace

SingleInstance::SingleInstance(const QString& name) : name_(name) {}

SingleInstance::~SingleInstance()
{
    delete notifier_;
    if (socket_ >= 0)
        ::close(socket_);
}

bool SingleInstance::anotherInstanceRuns(const std::string& key)
{
    if (decided_)
        return another_;
    decided_ = true;
    socklen_t length = 0;
    const sockaddr_un address = addressOf(name_, key, length);
    const int held = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (held < 0)
        return another_;  // cannot tell: the program opens
    if (::bind(held, reinterpret_cast<const sockaddr*>(&address), length) == 0 && ::listen(held, 16) == 0) {
        socket_ = held;
        // A later copy asks who holds the key by connecting; each such call
        // is taken and closed at once while the event loop runs.
        if (QCoreApplication::instance()) {
            notifier_ = new QSocketNotifier(socket_, QSocketNotifier::Read);
            QObject::connect(notifier_, &QSocketNotifier::activated, [fd = socket_] {
                int caller = -1;
                while ((caller = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC)) >= 0)
                    ::close(caller);
            });
        }
        return another_;
    }
    const bool inUse = errno == EADDRINUSE;
    ::close(held);
    another_ = inUse && heldByUs(address, length);
    return another_;
}

}  // namespace kelvora::os
