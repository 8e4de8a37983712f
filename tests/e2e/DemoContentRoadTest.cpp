#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <thread>

#include "app/GameHost.h"
#include "engine/core/App.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Statics.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/store/MemoryPreferenceStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/content/AddressableAudioSource.h"
#include "game/content/AddressableImageLoader.h"
#include "game/frame/SaveManagement.h"
#include "game/scenes/GameScenes.h"
#include "tests/game/frame/SaveStoreFixture.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

// A song of the demo pack shown and played the way the program composes its services: the built pack
// read through the content service, the asset store, the virtual sound device and the song clock.
class DemoContentRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SaveManagement::Configure(store, kTestKeyText, kTestIvText));
        options.contentDir = QUORVEL_CONTENT_DIR;
        host =
            std::make_unique<app::GameHost>(*app, options, app::HostPaths{QUORVEL_CONTENT_DIR, dir.Path()});
        host->InstallRender(std::make_shared<NullRenderBackend>());
        host->InstallVirtualSound();
        host->InstallNetworkAndContent();
        scenes::RegisterGameScenes();
        host->Begin(scenes::FirstScene());
    }
    void TearDown() override {
        host.reset();
        app.reset();
        engine::StaticReset::ResetAll();
    }

    // Frames on the simulated clock; decoding runs on a worker thread, so each frame also gives it a
    // moment of real time, and a slow machine gets up to half a minute of it.
    bool StepUntil(const std::function<bool()>& condition, int maxFrames = std::numeric_limits<int>::max()) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (int i = 0; i < maxFrames && !condition() && std::chrono::steady_clock::now() < giveUp; ++i) {
            clock.Advance(1.0 / 60);
            app->RunFrame();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return condition();
    }

    engine::MemoryPreferenceStore store;
    SimulatedClock clock;
    std::unique_ptr<App> app = std::make_unique<App>(clock);
    app::Options options;
    // Each test's own data folder: ctest runs the two tests of this file at the same time.
    test_support::TempDir dir;
    std::unique_ptr<app::GameHost> host;
};

TEST_F(DemoContentRoadTest, AnIllustrationShowsAndItsSongPlaysOnTheSongClock) {
    GameObject* canvas = GameObject::Create<ui::RectTransform>("Canvas");
    canvas->AddComponent<ui::Canvas>();
    GameObject* cover = GameObject::Create<ui::RectTransform>("Cover", canvas);
    cover->AddComponent<ui::Image>();
    AddressableImageLoader* loader = cover->AddComponent<AddressableImageLoader>();
    loader->SetCode("illustration.demo.aurora");

    GameObject* music = GameObject::Create("Music");
    AddressableAudioSource* player;
    {
        ConstructionScope scope;
        player = music->AddComponent<AddressableAudioSource>();
        player->clipKey = "music/demo.aurora.ogg";
        player->useSyncedTimer = true;
    }
    ASSERT_TRUE(StepUntil([&] { return loader->Sprite() != nullptr && player->LoadOver(); }));
    EXPECT_EQ(loader->Sprite()->GetTexture()->Width(), 512);
    EXPECT_EQ(cover->GetComponent<ui::Image>()->GetSprite(), loader->Sprite());
    EXPECT_FALSE(player->IsFailed());

    player->Play();
    ASSERT_TRUE(StepUntil([&] { return player->IsPlaying(); }));
    // The synchronised clock eases onto the device's position over its first frames; measure once settled.
    const double playing = clock.Now();
    StepUntil([&] { return clock.Now() - playing >= 1.0; }, 200);
    const double started = clock.Now();
    const double songAtStart = player->Time();
    StepUntil([&] { return clock.Now() - started >= 3.0; }, 400);
    // Three seconds later (181 steps of 1/60 when the sum rounds below 3) the song clock has run as far, to
    // within a frame: the player's smoothing follows the device's block steps, whose phase against the frames
    // depends on when the load finished. The estimator's own millisecond accuracy is tested on its own.
    EXPECT_NEAR(player->Time() - songAtStart, clock.Now() - started, 1.0 / 60);

    loader->SetCode("illustration.demo.tidal");
    ASSERT_TRUE(StepUntil([&] { return loader->Code() == "illustration.demo.tidal" && loader->Sprite(); }));
    EXPECT_NE(loader->Sprite()->GetTexture()->Width(), 0);
}

TEST_F(DemoContentRoadTest, AKeyOutsideThePackShowsNothingAndNeverReachesAFile) {
    GameObject* cover = GameObject::Create<ui::RectTransform>("Cover");
    cover->AddComponent<ui::Image>();
    AddressableImageLoader* loader = cover->AddComponent<AddressableImageLoader>();
    loader->SetCode("../manifest.json");
    StepUntil([&] { return loader->Code().empty(); }, 120);
    EXPECT_EQ(loader->Code(), "");
    EXPECT_EQ(loader->Sprite(), nullptr);
}

}  // namespace
