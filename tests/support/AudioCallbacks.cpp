/*
 * Simulates a sound card's demand for audio. One loop adds callbacks until the next one falls due
 * at or after the end of the duration. The running total of frames handed over sets each due time,
 * so block sizes alone drive the clock, and the seeded generator supplies the variation.
 */
#include "tests/support/AudioCallbacks.h"

#include <algorithm>

namespace test_support {

CallbackSchedule MakeCallbackSchedule(CallbackPattern pattern, const CallbackScheduleParams& params) {
    CallbackSchedule schedule;
    Lcg random(params.seed);
    const double first = params.firstCallback;
    const double framesPerSecond = params.sampleRate * params.hardwareRate;
    std::int64_t handed = 0;
    double stalled = 0;
    double last = first;
    auto due = [&] { return first + stalled + static_cast<double>(handed) / framesPerSecond; };
    auto add = [&](double time, int frames) {
        // Jitter of up to 4 ms can exceed a 128-frame block (2.7 ms at 48 kHz), so times are
        // clamped to never run backwards or precede the first callback.
        last = std::max(time, last);
        schedule.callbacks.push_back({last, frames});
        handed += frames;
    };
    while (due() < first + params.duration) {
        switch (pattern) {
            case CallbackPattern::Regular:
                add(due(), 480);
                break;
            case CallbackPattern::UnevenSizes:
                add(due(), random.Between(16, 2048));
                break;
            case CallbackPattern::EarlyJitter: {
                // Drawn in its own statement because argument evaluation order is unspecified,
                // which could swap the two random draws.
                int frames = random.Between(128, 1024);
                add(due() - 0.004 * random.Unit(), frames);
                break;
            }
            case CallbackPattern::Bursts: {
                double at = due();
                for (int k = 0; k < 4; ++k)
                    add(at, 256);
                break;
            }
            case CallbackPattern::Stall:
                // With the defaults, 109 blocks of 441 make 48069 frames, so the stall starts at
                // about 1.101 s and the next block comes at 1.181 s. The nonzero offset then keeps
                // this branch from running again.
                if (stalled == 0 && static_cast<double>(handed) >= params.stallAfter * params.sampleRate) {
                    schedule.stallAt = due();
                    stalled = 0.08;
                }
                add(due(), 441);
                break;
            case CallbackPattern::TinyBlocks:
                add(due(), 16);
                break;
            case CallbackPattern::HugeBlocks: {
                double early = 0.004 * random.Unit();
                add(due() - early, 4096);
                break;
            }
        }
    }
    return schedule;
}

}  // namespace test_support
