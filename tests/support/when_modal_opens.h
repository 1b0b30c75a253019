#pragma once
// Runs `act` on the first modal window of type T that opens, from inside
// that window's own event loop.
#include <QApplication>
#include <QTimer>

#include <functional>

namespace kelvora::test {

template <class T>
void whenModalOpens(std::function<void(T&)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(*w);
        }
    });
    timer->start();
}

}  // namespace kelvora::test
