#pragma once
// Drives a modal window from inside its own event loop, so a test never
// blocks on it: once a modal window of type T is up, `act` runs with it.
// When none comes up, or `act` leaves it open, every modal window is closed
// after a while and the test fails instead of hanging.
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kelvora::query::testing {

//
// whenModalReady waits further, until `ready` holds for the window (a
// picker's load has ended, for instance), so `act` never runs inside the
// window's own work.
template <typename T>
void whenModalReady(std::function<bool(T*)> ready, std::function<void(T*)> act, int attempts = 200)
{
    auto tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [ready, act, tries, poll, attempts] {
        auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (window && ready(window)) {
            QPointer<T> guard = window;
            act(window);
            if (guard && guard->isVisible()) {
                ADD_FAILURE() << "the modal window was left open";
                guard->close();
            }
            *poll = nullptr;  // breaks the cycle
            return;
        }
        if (++*tries > attempts) {
            ADD_FAILURE() << "no modal window came up";
            while (QWidget* open = QApplication::activeModalWidget())
                open->close();
            *poll = nullptr;
            return;
        }
        QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}

template <typename T>
void whenModal(std::function<void(T*)> act, int attempts = 200)
{
    whenModalReady<T>([](T*) { return true; }, std::move(act), attempts);
}

}  // namespace kelvora::query::testing
