/*
 * Checks that the built-in locale files, the content pack and the keys named in the game's sources
 * agree, and that a downloaded catalogue can change the texts. A test opens a session on a pack
 * folder, creates the initializer, which puts the built-in files into MultiLanguageService, then
 * reloads and steps the session until the initializer's object is gone. The texts live in the
 * static MultiLanguageService, so they outlast both the initializer and the session. The fixture
 * holds the cache folder and the preferences, so a second session in the same test meets what the
 * first one left.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "engine/content/Manifest.h"
#include "engine/core/GameObject.h"
#include "engine/store/MemoryPreferenceStore.h"
#include "game/content/AssetStore.h"
#include "game/frame/SaveManagement.h"
#include "game/localisation/BuiltInLocaleFiles.h"
#include "game/localisation/MultiLanguageService.h"
#include "game/localisation/MultiLanguageServiceInitializer.h"
#include "standin/ContentHost.h"
#include "standin/Server.h"
#include "tests/support/ContentTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using content_test::ContentSession;
using engine::content::ContentType;
using Initializer = MultiLanguageServiceInitializer;

// Keys that the start-up, the windows and the title look up, whether or not their screens exist yet.
const char* const kStartupKeys[] = {
    "system.error",
    "system.loading",
    "system.networkError",
    "system.networkErrorRetry",
    "system.regionNotAvailable",
    "system.serverMaintenanceTitle",
    "system.checkForUpdatesFailed",
    "system.updateFailedTitle",
    "system.updateFailedText",
    "system.quitGameTitle",
    "system.quitGameText",
    "resource.confirmDownloadTitle",
    "resource.confirmDownloadText",
    "resource.downloading",
    "resource.downloadFailedTitle",
    "resource.downloadFailedNetwork",
    "gameStart.title",
    "account.loginFailed",
    "account.loggedInUsernameText",
    "purchase.spendMoneyTitle",
    "levelLoading.illustratorPrompt",
};

// Every locale key that the game's code passes as a literal to a lookup.
std::set<std::string> KeysLookedUpByCode() {
    // Two steps up from the test data folder and then into "game": root/tests/data would give
    // root/game. A trailing slash in the macro would use up one of the two steps.
    const fs::path game = fs::path(QUORVEL_TEST_DATA).parent_path().parent_path() / "game";
    // Group 1 is the literal right after the opening bracket, so GetText("system.error") yields
    // system.error. The \s* also spans a line break, which finds a literal wrapped onto the next
    // line. A key held in a variable or put together at run time is not matched.
    const std::regex lookup(
        R"((?:GetLocaleText|FormatLocaleText|GetText|LocalizedPopupWindow|LocalizedPopupInputWindow)\(\s*"([^"]+)\")");
    std::set<std::string> keys;
    for (const auto& item : fs::recursive_directory_iterator(game)) {
        const auto extension = item.path().extension();
        if (extension != ".cpp" && extension != ".h")
            continue;
        const std::string source = test_support::ReadFile(item.path());
        // The iterator keeps positions inside source, so the text has to be a named string that
        // outlives the loop and not a temporary.
        for (std::sregex_iterator it(source.begin(), source.end(), lookup), end; it != end; ++it)
            keys.insert((*it)[1].str());
    }
    return keys;
}

// Sessions are locals of the tests and end before these members do, so the cache folder is still
// there while a session closes.
class DemoLocaleRoadTest : public testing::Test {
protected:
    // Opens a session on the given pack. An empty remote leaves it with no content host; a test
    // that wants an update passes the address of its own server.
    std::unique_ptr<ContentSession> Start(const fs::path& pack, std::string remote = {}) {
        auto session = std::make_unique<ContentSession>(
            engine::content::ContentServiceOptions{pack, dir / "cache", std::move(remote), 20, 4});
        SaveManagement::Configure(preferences, "LocaleTestKey-0123456789ABCDEF!!", "LocaleTestIv-012");
        return session;
    }

    // The first scene's initializer with the program's built-in files.
    Initializer* CreateInitializer() {
        // The files are assigned after AddComponent, while the scope is still open. Callers read
        // the built-in texts as soon as this function returns, with no step in between, so the
        // assignment has to stay inside the scope.
        engine::ConstructionScope scope;
        object = engine::GameObject::Create("MultiLanguage");
        auto* initializer = object->AddComponent<Initializer>();
        initializer->languageFiles = BuiltInLanguageFiles();
        return initializer;
    }

    // The initializer destroys its own object when the reload is done, which empties the object
    // reference and ends the wait. The initializer pointer must not be used after a successful
    // return. The result is false if the object is still there when the session stops stepping.
    bool Reload(ContentSession& session, Initializer* initializer) {
        initializer->UpdateLocaleFile();
        return session.StepUntil([&] { return !object; });
    }

    test_support::TempDir dir;
    engine::MemoryPreferenceStore preferences;
    engine::Ref<engine::GameObject> object;
};

// Compares the pack with the built-in list file by file: the manifest key, the type, the label and
// the content. A locale text edited on one side only fails here.
TEST_F(DemoLocaleRoadTest, ThePacksLocaleFilesReplaceTheBuiltInOnesUnderTheirKeysAndLabels) {
    const fs::path pack = QUORVEL_CONTENT_DIR;
    std::string error;
    const auto manifest = engine::content::Manifest::Load(pack / "manifest.json", error);
    ASSERT_TRUE(manifest) << error;
    // With an empty list the loop below would check nothing and still pass.
    ASSERT_FALSE(BuiltInLocaleFiles().empty());
    bool hasGamesLanguage = false;
    for (const auto& file : BuiltInLocaleFiles()) {
        SCOPED_TRACE(file.key);
        // The pack's key is the built-in key behind "local.", so zh-Hant.system is looked up as
        // local.zh-Hant.system.
        const auto* entry = manifest->Find("local." + file.key);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->type, ContentType::Text);
        const bool gamesLanguage = file.key.starts_with("zh-Hant.");
        hasGamesLanguage = hasGamesLanguage || gamesLanguage;
        // Files of the game's language carry the label with the language suffix, the others the
        // plain one.
        EXPECT_TRUE(entry->HasLabel(gamesLanguage ? "predownload_zh-Hant" : "predownload"));
        EXPECT_EQ(test_support::ReadFile(pack / entry->file), file.text);
    }
    EXPECT_TRUE(hasGamesLanguage);
}

// Runs the real pack through a whole reload, then looks up the keys found in the sources together
// with the start-up keys.
TEST_F(DemoLocaleRoadTest, TheBuiltPackLoadsThroughTheAssetStoreAndEveryKeyOfTheCodeResolves) {
    auto session = Start(QUORVEL_CONTENT_DIR);
    auto* initializer = CreateInitializer();
    ASSERT_NE(initializer->CurrentLangFile(), nullptr);
    // Taken before the reload. Loading adds or replaces entries and removes none, so an equal
    // count afterwards means that the pack brought no key the built-in files lack.
    const std::size_t builtIn = MultiLanguageService::Count();
    ASSERT_TRUE(Reload(*session, initializer));
    EXPECT_EQ(MultiLanguageService::Count(), builtIn) << "the pack's files are the built-in ones";
    for (const auto& file : BuiltInLocaleFiles())
        EXPECT_FALSE(AssetStore::IsLive("local." + file.key)) << "released after reading";

    std::set<std::string> keys = KeysLookedUpByCode();
    // The set drops keys that are both in the list and found in the sources, so each is checked
    // once.
    keys.insert(std::begin(kStartupKeys), std::end(kStartupKeys));
    for (const auto& key : keys) {
        SCOPED_TRACE(key);
        const auto* entry = MultiLanguageService::Find(key);
        ASSERT_NE(entry, nullptr);
        // An entry holds either a getter or a text. A key whose text is {NOTEXT} is present but
        // would fail here.
        EXPECT_TRUE(entry->getter || !entry->text.value_or("").empty()) << "a text or a template";
    }

    EXPECT_EQ(MultiLanguageService::GetLocaleText("system.error"), "錯誤");
    EXPECT_EQ(MultiLanguageService::FormatLocaleText("resource.confirmDownloadText", {2.12f}),
              "需要下載 2.12 MB 的遊戲資源，\n建議在 Wi-Fi 環境下進行。是否開始下載？");
    EXPECT_EQ(MultiLanguageService::FormatLocaleText("account.loggedInUsernameText", {"小明"}),
              "歡迎回來，小明");
    // The arguments go in as name, then amount, while the sentence shows the amount first: the
    // text picks them by itself and not by their order in the call.
    EXPECT_EQ(MultiLanguageService::FormatLocaleText("purchase.spendMoneyText", {"Dot", 30}),
              "確定要消耗 30 Dot 嗎？");
    EXPECT_EQ(MultiLanguageService::FormatLocaleText("collections.shop.refreshTimeHour", {3, 5}),
              "3 小時 5 分後更新");
}

// Follows one key, gameStart.title, through three states: built-in text, downloaded text, and
// built-in text again at the next start.
TEST_F(DemoLocaleRoadTest, ANewerCatalogueChangesTheTextsUntilTheNextStartReadsTheBuiltInFilesAgain) {
    // Gives an empty string if the key is not in the built-in list; the assertion below then stops
    // the test before a pack is written from it.
    const std::string builtInSystem = [] {
        for (const auto& file : BuiltInLocaleFiles())
            if (file.key == "zh-Hant.system")
                return file.text;
        return std::string();
    }();
    ASSERT_FALSE(builtInSystem.empty());
    // The first pack repeats the built-in text, so any different text seen later can only come
    // from the second pack.
    content_test::WritePack(dir / "v1", "1",
                            {{"local.zh-Hant.system",
                              ContentType::Text,
                              "locale/zh-Hant.system.txt",
                              builtInSystem,
                              {"predownload_zh-Hant"}}});
    // The new file renames the title's text and no longer has the quit texts.
    content_test::WritePack(dir / "v2", "2",
                            {{"local.zh-Hant.system",
                              ContentType::Text,
                              "locale/zh-Hant.system.txt",
                              "gameStart.title=點擊開始\r\nsystem.new={AF:n}新的{n}",
                              {"predownload_zh-Hant"}}});
    standin::Server server;
    ASSERT_TRUE(server.Start());
    standin::ContentHost host(server, dir / "v2");

    auto session = Start(dir / "v1", host.BaseUrl());
    // The catalogue has to be updated before the reload, since the reload reads the files that the
    // current catalogue names.
    auto update = session->Service().UpdateCatalogues({"local"});
    ASSERT_TRUE(session->Finish(update));
    ASSERT_EQ(update->Status(), engine::content::OperationStatus::Succeeded) << update->Error();
    auto* initializer = CreateInitializer();
    // The newer catalogue is already in place here, yet the text is still the built-in one: only
    // the reload brings in the new file.
    EXPECT_EQ(MultiLanguageService::GetLocaleText("gameStart.title"), "輕觸畫面開始遊戲");
    ASSERT_TRUE(Reload(*session, initializer));
    EXPECT_EQ(MultiLanguageService::GetLocaleText("gameStart.title"), "點擊開始");
    // The new file's last line is a template and has no line feed after it; it still has to
    // compile and take its argument.
    EXPECT_EQ(MultiLanguageService::FormatLocaleText("system.new", {1}), "新的1");
    EXPECT_EQ(MultiLanguageService::GetLocaleText("system.quitGameTitle"), "離開遊戲") << "kept from before";
    EXPECT_EQ(MultiLanguageService::GetLocaleText("system.error"), "Error")
        << "a key that the game's new file dropped falls to the rollback language, read again first";
    EXPECT_EQ(MultiLanguageService::GetLocaleText("account.loginFailed"), "登入失敗")
        << "the other built-in file is not in the catalogue and stands in for itself";

    // The next start without a reload: the built-in files are read again over the downloaded texts.
    session.reset();
    // Same pack folder, host and cache as before. The first session is closed beforehand, so the
    // two do not hold the cache at the same time.
    auto next = Start(dir / "v1", host.BaseUrl());
    CreateInitializer();
    // The static table still held the downloaded title until now, so this shows that the built-in
    // load overwrites it.
    EXPECT_EQ(MultiLanguageService::GetLocaleText("gameStart.title"), "輕觸畫面開始遊戲");
}

}  // namespace
