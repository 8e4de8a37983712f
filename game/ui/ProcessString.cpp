/*
 * Replaces {key} placeholders in a template until none is left. ProcessString repeats FillOnce
 * because a value put in can hold placeholders itself, and returns once a pass replaces nothing.
 * If replacements push the text past kMaxLength, or it still changes in the last of kMaxPasses
 * passes, it logs a warning and returns the empty string.
 */
#include <string>

#include "engine/core/Log.h"
#include "game/frame/GameManager.h"
#include "game/frame/SaveManagement.h"
#include "game/online/SupportUsGood.h"
#include "game/ui/ConditionGroup.h"

namespace {
std::string PlaceholderValue(std::string_view key) {
    if (key == "uid")
        return GameManager::AccountInstance ? GameManager::AccountInstance->CurrentUserId() : std::string();
    if (key == "supportUsGoodId")
        return std::to_string(SupportUsGood::GoodId());
    return SaveManagement::LoadString(key, "");
}

// One left-to-right pass; the values put in are not searched again in the same pass. Counts the
// placeholders replaced; stops early once the result is longer than the bound.
std::string FillOnce(std::string_view text, int& replaced) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '{') {
            // Stopping at either brace makes the innermost pair count: in "{a{uid}" the leading
            // "{a" is copied as text and {uid} is replaced. An empty {} is copied too.
            std::size_t end = text.find_first_of("{}", i + 1);
            if (end != std::string_view::npos && text[end] == '}' && end > i + 1) {
                out += PlaceholderValue(text.substr(i + 1, end - i - 1));
                ++replaced;
                if (out.size() > ConditionGroup::kMaxLength)
                    return out;
                i = end + 1;
                continue;
            }
        }
        out += text[i];
        ++i;
    }
    return out;
}
}  // namespace

std::string ConditionGroup::ProcessString(std::string_view text) {
    std::string current(text);
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        int replaced = 0;
        // If key k holds "{uid}", "a{k}" first becomes "a{uid}", the second pass puts in the user
        // id, and a further pass must find nothing left before the text is returned.
        std::string next = FillOnce(current, replaced);
        if (replaced == 0)
            return next;
        if (next.size() > kMaxLength)
            break;
        current = std::move(next);
    }
    engine::Log::Warning("Save-key template does not settle: \"" + std::string(text.substr(0, 64)) + "\"");
    return "";
}
