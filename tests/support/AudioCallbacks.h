#pragma once

#include <cstdint>
#include <vector>

namespace test_support {

// A small deterministic generator, so the same "random" patterns run every time.
class Lcg {
public:
    explicit Lcg(std::uint32_t seed) : state_(seed) {}
    std::uint32_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    // In [0, 1).
    double Unit() { return static_cast<double>(Next()) / 16777216.0; }
    int Between(int low, int high) {
        return low + static_cast<int>(Next() % static_cast<std::uint32_t>(high - low + 1));
    }

private:
    std::uint32_t state_;
};

// How a sound card asks an audio device for blocks. Each block is asked for no later than the card's
// playhead (which starts with the first block) needs it; asking early, in bursts or in odd sizes is
// allowed. Stall alone lets the card run dry once, for 80 ms.
enum class CallbackPattern { Regular, UnevenSizes, EarlyJitter, Bursts, Stall, TinyBlocks, HugeBlocks };

struct DeviceCallback {
    double time;  // engine time of the callback
    int frames;
};

struct CallbackScheduleParams {
    int sampleRate = 48000;
    double hardwareRate = 1;  // the card's speed relative to the nominal rate
    double firstCallback = 0.1;
    double duration = 3;    // seconds of sound asked for after the first callback
    double stallAfter = 1;  // Stall: seconds of sound handed over before the card runs dry
    std::uint32_t seed = 11;
};

struct CallbackSchedule {
    std::vector<DeviceCallback> callbacks;
    double stallAt = -1;  // engine time at which the card ran dry
};

CallbackSchedule MakeCallbackSchedule(CallbackPattern pattern, const CallbackScheduleParams& params);

}  // namespace test_support
