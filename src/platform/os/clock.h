#pragma once
// Today's date through one replaceable clock. An operation reads it once
// and works with that date, so a run that crosses midnight stays coherent.
#include <QDate>

namespace kelvora::os {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDate today() const = 0;
};

// The clock in use: the system clock unless a test installed another.
const Clock& clock();
// Installs a clock (not owned); nullptr restores the system clock.
void installClock(const Clock* clock);

// A clock that always answers the same date; installed for its lifetime.
class ScopedFixedClock : public Clock {
public:
    explicit ScopedFixedClock(QDate date) : date_(date) { installClock(this); }
    ~ScopedFixedClock() override { installClock(nullptr); }
    ScopedFixedClock(const ScopedFixedClock&) = delete;
    ScopedFixedClock& operator=(const ScopedFixedClock&) = delete;
    QDate today() const override { return date_; }
    void set(QDate date) { date_ = date; }

private:
    QDate date_;
};

}  // namespace kelvora::os
