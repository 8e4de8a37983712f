/*
 * Loads the fuzzer's bytes as a locale file, then walks the same bytes line by line and compares
 * what the lookup service stored with what the lines say. The service keeps its table between
 * calls, so the state is reset before each load.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Statics.h"
#include "fuzz/FuzzContract.h"
#include "game/localisation/AFArgument.h"
#include "game/localisation/LocaleText.h"
#include "game/localisation/MultiLanguageService.h"

using engine::fuzz::Require;
using Quorvel::AdvancedFormat::AFArgument;

namespace {

// One argument of each kind; the lookups below pass the first one, three or five of them.
const AFArgument kArguments[] = {AFArgument(3), AFArgument("數量"), AFArgument(2.5), AFArgument(),
                                 AFArgument(true)};

}  // namespace

// A downloaded locale file loads whatever it holds; every entry it names is then looked up with and
// without arguments, as screens do.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One process runs many inputs, and entries left by an earlier one would upset the count
    // below.
    engine::StaticReset::ResetAll();
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    MultiLanguageService::LoadText(file);

    struct Line {
        std::string key;
        std::string value;
    };
    std::vector<Line> lines;
    LocaleText::ForEachLine(file, [&](const LocaleText::Line& line) {
        lines.push_back({std::string(line.key), std::string(line.value)});
    });
    // A key given on several lines is stored once, so the table may hold fewer entries than there
    // are lines.
    Require(MultiLanguageService::Count() <= lines.size(), "no entry comes from nowhere");
    for (const auto& line : lines) {
        const std::string& key = line.key;
        const auto* entry = MultiLanguageService::Find(key);
        Require(entry != nullptr, "every entry line is stored");
        // The entry may come from a later line with the same key, so it is not compared with this
        // line's value here.
        Require(entry->text.has_value() != static_cast<bool>(entry->getter),
                "an entry is a text or a getter");
        const std::string plain = MultiLanguageService::GetLocaleText(key);
        if (key.empty())
            Require(plain.empty(), "the empty key looks up as the empty text");
        else if (entry->text)
            Require(plain == *entry->text, "a text entry looks up as its text");
        else
            Require(plain.empty(), "a template that needs arguments is empty without them");
        for (std::size_t count = 1; count <= std::size(kArguments); count += 2)
            MultiLanguageService::FormatLocaleText(key, std::span<const AFArgument>(kArguments, count));
    }
    if (!lines.empty()) {
        // The last line of a key wins; it is the one whose plain value the table holds.
        const auto& last = lines.back();
        if (!last.value.starts_with("{AF:")) {
            Require(*MultiLanguageService::Find(last.key)->text == LocaleText::Unescape(last.value),
                    "a plain value is stored with its escapes applied");
        }
    }
    const std::string missing = "\x01missing";
    // The file may itself define this key, and then the lookup would rightly give its text instead
    // of the fallback.
    if (!MultiLanguageService::HasKey(missing))
        Require(MultiLanguageService::GetLocaleText(missing, missing) == missing, "a missing key comes back");
    return 0;
}
