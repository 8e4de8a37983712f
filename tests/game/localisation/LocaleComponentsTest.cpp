/*
 * Drives the components that put a localised text, picture or video on an object, in the headless
 * engine with a scripted content service. Each test builds its objects, steps runner_ so that the
 * components and the pending loads advance, then reads the result from the widget or the engine
 * player. The current language is Traditional Chinese throughout; English files serve as the other
 * language or as the rollback. The service's assets, failures and holds must be set before the
 * steps in which a component asks for them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/content/FakeContentService.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/store/MemoryPreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "game/content/AssetStore.h"
#include "game/frame/SaveManagement.h"
#include "game/localisation/MultiLanguageImage.h"
#include "game/localisation/MultiLanguageService.h"
#include "game/localisation/MultiLanguageTextLoader.h"
#include "game/localisation/MultiLanguageVideoPlayer.h"
#include "game/ui/LinkedText.h"
#include "tests/game/localisation/LocaleContentRig.h"

namespace {

using engine::SystemLanguage;
using engine::content::FakeContentService;
using engine::content::VideoClip;
using Kind = FakeContentService::Kind;
using Condition = ConditionalComponent::Condition;
using Channel = ConditionalComponent::Channel;
using Platform = ConditionalComponent::Platform;

// A default condition, which fits the build that runs these tests.
const Condition kAny{};
// Stands for a condition that does not fit. The expected results hold only while the tests run on
// a platform other than iOS.
const Condition kIos{Channel::Any, Platform::iOS};

// Each call makes a new sprite, so a test can tell which file was chosen by comparing sprites,
// although they all look the same.
engine::SpritePtr MakeSprite() {
    return engine::Sprite::Create(std::make_shared<engine::Texture>(engine::Image(2, 2)));
}

class LocaleComponentsTest : public LocaleContentRig {
protected:
    // Two entries for the text loader: one with a text, and one that is present but empty through
    // {NOTEXT}.
    LocaleComponentsTest() { MultiLanguageService::LoadText("title=標題\nempty={NOTEXT}\n"); }

    // The clip carries its own key, and the tests read that key back to see which file was loaded.
    void SetVideo(const std::string& key) {
        service_->SetAsset<VideoClip>(key, std::make_shared<const VideoClip>(VideoClip{key, {}, {1, 2, 3}}));
    }

    // A video player with its engine player, built as a scene builder does.
    MultiLanguageVideoPlayer* CreateVideo(
        const char* name,
        std::vector<ConditionalComponent::Resource<MultiLanguageVideoPlayer::VideoFile>> files,
        bool autoPlay = false, float delay = 0,
        std::vector<engine::Ref<MultiLanguageVideoPlayer>> together = {}) {
        // The fields are set after AddComponent, so the scope stays open until the component has
        // its files, delay and partners.
        engine::ConstructionScope scope;
        auto* object = engine::GameObject::Create(name);
        object->AddComponent<engine::video::VideoPlayer>();
        auto* video = object->AddComponent<MultiLanguageVideoPlayer>();
        video->videoFiles = std::move(files);
        video->autoPlay = autoPlay;
        video->autoPlayDelay = delay;
        video->concurrencyVideos = std::move(together);
        return video;
    }

    // Without the last two arguments the file counts for its own language only. With rollback set
    // it can also stand in for a missing language, provided that rollbackCondition fits.
    static MultiLanguageVideoPlayer::VideoFile File(SystemLanguage language, std::string key,
                                                    bool rollback = false, Condition rollbackCondition = {}) {
        return {language, rollback, rollbackCondition, std::move(key)};
    }

    // Captures for the whole test, so an exact count of errors also covers the ones logged while
    // the objects are built.
    engine::LogCapture log_;
};

// Four objects cover the cases: a LinkedText beside a widget, a widget alone, a key that does not
// exist, and no target at all.
TEST_F(LocaleComponentsTest, TheTextLoaderFillsTheLinkedTextElseTheWidgetAndGoes) {
    auto* linkedObject = engine::GameObject::Create<engine::ui::RectTransform>("Linked");
    auto* linkedWidget = linkedObject->AddComponent<engine::ui::Text>();
    auto* linked = linkedObject->AddComponent<LinkedText>();
    linked->texts.push_back(linkedWidget);
    // The key is set after AddComponent and without a construction scope. That works because the
    // loader reads it during the steps below.
    linkedObject->AddComponent<MultiLanguageTextLoader>()->key = "title";

    auto* plainObject = engine::GameObject::Create<engine::ui::RectTransform>("Plain");
    auto* plain = plainObject->AddComponent<engine::ui::Text>();
    // The placeholder shows that an empty text is really written; without it an untouched widget
    // would pass as well.
    plain->SetText("placeholder");
    plainObject->AddComponent<MultiLanguageTextLoader>()->key = "empty";

    auto* missingObject = engine::GameObject::Create<engine::ui::RectTransform>("Missing");
    auto* missing = missingObject->AddComponent<engine::ui::Text>();
    missing->SetText("placeholder");
    missingObject->AddComponent<MultiLanguageTextLoader>()->key = "no.such.key";

    auto* bare = engine::GameObject::Create("Bare");
    bare->AddComponent<MultiLanguageTextLoader>()->key = "title";

    runner_.Steps(2);
    EXPECT_EQ(linked->Text(), "標題");
    EXPECT_EQ(linkedWidget->GetText(), "標題");
    EXPECT_EQ(plain->GetText(), "");
    EXPECT_EQ(missing->GetText(), "") << "a missing key gives the empty text";
    // The loader removes itself in all four cases, also where the key was missing or there was
    // nothing to fill.
    for (auto* object : {linkedObject, plainObject, missingObject, bare})
        EXPECT_EQ(object->GetComponent<MultiLanguageTextLoader>(), nullptr) << object->Name();
}

// One picture with its list of files. languages and buildMatches run in parallel and must have the
// same length, as the test reads both with one index.
struct ImageCase {
    const char* name;
    std::vector<int>
        languages;  // per file: 0 zh-Hant, 1 English, 2 English rollback, 3 rollback for iOS only
    std::vector<bool> buildMatches;
    int expected;  // index of the file shown, -1 for a disabled image
};

class MultiLanguageImageCases : public LocaleComponentsTest, public testing::WithParamInterface<ImageCase> {};

TEST_P(MultiLanguageImageCases, ShowsTheLanguagesSpriteElseARollback) {
    const ImageCase& c = GetParam();
    std::vector<engine::SpritePtr> sprites;
    engine::ui::Image* image = nullptr;
    {
        // The chooser is added before it has files, so the scope must stay open until the loop has
        // filled the list; it closes with this block, before the first step.
        engine::ConstructionScope scope;
        auto* object = engine::GameObject::Create<engine::ui::RectTransform>("Picture");
        image = object->AddComponent<engine::ui::Image>();
        auto* chooser = object->AddComponent<MultiLanguageImage>();
        for (std::size_t i = 0; i < c.languages.size(); ++i) {
            sprites.push_back(MakeSprite());
            // Kind 0 is the current language and the others are English; from 2 on the file is a
            // rollback, and 3 limits that rollback to iOS.
            const int kind = c.languages[i];
            MultiLanguageImage::SpriteFile file{
                kind == 0 ? SystemLanguage::ChineseTraditional : SystemLanguage::English, kind >= 2,
                kind == 3 ? kIos : kAny, sprites.back()};
            // Two separate conditions apply: this outer one decides whether the file belongs to
            // the build at all, the one inside the file only whether it may act as a rollback.
            chooser->spriteFiles.push_back({c.buildMatches[i] ? kAny : kIos, file});
        }
    }
    runner_.Steps(1);
    if (c.expected < 0) {
        EXPECT_FALSE(image->Enabled());
    } else {
        EXPECT_TRUE(image->Enabled());
        EXPECT_EQ(image->GetSprite(), sprites[static_cast<std::size_t>(c.expected)]);
    }
}

// In {2, 0} the rollback comes first, yet index 1 wins because its language fits. In {1, 2, 2} the
// plain English file is passed over and the first rollback, index 1, is shown. In {1, 3} the
// English file is no rollback and the rollback is for iOS, so nothing fits and the image is
// disabled.
const ImageCase kImageCases[] = {
    {"LanguageFirst", {2, 0}, {true, true}, 1},
    {"FirstOfTheLanguage", {0, 0}, {true, true}, 0},
    {"RollbackWhenTheLanguageIsMissing", {1, 2, 2}, {true, true, true}, 1},
    {"LanguageForAnotherBuildIsSkipped", {0, 2}, {false, true}, 1},
    {"RollbackForAnotherPlatformIsSkipped", {3, 2}, {true, true}, 1},
    {"NothingFitsDisablesTheImage", {1, 3}, {true, true}, -1},
    {"NoFilesDisablesTheImage", {}, {}, -1},
};

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, MultiLanguageImageCases, testing::ValuesIn(kImageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The English rollback stands first in the list, so taking simply the first file would load the
// wrong clip.
TEST_F(LocaleComponentsTest, AVideoOfTheLanguageLoadsAndPlaysAfterItsDelay) {
    SetVideo("video.intro.zh");
    SetVideo("video.intro.en");
    auto* video = CreateVideo("Intro",
                              {{kAny, File(SystemLanguage::English, "video.intro.en", true)},
                               {kAny, File(SystemLanguage::ChineseTraditional, "video.intro.zh")}},
                              true, 0.5f);
    int played = 0;
    video->enableOnPlayEvent = true;
    video->onPlay.AddListener([&] { ++played; });
    // Becomes true once the clip is loaded, which is well before the delay is over; the limit
    // keeps a load that never ends from hanging the test.
    ASSERT_TRUE(runner_.RunUntil([&] { return video->CanPlay(); }, 30));
    ASSERT_NE(video->Player()->Clip(), nullptr);
    EXPECT_EQ(video->Player()->Clip()->key, "video.intro.zh");
    EXPECT_FALSE(video->Player()->IsPlaying()) << "the delay counts from the start";
    ASSERT_TRUE(runner_.RunUntil([&] { return video->Player()->IsPlaying(); }, 60));
    EXPECT_GE(engine::Time::RealtimeSinceStartup(), 0.5);
    EXPECT_EQ(played, 1);

    engine::GameObject::Destroy(&video->GetGameObject());
    // Destroying takes effect during a step, so the handle is checked only after one has run.
    runner_.Steps(1);
    EXPECT_FALSE(AssetStore::IsLive("video.intro.zh")) << "its handle is released with it";
}

// Three ways to end without a clip: no file fits, the fitting file has an empty key, and the load
// itself fails.
TEST_F(LocaleComponentsTest, AVideoWithoutAFileOrWithAFailingClipLogsAndNeverPlays) {
    service_->SetFailure("video.broken", "bad file");
    // The file of the right language is for iOS, and the English one fits the build but is no
    // rollback, so neither is taken.
    auto* none = CreateVideo("None",
                             {{kIos, File(SystemLanguage::ChineseTraditional, "video.ios")},
                              {kAny, File(SystemLanguage::English, "video.en")}},
                             true);
    auto* empty = CreateVideo("Empty", {{kAny, File(SystemLanguage::ChineseTraditional, "")}}, true);
    auto* broken =
        CreateVideo("Broken", {{kAny, File(SystemLanguage::ChineseTraditional, "video.broken")}}, true);
    runner_.Steps(10);
    // One error for each player over ten steps: a failure is not logged again every frame.
    EXPECT_EQ(log_.Messages(engine::LogLevel::Error).size(), 3u);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "No video file found for ChineseTraditional"));
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "Failed to load video file video.broken"));
    for (auto* video : {none, empty, broken}) {
        EXPECT_FALSE(video->CanPlay());
        EXPECT_EQ(video->AssetRef(), nullptr);
        // Autoplay has already had its chance in the steps above; an explicit call must have no
        // effect either.
        video->Play();
        EXPECT_FALSE(video->Player()->IsPlaying());
    }
}

// A names B and C as partners and B names C, so readiness has to pass along the chain: A and B
// both depend on C's clip.
TEST_F(LocaleComponentsTest, ConcurrentVideosWaitForEachOtherAndStartTogetherOnce) {
    SetVideo("video.a");
    SetVideo("video.b");
    SetVideo("video.c");
    // Held loads stay pending until Finish names their key, which lets the test decide the order.
    // The hold must be set before the players start loading.
    service_->SetHold(Kind::Load, true);
    // Built from the end of the chain, because each player needs references to partners that
    // already exist.
    auto* c = CreateVideo("C", {{kAny, File(SystemLanguage::ChineseTraditional, "video.c")}});
    auto* b = CreateVideo("B", {{kAny, File(SystemLanguage::ChineseTraditional, "video.b")}}, false, 0, {c});
    // c is reached through b and directly: it starts once per call.
    auto* a =
        CreateVideo("A", {{kAny, File(SystemLanguage::ChineseTraditional, "video.a")}}, false, 0, {b, c});
    int playedA = 0;
    a->enableOnPlayEvent = true;
    a->onPlay.AddListener([&] { ++playedA; });
    runner_.Steps(2);
    // A and B now have their own clips, and C's is the only one outstanding.
    service_->Finish(Kind::Load, "video.a");
    service_->Finish(Kind::Load, "video.b");
    runner_.Steps(5);
    EXPECT_FALSE(a->CanPlay()) << "waits for c";
    EXPECT_FALSE(b->CanPlay()) << "waits for c too";
    a->Play();
    EXPECT_FALSE(a->Player()->IsPlaying()) << "cannot play yet";

    service_->Finish(Kind::Load, "video.c");
    ASSERT_TRUE(runner_.RunUntil([&] { return a->CanPlay() && b->CanPlay(); }, 30));
    a->Play();
    EXPECT_EQ(a->Player()->PlayCount(), 1);
    EXPECT_EQ(b->Player()->PlayCount(), 1);
    // C is named by both A and B, but one call to A starts it once and not twice.
    EXPECT_EQ(c->Player()->PlayCount(), 1);
    EXPECT_EQ(playedA, 1);
    EXPECT_EQ(c->Player()->Clip()->key, "video.c");
}

}  // namespace
