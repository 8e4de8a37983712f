#pragma once

#include <chrono>

namespace engine {

// The one source of wall time. Desktop uses the steady clock; tests and the headless runner step a
// simulated clock by hand, so everything that reads time (frames, audio sync, time-outs) agrees.
class IClock {
public:
    virtual ~IClock() = default;
    // Seconds since the clock was created; never decreases.
    virtual double Now() const = 0;
};

class SteadyClock final : public IClock {
public:
    SteadyClock() : start_(std::chrono::steady_clock::now()) {}
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
};

class SimulatedClock final : public IClock {
public:
    double Now() const override { return now_; }
    void Advance(double seconds) {
        if (seconds > 0)
            now_ += seconds;
    }
    void Set(double seconds) {
        if (seconds > now_)
            now_ = seconds;
    }

private:
    double now_ = 0;
};

}  // namespace engine
