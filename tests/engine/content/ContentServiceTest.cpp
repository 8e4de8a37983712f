/*
 * Runs the content service against packs on disk and checks what a load by key delivers or
 * reports. A load is only a request at first: its status stays None until the session's runner
 * steps, so tests start loads, step, and then read status, result and error. A key is looked up in
 * the manifest, which gives the type and file, and the file's size and hash are checked before its
 * content is used. Most tests share a fixture that writes a small pack; the last one goes through
 * the pack made by the build.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/ImageCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/Sprite.h"
#include "tests/support/ContentTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using content_test::ContentSession;
using content_test::PackFile;
using engine::content::ContentType;
using engine::content::OperationStatus;

std::string SmallPng() {
    engine::Image image(3, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            auto* p = image.Pixel(x, y);
            // Colour depends on both x and y, so a picture with swapped axes or flipped rows
            // cannot pass for the right one.
            p[0] = static_cast<std::uint8_t>(x * 80);
            p[1] = static_cast<std::uint8_t>(y * 200);
            p[2] = 7;
            p[3] = 255;
        }
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(engine::content::EncodePng(image, bytes, error)) << error;
    return std::string(bytes.begin(), bytes.end());
}

// A built-in pack and an empty cache; no content host.
class ContentServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::TemplateRegistry::Register("ContentServiceTest.Card", [](engine::GameObject* parent) {
            return engine::GameObject::Create("card", parent);
        });
        engine::SceneRegistry::Register("ContentServiceTest.Event",
                                        [](engine::Scene&) { engine::GameObject::Create("event root"); });
        // The two names registered above are the ones that the template and scene files contain.
        // NoSuchTemplate and the picture that is no PNG are there to fail when loaded.
        content_test::WritePack(
            dir / "pack", "1",
            {
                {"chart.a", ContentType::Text, "charts/a.json", "chart text for song a", {"predownload"}},
                {"list.events", ContentType::Data, "data/events.json", "[1, 2]"},
                {"illustration.a", ContentType::Sprite, "art/a.png", SmallPng(), {"predownload"}},
                {"illustration.broken", ContentType::Sprite, "art/broken.png", "not a png"},
                {"qorcard.plain", ContentType::Template, "templates/plain.txt",
                 "  ContentServiceTest.Card\n"},
                {"qorcard.gone", ContentType::Template, "templates/gone.txt", "NoSuchTemplate"},
                {"event.a.main", ContentType::Scene, "scenes/a.txt", "ContentServiceTest.Event"},
                {"music/a.ogg", ContentType::SoundBank, "music/a.ogg", "OggS bank bytes"},
                {"video.intro", ContentType::Video, "video/intro.bin", "video bytes"},
            });
        // Both files are written after the pack, so its manifest does not know them. They really
        // exist, which means that a load of either path could only be refused by the key lookup,
        // not by a missing file.
        dir.Write("x", "outside the pack");
        dir.Write("pack/charts/extra.json", "a file no manifest lists");
        session = std::make_unique<ContentSession>(
            engine::content::ContentServiceOptions{dir / "pack", dir / "cache", "", 5, 4});
    }

    engine::content::ContentService& Service() { return session->Service(); }

    // Declared before the session so that it is destroyed after it; the session must be gone
    // before its pack and cache folders are.
    test_support::TempDir dir;
    std::unique_ptr<ContentSession> session;
};

TEST_F(ContentServiceTest, EachTypeLoadsFromTheBuiltInPackInALaterFrame) {
    auto text = Service().LoadText("chart.a");
    auto data = Service().LoadData("list.events");
    auto sprite = Service().LoadSprite("illustration.a");
    auto card = Service().LoadTemplate("qorcard.plain");
    auto bank = Service().LoadSoundBank("music/a.ogg");
    auto video = Service().LoadVideo("video.intro");
    EXPECT_EQ(text->Status(), OperationStatus::None);
    EXPECT_FALSE(text->IsDone());

    // One step finishes all six loads, whatever their type.
    session->Runner().Step();
    ASSERT_EQ(text->Status(), OperationStatus::Succeeded) << text->Error();
    EXPECT_EQ(text->Result()->text, "chart text for song a");
    EXPECT_EQ(data->Result()->json, "[1, 2]");
    ASSERT_EQ(sprite->Status(), OperationStatus::Succeeded) << sprite->Error();
    const auto& texture = sprite->Result()->GetTexture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), 3);
    EXPECT_EQ(texture->Height(), 2);
    // Pixel (2, 1) holds 2 * 80 = 160 and 1 * 200 = 200. With the rows flipped, the second value
    // would be 0.
    EXPECT_EQ(texture->Pixels().Pixel(2, 1)[0], 160);
    EXPECT_EQ(texture->Pixels().Pixel(2, 1)[1], 200);
    ASSERT_EQ(card->Status(), OperationStatus::Succeeded) << card->Error();
    // The file has two spaces before the name and a newline after it, so the loader has to trim
    // the text before it looks up the factory.
    EXPECT_EQ(card->Result()->factoryName, "ContentServiceTest.Card");
    auto* instance = card->Result()->Instantiate();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(std::string(bank->Result()->bytes.begin(), bank->Result()->bytes.end()), "OggS bank bytes");
    ASSERT_EQ(video->Status(), OperationStatus::Succeeded);
    // A video load hands out the path of the file in the pack, not its bytes as a sound bank does.
    EXPECT_EQ(video->Result()->path, dir / "pack" / "video/intro.bin");
    EXPECT_FLOAT_EQ(text->PercentComplete(), 1.0f);
}

TEST_F(ContentServiceTest, KeysOutsideTheManifestNeverLoad) {
    // Keys must match exactly and are not paths: charts/a.json is the file behind chart.a but not
    // its key, and a change of case or a trailing space also misses.
    const std::vector<std::string> keys = {"../x",          "../../x", "/etc/passwd", "", "charts/extra.json",
                                           "charts/a.json", "CHART.A", "chart.a "};
    std::vector<std::shared_ptr<engine::content::ContentLoad<engine::content::TextAsset>>> loads;
    for (const auto& key : keys)
        loads.push_back(Service().LoadText(key));
    session->Runner().Step();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i]);
        EXPECT_EQ(loads[i]->Status(), OperationStatus::Failed);
        EXPECT_EQ(loads[i]->Result(), nullptr);
        EXPECT_EQ(loads[i]->Error(), "no content under key \"" + keys[i] + "\"");
    }
    EXPECT_FALSE(Service().HasKey("../x"));
}

TEST_F(ContentServiceTest, AKeyLoadedAsAnotherTypeOrNamingNothingRegisteredFails) {
    auto asSprite = Service().LoadSprite("chart.a");
    auto gone = Service().LoadTemplate("qorcard.gone");
    auto notPng = Service().LoadSprite("illustration.broken");
    session->Runner().Step();
    // The type comes from the manifest entry, so the mismatch is reported by its name and the text
    // is never tried as a picture.
    EXPECT_EQ(asSprite->Error(), "content \"chart.a\" is text, not sprite");
    EXPECT_EQ(gone->Status(), OperationStatus::Failed);
    // An unregistered name already fails the load, so callers learn of it before they try to
    // instantiate anything.
    EXPECT_EQ(gone->Error(), "content \"qorcard.gone\" names the unregistered template \"NoSuchTemplate\"");
    EXPECT_EQ(notPng->Status(), OperationStatus::Failed);
    EXPECT_TRUE(notPng->Error().starts_with("content \"illustration.broken\" is not a picture: "))
        << notPng->Error();
}

TEST_F(ContentServiceTest, ADamagedPackFileFailsItsLoadAndStaysWhereItIs) {
    const auto file = dir / "pack" / "charts/a.json";
    // Song b has the same length as song a, so only the hash can tell them apart, while [1, 2, 3]
    // already differs in size. Both files change after the session has opened, which shows that
    // the check happens at each load.
    dir.Write("pack/charts/a.json", "chart text for song b");
    dir.Write("pack/data/events.json", "[1, 2, 3]");
    auto sameSize = Service().LoadText("chart.a");
    auto longer = Service().LoadData("list.events");
    session->Runner().Step();
    EXPECT_EQ(sameSize->Status(), OperationStatus::Failed);
    EXPECT_EQ(sameSize->Error(), "content \"chart.a\" does not match its size and hash");
    EXPECT_EQ(longer->Status(), OperationStatus::Failed);
    // The damaged file belongs to the built-in pack, so a failed check must not delete it.
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(ContentServiceTest, AHandWrittenManifestIsCheckedAgainstItsHash) {
    // Digest of "abc" from `printf abc | openssl dgst -sha256`.
    const std::string manifest = R"({"version": "k", "entries": [
        {"key": "good", "type": "text", "file": "good.txt", "size": 3,
         "sha256": "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
        {"key": "bad", "type": "text", "file": "bad.txt", "size": 3,
         "sha256": "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"}]})";
    // Ends the fixture's session first, so that two sessions never exist side by side.
    session.reset();
    dir.Write("known/manifest.json", manifest);
    dir.Write("known/good.txt", "abc");
    // Also three bytes, so the size matches and only the hash can refuse it. The good entry
    // carries the same digest in capitals, which shows that letter case is ignored in the
    // comparison.
    dir.Write("known/bad.txt", "abd");
    ContentSession known({dir / "known", dir / "known-cache", "", 5, 4});
    auto good = known.Service().LoadText("good");
    auto bad = known.Service().LoadText("bad");
    known.Runner().Step();
    EXPECT_EQ(good->Status(), OperationStatus::Succeeded);
    EXPECT_EQ(bad->Status(), OperationStatus::Failed);
}

TEST_F(ContentServiceTest, ReleasingALoadFreesItsAssetAndStopsARunningOne) {
    auto done = Service().LoadText("chart.a");
    auto running = Service().LoadText("chart.a");
    int callbacks = 0;
    running->OnCompleted([&] { ++callbacks; });
    // Released before any step, so this load never finishes: its status stays None and its
    // callback is not called. The other load of the same key completes all the same.
    running->Release();
    session->Runner().Step();
    ASSERT_TRUE(done->Result());
    done->Release();
    EXPECT_EQ(done->Result(), nullptr);
    // Release takes away the asset but not the outcome, so a null result can go together with
    // Succeeded.
    EXPECT_EQ(done->Status(), OperationStatus::Succeeded);
    EXPECT_EQ(running->Status(), OperationStatus::None);
    EXPECT_EQ(callbacks, 0);
}

TEST_F(ContentServiceTest, ASceneKeyLoadsItsRegisteredSceneInAddition) {
    // Remembered to show that an additive load brings the new scene in without making it the
    // active one.
    auto active = engine::App::Current().Scenes().ActiveScene().Name();
    auto scene = Service().LoadScene("event.a.main", engine::LoadSceneMode::Additive);
    ASSERT_TRUE(session->Finish(scene));
    ASSERT_EQ(scene->Status(), OperationStatus::Succeeded) << scene->Error();
    EXPECT_EQ(scene->Result()->sceneName, "ContentServiceTest.Event");
    EXPECT_NE(engine::App::Current().Scenes().GetSceneByName("ContentServiceTest.Event"), nullptr);
    EXPECT_EQ(engine::App::Current().Scenes().ActiveScene().Name(), active);
    auto notScene = Service().LoadScene("chart.a", engine::LoadSceneMode::Single);
    // Finish returning true means only that the load has ended; whether it worked is read from the
    // status.
    ASSERT_TRUE(session->Finish(notScene));
    EXPECT_EQ(notScene->Status(), OperationStatus::Failed);
}

TEST_F(ContentServiceTest, BuiltInContentNeedsNoDownloadAndLabelsListTheirKeys) {
    EXPECT_EQ(Service().KeysWithLabel("predownload"),
              (std::vector<std::string>{"chart.a", "illustration.a"}));
    auto size = Service().GetDownloadSize("predownload");
    // A label that no entry carries is not an error: its download size succeeds with 0.
    auto unknown = Service().GetDownloadSize("nothing");
    auto download = Service().DownloadDependencies("predownload");
    auto check = Service().CheckForCatalogueUpdates();
    session->Runner().Step();
    EXPECT_EQ(size->Status(), OperationStatus::Succeeded);
    EXPECT_EQ(size->Result(), 0u);
    EXPECT_EQ(unknown->Status(), OperationStatus::Succeeded);
    EXPECT_EQ(unknown->Result(), 0u);
    EXPECT_EQ(download->Status(), OperationStatus::Succeeded);
    // Looking for updates is the one operation here that needs a content host, so it fails while
    // the download of built-in content succeeds.
    EXPECT_EQ(check->Status(), OperationStatus::Failed);
    EXPECT_EQ(check->Error(), "no content host is set");
    EXPECT_EQ(Service().CatalogueVersion(), "1");
}

// The pack the build writes: every entry loads as its type, checked against the manifest.
TEST(DemoPackTest, EveryEntryOfTheBuiltPackLoads) {
    // Declared before the session, so the cache folder outlives it.
    test_support::TempDir cache;
    ContentSession session({QUORVEL_CONTENT_DIR, cache.Path(), "", 5, 4});
    std::string error;
    // Reads the same manifest apart from the service, to have an independent list of keys and a
    // version to compare with.
    auto manifest =
        engine::content::Manifest::Load(std::filesystem::path(QUORVEL_CONTENT_DIR) / "manifest.json", error);
    ASSERT_TRUE(manifest) << error;
    EXPECT_EQ(session.Service().CatalogueVersion(), manifest->Version());
    // Holds the common base type, since loads of different assets share their status and error but
    // not the type of their result.
    std::vector<std::shared_ptr<engine::content::ContentOperation>> loads;
    for (const auto& entry : manifest->Entries()) {
        switch (entry.type) {
            case ContentType::Sprite:
                loads.push_back(session.Service().LoadSprite(entry.key));
                break;
            case ContentType::SoundBank:
                loads.push_back(session.Service().LoadSoundBank(entry.key));
                break;
            case ContentType::Data:
                loads.push_back(session.Service().LoadData(entry.key));
                break;
            case ContentType::Text:
                loads.push_back(session.Service().LoadText(entry.key));
                break;
            // Entries of other types start no load here.
            default:
                break;
        }
    }
    // Without this, a manifest that yields no loads would pass the loop below unnoticed.
    EXPECT_FALSE(loads.empty());
    session.Runner().Step();
    for (const auto& load : loads)
        EXPECT_EQ(load->Status(), OperationStatus::Succeeded) << load->Error();
    auto size = session.Service().GetDownloadSize("predownload");
    // The size request is an operation like the loads and gets its result in a step of its own.
    session.Runner().Step();
    EXPECT_EQ(size->Result(), 0u);
}

}  // namespace
