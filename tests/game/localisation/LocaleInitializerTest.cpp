/*
 * Drives the locale initializer through scripted content and checks which built-in files it reads,
 * in what order they fill the static text table, and how a reload replaces those texts. A test
 * describes language sets, creates the initializer under a construction scope, and then asks
 * MultiLanguageService for keys. The reload tests first script replacement files on service_,
 * under "local." plus the built-in file's key, and then call UpdateLocaleFile and step the runner.
 * The initializer's object going away is the sign they wait for that the reload has ended.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/content/FakeContentService.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/store/MemoryPreferenceStore.h"
#include "game/content/AssetStore.h"
#include "game/frame/SaveManagement.h"
#include "game/localisation/MultiLanguageService.h"
#include "game/localisation/MultiLanguageServiceInitializer.h"
#include "tests/game/localisation/LocaleContentRig.h"

namespace {

using engine::content::FakeContentService;
using engine::content::TextAsset;
using Initializer = MultiLanguageServiceInitializer;
using Channel = ConditionalComponent::Channel;
using Platform = ConditionalComponent::Platform;
using Kind = FakeContentService::Kind;

// An empty rollbackCondition matches this build, so a set marked as rollback loads unless a test
// passes a condition that does not fit.
Initializer::LanguageFile Set(std::string langId, bool rollback, std::vector<TextAsset> files,
                              ConditionalComponent::Condition rollbackCondition = {}) {
    return {std::move(langId), rollback, rollbackCondition, std::move(files)};
}

// The empty outer condition lets the whole set through. It is separate from rollbackCondition,
// which only decides whether the set may serve as a rollback.
Initializer::Resource<Initializer::LanguageFile> Matching(Initializer::LanguageFile set) {
    return {{}, std::move(set)};
}

// The first scene's initializer over a scripted content service, on the headless engine.
class LocaleInitializerTest : public LocaleContentRig {
protected:
    // The scenes are empty but must be registered, because the tests load them by name. BeforeGame
    // is entered at once, so each initializer is created in the scene it normally starts in.
    LocaleInitializerTest() {
        auto& app = runner_.GetApp();
        engine::SceneRegistry::Register("BeforeGame", [](engine::Scene&) {});
        engine::SceneRegistry::Register("GameStart", [](engine::Scene&) {});
        engine::SceneRegistry::Register("MainMenu", [](engine::Scene&) {});
        app.Scenes().LoadSceneNow("BeforeGame");
    }

    // Builds the initializer the way the first scene's builder does: fields first, then awake.
    Initializer* Create(std::vector<Initializer::Resource<Initializer::LanguageFile>> sets) {
        // The scope must stay open until languageFiles is filled. It closes on return, and the
        // built-in files are read then, which is why tests can check texts straight after Create
        // without a step.
        engine::ConstructionScope scope;
        object_ = engine::GameObject::Create("MultiLanguage");
        auto* initializer = object_->AddComponent<Initializer>();
        initializer->languageFiles = std::move(sets);
        return initializer;
    }

    // The usual content: an English rollback set and the game's own set of two files.
    Initializer* CreateUsual() {
        // "shared" is in both sets and shows which one wins, "only.en" shows the rollback filling
        // a gap, and "kept" is a key that a replacement file can drop.
        return Create(
            {Matching(Set("en", true, {{"en.system", "shared=English\nonly.en=English only\n"}})),
             Matching(Set("zh-Hant", false,
                          {{"zh-Hant.system", "shared=中文\nkept=內建\n"}, {"zh-Hant.game", "game=遊戲"}}))});
    }

    bool ObjectAlive() const { return static_cast<bool>(object_); }
    static std::string Text(const char* key) { return MultiLanguageService::GetLocaleText(key); }

    // Converts to false once the object is destroyed, so ObjectAlive can be asked at any time,
    // even after the destruction.
    engine::Ref<engine::GameObject> object_;
};

// en.a is read first and sets shared=English, then zh.a overwrites it with the Chinese text,
// although zh-Hant stands first in the list. The ja set is neither a rollback nor the game's
// language, so it is skipped.
TEST_F(LocaleInitializerTest, RollbackFilesLoadFirstAndTheGamesLanguageReplacesTheirKeys) {
    // The game's set is authored first; the rollback set after it still cannot override it.
    Create({Matching(Set("zh-Hant", false, {{"zh.a", "shared=中文\n"}, {"zh.b", "zh.only=僅中文"}})),
            Matching(Set("en", true, {{"en.a", "shared=English\nen.only=English only"}})),
            Matching(Set("ja", false, {{"ja.a", "shared=日本語\nja.only=x"}}))});
    EXPECT_EQ(Text("shared"), "中文");
    EXPECT_EQ(Text("zh.only"), "僅中文");
    EXPECT_EQ(Text("en.only"), "English only") << "a rollback fills what the game's language lacks";
    EXPECT_FALSE(MultiLanguageService::HasKey("ja.only")) << "a language that is no rollback is not read";
}

// Of the four sets, the iOS one and the en rollback for the other channel are skipped. The ko
// rollback fits this build, and its "shared" survives because zh.a, read after it, has no such
// key.
TEST_F(LocaleInitializerTest, OnlySetsAndRollbacksThatMatchThisBuildAreRead) {
    const ConditionalComponent::Condition iosOnly{Channel::Any, Platform::iOS};
    const ConditionalComponent::Condition otherChannel{Channel::Tendro, Platform::Any};
    auto* initializer = Create(
        {{iosOnly, Set("zh-Hant", false, {{"zh.ios", "shared=iOS 中文\nios=1"}})},
         Matching(Set("en", true, {{"en.a", "en=1"}}, otherChannel)),
         Matching(Set("ko", true, {{"ko.a", "ko=1\nshared=한국어"}}, {Channel::Dravoni, Platform::Android})),
         Matching(Set("zh-Hant", false, {{"zh.a", "zh=1"}}))});
    EXPECT_FALSE(MultiLanguageService::HasKey("ios")) << "a set for another platform";
    EXPECT_FALSE(MultiLanguageService::HasKey("en")) << "a rollback only for another channel";
    EXPECT_EQ(Text("shared"), "한국어");
    EXPECT_EQ(Text("zh"), "1");
    ASSERT_NE(initializer->CurrentLangFile(), nullptr);
    // Two sets have the id zh-Hant, so the first file's key is what tells which of them was
    // chosen.
    EXPECT_EQ(initializer->CurrentLangFile()->files[0].key, "zh.a");
}

// The two sets are not merged: the earlier one is not read at all, so its own key "first" is
// missing from the table.
TEST_F(LocaleInitializerTest, ALaterSetOfTheGamesLanguageReplacesAnEarlierOne) {
    auto* initializer = Create({Matching(Set("zh-Hant", false, {{"first", "which=first\nfirst=1"}})),
                                Matching(Set("zh-Hant", false, {{"second", "which=second"}}))});
    EXPECT_EQ(Text("which"), "second");
    EXPECT_FALSE(MultiLanguageService::HasKey("first"));
    EXPECT_EQ(initializer->CurrentLangFile()->files[0].key, "second");
}

// The current file is null when no set has the game's language, so code using it must check before
// reaching for its files.
TEST_F(LocaleInitializerTest, WithoutASetOfTheGamesLanguageOnlyRollbacksLoad) {
    auto* initializer = Create({Matching(Set("en", true, {{"en", "a=A"}}))});
    EXPECT_EQ(initializer->CurrentLangFile(), nullptr);
    EXPECT_EQ(Text("a"), "A");
}

TEST_F(LocaleInitializerTest, TheObjectOutlivesScenesUntilTheMainMenu) {
    CreateUsual();
    runner_.GetApp().Scenes().LoadScene("GameStart");
    // LoadScene only asks for the change; the steps give it time to take place before the object
    // is checked.
    runner_.Steps(3);
    EXPECT_TRUE(ObjectAlive());
    runner_.GetApp().Scenes().LoadScene("MainMenu");
    runner_.Steps(3);
    EXPECT_FALSE(ObjectAlive());
    EXPECT_EQ(Text("shared"), "中文") << "the table outlives the initializer";
}

TEST_F(LocaleInitializerTest, AReloadReplacesTheBuiltInTextsInRollbackOrder) {
    auto* initializer = CreateUsual();
    // The replacement's key is "local." followed by the built-in key, so en.system is replaced by
    // local.en.system.
    service_->SetText("local.en.system", "shared=English 2\nonly.en=English 2\nen.new=new");
    service_->SetText("local.zh-Hant.system", "shared=中文 2");  // "kept" is gone from the new file
    // The last line has no line feed; the next file's first entry must stay its own.
    service_->SetText("local.zh-Hant.game", "game=遊戲 2\nlast=最後");
    initializer->UpdateLocaleFile();
    EXPECT_TRUE(initializer->Loading());
    // The object removes itself when the reload is done, with no scene change needed. The limit of
    // 60 ends the wait if that never happens.
    ASSERT_TRUE(runner_.RunUntil([&] { return !ObjectAlive(); }, 60));

    EXPECT_EQ(Text("shared"), "中文 2");
    EXPECT_EQ(Text("only.en"), "English 2");
    EXPECT_EQ(Text("en.new"), "new");
    EXPECT_EQ(Text("game"), "遊戲 2");
    EXPECT_EQ(Text("last"), "最後");
    EXPECT_EQ(Text("kept"), "內建") << "a key the new files lack keeps its earlier text";

    std::vector<std::string> order;
    for (const auto& started : service_->StartedOperations())
        order.push_back(started.key);
    EXPECT_EQ(order,
              (std::vector<std::string>{"local.en.system", "local.zh-Hant.system", "local.zh-Hant.game"}))
        << "one file at a time, rollbacks first";
    // A file's text is copied into the table, so the asset must not stay held after it has been
    // read.
    for (const auto& key : order)
        EXPECT_FALSE(AssetStore::IsLive(key)) << key << " is released";
}

// Each file falls back by itself. The new English file loads, then the two built-in Chinese files
// are read in place of the failed and the unlisted one, so "shared" goes to English 2 and back to
// Chinese.
TEST_F(LocaleInitializerTest, AReplacementThatDoesNotLoadFallsBackToTheBuiltInFile) {
    auto* initializer = CreateUsual();
    service_->SetText("local.en.system", "shared=English 2");
    service_->SetFailure("local.zh-Hant.system", "corrupt download");
    // local.zh-Hant.game is not listed at all.
    MultiLanguageService::LoadText("kept=changed meanwhile");
    initializer->UpdateLocaleFile();
    ASSERT_TRUE(runner_.RunUntil([&] { return !ObjectAlive(); }, 60));
    EXPECT_EQ(Text("shared"), "中文") << "the built-in current file still wins over the rollback";
    // "kept" was overwritten just before the reload, so the old text can only come from reading
    // the built-in file again.
    EXPECT_EQ(Text("kept"), "內建") << "the built-in text is read again";
    EXPECT_EQ(Text("game"), "遊戲");
}

TEST_F(LocaleInitializerTest, AReplacementHeldAsAnotherTypeFallsBackInsteadOfThrowing) {
    auto* initializer = CreateUsual();
    service_->SetData("local.zh-Hant.game", "{}");
    // This handle keeps the key held as a DataAsset during the whole reload, which asks for the
    // same key as text. It is released only after the checks.
    auto data = AssetStore::Get<engine::content::DataAsset>("local.zh-Hant.game");
    initializer->UpdateLocaleFile();
    ASSERT_TRUE(runner_.RunUntil([&] { return !ObjectAlive(); }, 60));
    EXPECT_EQ(Text("game"), "遊戲");
    data->Release();
}

TEST_F(LocaleInitializerTest, AReloadStillRunningKeepsTheObjectPastTheMainMenu) {
    auto* initializer = CreateUsual();
    // With loads on hold the reload cannot finish, so the MainMenu scene arrives while it is still
    // running. That scene would otherwise destroy the object.
    service_->SetHold(Kind::Load, true);
    service_->SetText("local.en.system", "shared=English 2");
    service_->SetText("local.zh-Hant.system", "shared=中文 3");
    service_->SetText("local.zh-Hant.game", "game=遊戲 3");
    initializer->UpdateLocaleFile();
    runner_.GetApp().Scenes().LoadScene("MainMenu");
    runner_.Steps(5);
    EXPECT_TRUE(ObjectAlive());
    EXPECT_EQ(Text("shared"), "中文") << "nothing changes before the whole buffer is read";

    service_->SetHold(Kind::Load, false);
    // One turn for each of the three replacement files, with steps between so that the next load
    // can start. The loop ends early once the object is gone.
    for (int i = 0; i < 3 && ObjectAlive(); ++i) {
        service_->Finish(Kind::Load);
        runner_.Steps(2);
    }
    ASSERT_TRUE(runner_.RunUntil([&] { return !ObjectAlive(); }, 60));
    EXPECT_EQ(Text("shared"), "中文 3");
    EXPECT_EQ(Text("game"), "遊戲 3");
}

TEST_F(LocaleInitializerTest, ADownloadedFileOfGarbageLoadsWhatItCanAndNeverStopsTheReload) {
    auto* initializer = CreateUsual();
    // The length 6 is needed because the literal contains a zero byte; without it the string would
    // end after two bytes.
    service_->SetText("local.en.system", std::string("\xFF\xFE\x00=\x01\n", 6) + "a={AF:x}{x?{{{;}}}}\n");
    service_->SetText("local.zh-Hant.system", "b={AF:n}{n > 1 ? s\n={AF:\n\\\\\\");
    // The braces nest far too deep, so "deep" becomes an empty text, while the line after it must
    // still load.
    service_->SetText("local.zh-Hant.game", "deep={AF:}" + std::string(60000, '{') + "\nafter=ok");
    initializer->UpdateLocaleFile();
    ASSERT_TRUE(runner_.RunUntil([&] { return !ObjectAlive(); }, 60));
    // None of the three garbage files has a "shared" entry, so the built-in text stays.
    EXPECT_EQ(Text("shared"), "中文");
    EXPECT_TRUE(MultiLanguageService::HasKey("b"));
    EXPECT_EQ(Text("deep"), "") << "too deep to read";
    EXPECT_EQ(Text("after"), "ok");
}

}  // namespace
