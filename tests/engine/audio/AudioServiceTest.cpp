#include "engine/audio/AudioService.h"

#include <gtest/gtest.h>

#include "engine/core/HeadlessRunner.h"
#include "tests/engine/audio/AudioTestSignals.h"

namespace engine::audio {
namespace {

using testing::Bank;
using testing::ConstantStereo;

// A headless game hears its sounds in step with the simulated clock, and ended sounds let go of their banks.
TEST(AudioService, HeadlessSoundKeepsPaceWithTheSimulatedClock) {
    HeadlessRunner runner;
    auto mixer = std::make_unique<Mixer>(runner.Clock());
    auto device = std::make_unique<VirtualAudioDevice>(*mixer, runner.Clock());
    InstallHeadlessAudio(runner.GetApp(), std::move(mixer), std::move(device));
    Mixer* installed = runner.GetApp().Services().Get<Mixer>();
    ASSERT_NE(installed, nullptr);
    ASSERT_NE(runner.GetApp().Services().Get<AudioDevice>(), nullptr);

    auto bank = Bank(ConstantStereo(48000 * 2, 0.1f, 0.1f));
    runner.Step();
    const double start = runner.Clock().Now();
    VoiceId voice = installed->Play({bank});
    runner.RunFor(1.0);
    // The voice starts in the first block not yet handed over, which is heard 20 ms (the pump's lead) on.
    EXPECT_NEAR(installed->SyncedTime(voice), runner.Clock().Now() - start - 0.02, 0.011);

    runner.RunFor(1.5);
    EXPECT_FALSE(installed->IsActive(voice));
    EXPECT_EQ(bank.use_count(), 1);
}

}  // namespace
}  // namespace engine::audio
