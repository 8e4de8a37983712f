/*
 * Tests reading, lookup, validation, writing and byte checking of content manifests. Doc and Entry
 * paste JSON text together from fragments, so a test can spoil one part of a document that is
 * otherwise valid. Bad documents sit in a table that runs through a single parameterized test,
 * which looks for part of the error text. The writing test goes the other way: it builds a
 * manifest in memory, saves it, loads it and compares both. Parse, Add, Save and Load report
 * trouble through a caller's error string, which the assertions print on failure.
 */
#include "engine/content/Manifest.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace engine::content {
namespace {

// sha256 of "abc" and of the empty text, from `printf abc | sha256sum` and `printf '' | sha256sum`.
constexpr const char* kAbcSha = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
constexpr const char* kEmptySha = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

// Both arguments are pasted in as raw JSON. The default version therefore carries its own quotes,
// and passing 3 gives a number where a string is required. Entries get no separators added, so
// callers join them with commas and can also pass something that is not an entry.
std::string Doc(const std::string& entries, const std::string& version = R"("7")") {
    return R"({"version": )" + version + R"(, "entries": [)" + entries + "]}";
}

// Key, type, file and sha go between quotes without escaping, so a backslash must already be
// escaped for JSON. The extra text is raw members without a trailing comma, and passing it
// replaces the default labels and size together. The defaults agree with each other: kAbcSha is
// the hash of "abc", which is 3 bytes long.
std::string Entry(const std::string& key, const std::string& type, const std::string& file,
                  const std::string& extra = R"("labels": ["predownload"], "size": 3)",
                  const std::string& sha = kAbcSha) {
    return R"({"key": ")" + key + R"(", "type": ")" + type + R"(", "file": ")" + file + R"(", "sha256": ")" +
           sha + R"(", )" + extra + "}";
}

TEST(Manifest, ReadsEveryFieldAndLooksUpByKeyAndLabel) {
    // The second entry has an unknown member "x", which must not stop the parse, plus an empty
    // label list and a size of 0. The third gives its hash in upper case and carries two labels.
    const std::string json = Doc(Entry("illustration.demo.a", "sprite", "illustrations/a.png") + "," +
                                 Entry("music/demo.a.ogg", "soundbank", "music/a.ogg",
                                       R"("labels": [], "size": 0, "x": 1)", kEmptySha) +
                                 "," +
                                 Entry("local.zh", "text", "locale/zh.txt",
                                       R"("labels": ["predownload_zh-Hant", "predownload"], "size": 3)",
                                       "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"));
    std::string error;
    auto manifest = Manifest::Parse(json, error);
    ASSERT_TRUE(manifest) << error;
    EXPECT_EQ(manifest->Version(), "7");
    ASSERT_EQ(manifest->Entries().size(), 3u);

    const ManifestEntry* sprite = manifest->Find("illustration.demo.a");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->type, ContentType::Sprite);
    EXPECT_EQ(sprite->file, "illustrations/a.png");
    EXPECT_EQ(sprite->size, 3u);
    EXPECT_EQ(sprite->sha256, kAbcSha);
    EXPECT_EQ(manifest->Find("music/demo.a.ogg")->type, ContentType::SoundBank);
    EXPECT_EQ(manifest->Find("local.zh")->sha256, kAbcSha) << "upper-case hex is read as lower case";
    // A key matches only as a whole: this one is the start of "illustration.demo.a" and still
    // finds nothing. An empty key gives null too.
    EXPECT_EQ(manifest->Find("illustration.demo"), nullptr);
    EXPECT_EQ(manifest->Find(""), nullptr);

    // Results keep document order. The entry between these two has no labels, so entries 0 and 2
    // become pre[0] and pre[1].
    auto pre = manifest->FindByLabel("predownload");
    ASSERT_EQ(pre.size(), 2u);
    EXPECT_EQ(pre[0]->key, "illustration.demo.a");
    EXPECT_EQ(pre[1]->key, "local.zh");
    auto zh = manifest->FindByLabel("predownload_zh-Hant");
    ASSERT_EQ(zh.size(), 1u);
    EXPECT_EQ(zh[0]->key, "local.zh");
    // Labels are compared whole as well. This text extends "predownload" and begins
    // "predownload_zh-Hant", yet matches neither.
    EXPECT_TRUE(manifest->FindByLabel("predownload_").empty());
}

TEST(Manifest, EntryWithoutLabelsHasNone) {
    std::string error;
    // Replacing the extra text drops the labels member altogether. That is accepted and reads as
    // an empty list, whereas a missing size is rejected in the table below.
    auto manifest = Manifest::Parse(Doc(Entry("k", "data", "d.json", R"("size": 3)")), error);
    ASSERT_TRUE(manifest) << error;
    EXPECT_TRUE(manifest->Find("k")->labels.empty());
}

// One rejected document. The name becomes part of the test's name, so GoogleTest needs it to be
// unique and made of letters, digits or underscores. The errorPart is a piece of the message, not
// the whole of it, so wording around it may change.
struct BadDocument {
    const char* name;
    std::string json;
    const char* errorPart;
};

class ManifestRejects : public testing::TestWithParam<BadDocument> {};

// A case passes only if no manifest comes back and the message holds the expected piece. Checking
// the message matters because a document rejected for another reason would otherwise look like a
// pass.
TEST_P(ManifestRejects, WithAClearReason) {
    std::string error;
    auto manifest = Manifest::Parse(GetParam().json, error);
    EXPECT_FALSE(manifest);
    EXPECT_NE(error.find(GetParam().errorPart), std::string::npos) << error;
}

// Put in front of a bad entry, this valid one moves the bad one to index 1, which shows that
// messages count entries from 0 and name the offending one.
const std::string kGood = Entry("a", "data", "a.json");

// Each hash case isolates one rule: "abcd" is hex but short, while 63 zeros and a "g" have the
// right length of 64 but a wrong digit. The 100000 brackets would exhaust the stack of a parser
// that recursed without a limit. Unclosed, they are not JSON; balanced inside the entries list,
// they are an array where an object belongs, hence "entry 0: not an object". The four backslashes
// of BackslashFile become two in the JSON text and one in the parsed path.
INSTANTIATE_TEST_SUITE_P(
    BadDocuments, ManifestRejects,
    testing::Values(
        BadDocument{"NotJson", "{\"version\": \"1\", ", "not JSON"}, BadDocument{"Empty", "", "not JSON"},
        BadDocument{"TopLevelArray", "[]", "not a JSON object"},
        BadDocument{"DeeplyNested", std::string(100000, '['), "not JSON"},
        BadDocument{"DeeplyNestedEntry", Doc(std::string(100000, '[') + std::string(100000, ']')),
                    "entry 0: not an object"},
        BadDocument{"NoVersion", R"({"entries": []})", "missing \"version\""},
        BadDocument{"NumberVersion", Doc("", "3"), "\"version\" is not a string"},
        BadDocument{"EmptyVersion", Doc("", R"("")"), "empty \"version\""},
        BadDocument{"NoEntries", R"({"version": "1"})", "\"entries\""},
        BadDocument{"EntriesObject", R"({"version": "1", "entries": {}})", "\"entries\""},
        BadDocument{"EntryNotObject", Doc(kGood + ", 5"), "entry 1: not an object"},
        BadDocument{
            "MissingKey",
            Doc(R"({"type": "data", "file": "a", "size": 1, "sha256": ")" + std::string(kAbcSha) + "\"}"),
            "entry 0: missing \"key\""},
        BadDocument{
            "MissingFile",
            Doc(R"({"key": "a", "type": "data", "size": 1, "sha256": ")" + std::string(kAbcSha) + "\"}"),
            "missing \"file\""},
        BadDocument{"MissingSize", Doc(Entry("a", "data", "a.json", R"("labels": [])")), "missing \"size\""},
        BadDocument{"MissingHash", Doc(R"({"key": "a", "type": "data", "file": "a", "size": 1})"),
                    "missing \"sha256\""},
        BadDocument{"KeyNotString",
                    Doc(R"({"key": 4, "type": "data", "file": "a", "size": 1, "sha256": ")" +
                        std::string(kAbcSha) + "\"}"),
                    "\"key\" is not a string"},
        BadDocument{"EmptyKey", Doc(Entry("", "data", "a.json")), "empty key"},
        BadDocument{"UnknownType", Doc(Entry("a", "picture", "a.png")), "unknown type \"picture\""},
        BadDocument{"TypeCase", Doc(Entry("a", "Sprite", "a.png")), "unknown type"},
        BadDocument{"SizeString", Doc(Entry("a", "data", "a.json", R"("size": "3")")), "\"size\" is not"},
        BadDocument{"SizeNegative", Doc(Entry("a", "data", "a.json", R"("size": -3)")), "\"size\" is not"},
        BadDocument{"SizeFraction", Doc(Entry("a", "data", "a.json", R"("size": 3.5)")), "\"size\" is not"},
        BadDocument{"LabelsString",
                    Doc(Entry("a", "data", "a.json", R"("labels": "predownload", "size": 3)")),
                    "\"labels\" is not a list"},
        BadDocument{"LabelNumber", Doc(Entry("a", "data", "a.json", R"("labels": [1], "size": 3)")),
                    "a label is not a string"},
        BadDocument{"LabelEmpty", Doc(Entry("a", "data", "a.json", R"("labels": [""], "size": 3)")),
                    "invalid label"},
        BadDocument{"HashShort", Doc(Entry("a", "data", "a.json", R"("size": 3)", "abcd")), "sha256 is not"},
        BadDocument{"HashNotHex",
                    Doc(Entry("a", "data", "a.json", R"("size": 3)", std::string(63, '0') + "g")),
                    "sha256 is not"},
        BadDocument{"ParentFile", Doc(Entry("a", "data", "../x")), "file \"../x\""},
        BadDocument{"ParentInsideFile", Doc(Entry("a", "data", "music/../../x")),
                    "not a plain relative path"},
        BadDocument{"AbsoluteFile", Doc(Entry("a", "data", "/etc/passwd")), "not a plain relative path"},
        BadDocument{"BackslashFile", Doc(Entry("a", "data", "music\\\\a.ogg")), "not a plain relative path"},
        BadDocument{"EmptyFile", Doc(Entry("a", "data", "")), "not a plain relative path"},
        BadDocument{"DotFile", Doc(Entry("a", "data", "./a.json")), "not a plain relative path"},
        BadDocument{"DoubleSlashFile", Doc(Entry("a", "data", "music//a.ogg")), "not a plain relative path"},
        BadDocument{"TrailingSlashFile", Doc(Entry("a", "data", "music/")), "not a plain relative path"},
        BadDocument{"DuplicateKey", Doc(kGood + "," + Entry("a", "sprite", "b.png")),
                    "entry 1: duplicate key \"a\""}),
    [](const testing::TestParamInfo<BadDocument>& info) { return std::string(info.param.name); });

TEST(Manifest, PackFilePaths) {
    // Dots are refused only when they make up a whole segment as "." or "..", so "a..b", ".hidden"
    // and "..." pass. Non-ASCII names pass too.
    for (const char* good :
         {"a", "a.json", "music/demo.aurora.ogg", "a..b/c", "x/.hidden", "...", "数据/歌.json"}) {
        EXPECT_TRUE(IsSafePackFile(good)) << good;
    }
    // A leading, doubled or trailing slash leaves an empty segment. "a/../b" is refused although
    // it would stay inside the pack, because the rule looks at segments and does not resolve the
    // path.
    for (const char* bad :
         {"", "/", "..", "../a", "a/..", "a/../b", ".", "a/./b", "a\\b", "/abs", "a//b", "a/"}) {
        EXPECT_FALSE(IsSafePackFile(bad)) << bad;
    }
    // The explicit length keeps the zero byte in the string. Without it the constructor would stop
    // after "a", which is a good path.
    EXPECT_FALSE(IsSafePackFile(std::string("a\0b", 3)));
    EXPECT_FALSE(IsSafePackFile("a\nb"));
}

TEST(Manifest, WrittenManifestReadsBackTheSame) {
    Manifest manifest;
    manifest.SetVersion("2024.1");
    const std::string abc = "abc";
    std::string error;
    // Describing receives the content itself as a pointer and a length, here the 3 bytes of "abc",
    // and derives the size and hash from it.
    ASSERT_TRUE(
        manifest.Add(ManifestEntry::Describing("songs", ContentType::Data, "data/songs.json", {"predownload"},
                                               {reinterpret_cast<const std::uint8_t*>(abc.data()), 3}),
                     error))
        << error;
    // Empty content is allowed, and so are empty labels. The hash is then that of the empty text.
    ASSERT_TRUE(
        manifest.Add(ManifestEntry::Describing("scene.a", ContentType::Scene, "scenes/a", {}, {}), error));
    EXPECT_EQ(manifest.Find("songs")->sha256, kAbcSha);
    EXPECT_EQ(manifest.Find("scene.a")->sha256, kEmptySha);

    // The file differs from the first "songs" entry, so the refusal rests on the key alone.
    EXPECT_FALSE(
        manifest.Add(ManifestEntry::Describing("songs", ContentType::Data, "other.json", {}, {}), error));
    EXPECT_NE(error.find("duplicate key"), std::string::npos);
    // Add applies the same path rule as parsing, so a manifest built in memory cannot hold a file
    // that Parse would refuse for its path.
    EXPECT_FALSE(
        manifest.Add(ManifestEntry::Describing("evil", ContentType::Data, "../evil", {}, {}), error));
    // A refused Add leaves the manifest as it was: four calls, two entries.
    EXPECT_EQ(manifest.Entries().size(), 2u);

    test_support::TempDir dir;
    // The test does not create the "pack" directory itself, so Save has to cope with a parent
    // folder that is not there yet.
    const auto path = dir / "pack" / "manifest.json";
    ASSERT_TRUE(manifest.Save(path, error)) << error;
    auto again = Manifest::Load(path, error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->Version(), "2024.1");
    ASSERT_EQ(again->Entries().size(), 2u);
    // Entries are compared by position, so saving and loading must keep their order as well as
    // their fields.
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& a = manifest.Entries()[i];
        const auto& b = again->Entries()[i];
        EXPECT_EQ(a.key, b.key);
        EXPECT_EQ(a.type, b.type);
        EXPECT_EQ(a.file, b.file);
        EXPECT_EQ(a.labels, b.labels);
        EXPECT_EQ(a.size, b.size);
        EXPECT_EQ(a.sha256, b.sha256);
    }
    // Equal text means that writing a loaded manifest again changes nothing.
    EXPECT_EQ(again->ToJson(), manifest.ToJson());
}

TEST(Manifest, EntryChecksBytesBySizeAndHash) {
    std::string error;
    auto manifest = Manifest::Parse(Doc(kGood), error);
    ASSERT_TRUE(manifest) << error;
    // This reference points into the manifest, which must outlive it.
    const ManifestEntry& entry = *manifest->Find("a");
    const std::string abc = "abc", abd = "abd", abcd = "abcd";
    // The span only borrows the string's buffer, so the strings are named locals that outlive the
    // checks.
    auto bytes = [](const std::string& s) {
        return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
    };
    EXPECT_TRUE(entry.Describes(bytes(abc)));
    // "abd" has the right size of 3, so only the hash can reject it. "abcd" begins with the right
    // bytes but has size 4.
    EXPECT_FALSE(entry.Describes(bytes(abd)));
    EXPECT_FALSE(entry.Describes(bytes(abcd)));
}

TEST(Manifest, MissingFileFailsToLoad) {
    std::string error;
    test_support::TempDir dir;
    EXPECT_FALSE(Manifest::Load(dir / "no_such_manifest.json", error));
    // The message must name the file, so that a failed load can be traced to its path.
    EXPECT_NE(error.find("no_such_manifest.json"), std::string::npos) << error;
}

TEST(Manifest, TypeNamesRoundTrip) {
    // The list is written by hand. A new content type is covered only once it is added here.
    for (auto type : {ContentType::Text, ContentType::Data, ContentType::Sprite, ContentType::Template,
                      ContentType::Scene, ContentType::SoundBank, ContentType::Video}) {
        EXPECT_EQ(ContentTypeFromName(ContentTypeName(type)), type);
    }
    // The round trip would pass with any consistent set of names, so one spelling is pinned. Names
    // are part of the file format, and the parser is strict about case: "Sprite" is an unknown
    // type.
    EXPECT_EQ(ContentTypeName(ContentType::SoundBank), "soundbank");
}

}  // namespace
}  // namespace engine::content
