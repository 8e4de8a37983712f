/*
 * Opens the SDL audio device on a real mixer and watches, from the test thread, how many frames
 * the audio thread pulls. A device opens paused, renders once unpaused, and must stop when paused
 * again or destroyed. Each test's device is a local variable, so it is gone before the fixture's
 * mixer that its callback reads.
 */
#include "engine/sdl/SdlAudioDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "tests/engine/audio/AudioTestSignals.h"

namespace engine::sdl {
namespace {

// The dummy driver runs SDL's real audio thread and callback at the real rate without a sound card.
class SdlAudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }

    // Waits for the audio thread; gives up after a generous bound so a broken device fails instead of
    // hanging.
    static bool WaitFor(const std::function<bool()>& condition) {
        // At least 1000 × 10 ms, so ten seconds before giving up; the condition is tried once more
        // after the last sleep.
        for (int i = 0; i < 1000; ++i) {
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return condition();
    }

    // Declared before the mixer, which is constructed with it and destroyed first.
    SteadyClock clock;
    audio::Mixer mixer{clock, {48000, 8}};
};

TEST_F(SdlAudioDeviceTest, CallbackPullsTheMixerUntilClosed) {
    std::string error;
    auto device = SdlAudioDevice::Open(mixer, {512}, &error);
    ASSERT_NE(device, nullptr) << error;
    EXPECT_EQ(device->SampleRate(), 48000);
    // One buffer of 512 frames at 48000 per second, about 10.7 ms.
    EXPECT_DOUBLE_EQ(device->OutputLatency(), 512.0 / 48000);
    EXPECT_TRUE(device->IsPaused());

    // Ten seconds of signal, far more than the 0.05 seconds waited for below.
    audio::VoiceId voice =
        mixer.Play({audio::testing::Bank(audio::testing::ConstantStereo(48000 * 10, 0.1f, 0.1f))});
    device->SetPaused(false);
    ASSERT_TRUE(WaitFor([&] { return mixer.SyncedTime(voice) > 0.05; }));
    EXPECT_GE(mixer.PlaybackTime(voice), mixer.SyncedTime(voice));

    device.reset();
    std::int64_t rendered = mixer.RenderedFrames();
    // Fifty milliseconds would hold four full 512 frame buffers, so a callback still running after
    // the close would move the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(mixer.RenderedFrames(), rendered);
}

TEST_F(SdlAudioDeviceTest, PausedDeviceAsksForNothing) {
    std::string error;
    auto device = SdlAudioDevice::Open(mixer, {256}, &error);
    ASSERT_NE(device, nullptr) << error;
    device->SetPaused(false);
    // No voice is playing; the mixer's frame count advances with the callback alone.
    ASSERT_TRUE(WaitFor([&] { return mixer.RenderedFrames() > 0; }));
    device->SetPaused(true);
    EXPECT_TRUE(device->IsPaused());
    // A callback already under way may still finish after the pause. 256 frames last about 5.3 ms,
    // so 30 ms lets it end before the count is taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    std::int64_t rendered = mixer.RenderedFrames();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(mixer.RenderedFrames(), rendered);
}

TEST_F(SdlAudioDeviceTest, UnknownDriverGivesAnError) {
    // The environment belongs to the whole process; SetUp puts the dummy driver back before the
    // next test.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::string error;
    EXPECT_EQ(SdlAudioDevice::Open(mixer, {}, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace engine::sdl
