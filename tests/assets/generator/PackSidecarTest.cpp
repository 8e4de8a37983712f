/*
 * Checks how the list of hand-made pack files, entries.json, is read from a folder. Each test
 * writes a temporary folder and passes it to ReadSidecar, which gives either the entries or an
 * error text. The good cases check the fields of the entries or an empty result; the bad ones run
 * as a table through one parameterised test.
 */
#include "PackSidecar.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace contentgen {
namespace {

namespace fs = std::filesystem;
using engine::content::ContentType;

TEST(PackSidecar, ListsEveryDeclaredFile) {
    test_support::TempDir folder;
    folder.Write("charts/demo.aurora.EZ.json", "{}");
    folder.Write("locale/zh-Hant.txt", "a=b");
    folder.Write("entries.json", R"({"entries": [
        {"key": "demo.aurora.EZ", "type": "text", "file": "charts/demo.aurora.EZ.json"},
        {"key": "local.zh-Hant", "type": "text", "file": "locale/zh-Hant.txt", "labels": ["predownload_zh-Hant"]}
    ]})");
    std::string error;
    auto entries = ReadSidecar(folder.Path(), error);
    ASSERT_TRUE(entries) << error;
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ((*entries)[0].key, "demo.aurora.EZ");
    EXPECT_EQ((*entries)[0].type, ContentType::Text);
    EXPECT_EQ((*entries)[0].file, "charts/demo.aurora.EZ.json");
    EXPECT_TRUE((*entries)[0].labels.empty());
    // The labels are optional: the first entry has none and reads as an empty list.
    EXPECT_EQ((*entries)[1].labels, std::vector<std::string>{"predownload_zh-Hant"});
}

TEST(PackSidecar, NoFolderOrAnEmptyOneMeansNoEntries) {
    std::string error;
    // The temporary folder lives until the end of this statement, so the parent exists during the
    // call and only the folder inside it is missing.
    auto none = ReadSidecar(test_support::TempDir() / "does-not-exist", error);
    ASSERT_TRUE(none) << error;
    EXPECT_TRUE(none->empty());
    test_support::TempDir folder;
    auto empty = ReadSidecar(folder.Path(), error);
    ASSERT_TRUE(empty) << error;
    EXPECT_TRUE(empty->empty());
}

// One faulty folder: files maps relative paths to contents, and errorPart is a piece of the
// message that must appear. The name becomes part of the test's name, so it must be unique and
// made of letters and digits.
struct BadSidecar {
    const char* name;
    std::map<std::string, std::string> files;
    const char* errorPart;
};

class PackSidecarRejects : public testing::TestWithParam<BadSidecar> {};

// Matching the message as well as the failure shows that the folder was refused for the intended
// reason and not for another fault.
TEST_P(PackSidecarRejects, WithAReason) {
    test_support::TempDir folder;
    for (const auto& [file, text] : GetParam().files)
        folder.Write(file, text);
    std::string error;
    EXPECT_FALSE(ReadSidecar(folder.Path(), error));
    EXPECT_NE(error.find(GetParam().errorPart), std::string::npos) << error;
}

// Each folder has one fault only. UnknownType, MissingKey and LabelsNotStrings also write a.json,
// for instance, so that a missing file cannot be what gets reported.
INSTANTIATE_TEST_SUITE_P(
    BadSidecars, PackSidecarRejects,
    testing::Values(
        BadSidecar{"NoSidecar", {{"a.json", "{}"}}, "entries.json is missing"},
        BadSidecar{"NotJson", {{"entries.json", "{"}}, "not JSON"},
        BadSidecar{"NoList", {{"entries.json", "{}"}}, "no \"entries\" list"},
        BadSidecar{"Unlisted",
                   {{"entries.json", R"({"entries": []})"}, {"events/eventList.json", "{}"}},
                   "events/eventList.json is not listed"},
        BadSidecar{"ListedMissing",
                   {{"entries.json", R"({"entries": [{"key": "k", "type": "data", "file": "gone.json"}]})"}},
                   "no file \"gone.json\""},
        BadSidecar{"Escapes",
                   {{"entries.json", R"({"entries": [{"key": "k", "type": "data", "file": "../secret"}]})"}},
                   "not a plain relative path"},
        BadSidecar{"UnknownType",
                   {{"entries.json", R"({"entries": [{"key": "k", "type": "chart", "file": "a.json"}]})"},
                    {"a.json", "{}"}},
                   "unknown type \"chart\""},
        BadSidecar{
            "MissingKey",
            {{"entries.json", R"({"entries": [{"type": "data", "file": "a.json"}]})"}, {"a.json", "{}"}},
            "\"key\" is missing"},
        BadSidecar{"LabelsNotStrings",
                   {{"entries.json",
                     R"({"entries": [{"key": "k", "type": "data", "file": "a.json", "labels": [1]}]})"},
                    {"a.json", "{}"}},
                   "\"labels\" is not a list of strings"}),
    [](const testing::TestParamInfo<BadSidecar>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace contentgen
