/*
 * Turns marked-up UTF-8 text into a flat list of styled characters in one pass from left to right.
 * At a '<', ParseRichText cuts out the text up to the next '>', ParseTag turns it into a Tag, and
 * StyleStacks opens or closes that style. A tag that took effect yields no character; everything
 * else is decoded and stamped with the state of the stacks at that point. A refused tag needs no
 * error path, because its '<' simply goes on to be decoded like any other character.
 */
#include "engine/ui/text/RichText.h"

#include <array>
#include <cctype>
#include <string>
#include <utility>

#include "engine/core/Utf8.h"

namespace engine::ui {

namespace {

// Packed as 0xRRGGBBAA, the order FromRgba unpacks. Names must be lower case, since
// ParseColorValue lowers its input before comparing, and the array's count must be raised when a
// colour is added.
constexpr std::array<std::pair<std::string_view, std::uint32_t>, 23> kNamedColors{{
    {"aqua", 0x00FFFFFF},    {"black", 0x000000FF},    {"blue", 0x0000FFFF},      {"brown", 0xA52A2AFF},
    {"cyan", 0x00FFFFFF},    {"darkblue", 0x0000A0FF}, {"fuchsia", 0xFF00FFFF},   {"green", 0x008000FF},
    {"grey", 0x808080FF},    {"gray", 0x808080FF},     {"lightblue", 0xADD8E6FF}, {"lime", 0x00FF00FF},
    {"magenta", 0xFF00FFFF}, {"maroon", 0x800000FF},   {"navy", 0x000080FF},      {"olive", 0x808000FF},
    {"orange", 0xFFA500FF},  {"purple", 0x800080FF},   {"red", 0xFF0000FF},       {"silver", 0xC0C0C0FF},
    {"teal", 0x008080FF},    {"white", 0xFFFFFFFF},    {"yellow", 0xFFFF00FF},
}};

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Red sits in the top byte and alpha in the lowest, so 0xFFA500FF becomes about (1, 0.647, 0, 1).
Color FromRgba(std::uint32_t rgba) {
    return {static_cast<float>((rgba >> 24) & 0xFF) / 255.0f,
            static_cast<float>((rgba >> 16) & 0xFF) / 255.0f, static_cast<float>((rgba >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgba & 0xFF) / 255.0f};
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Five characters at most keep n within 99999, so it cannot overflow before the range check.
// Leading zeros count towards the five: "00012" gives 12, while "000012" is refused.
std::optional<int> ParseSize(std::string_view value) {
    if (value.empty() || value.size() > 5)
        return std::nullopt;
    int n = 0;
    for (char c : value) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n < 1 || n > kMaxRichTextSize)
        return std::nullopt;
    return n;
}

// Strips one matched pair only. A quote mark on just one side stays in the value, which the size
// or colour parser then refuses.
std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

enum class TagKind { Bold, Italic, Size, Color };

struct Tag {
    TagKind kind;
    bool closing = false;
    int size = 0;
    Color color;

    Tag(TagKind k, bool close = false, int n = 0, Color c = {})
        : kind(k), closing(close), size(n), color(c) {}
};

// Reads the inside of <...>; empty when it is not a tag this parser knows.
std::optional<Tag> ParseTag(std::string_view body) {
    if (body == "b")
        return Tag{TagKind::Bold};
    if (body == "i")
        return Tag{TagKind::Italic};
    if (body == "/b")
        return Tag{TagKind::Bold, true};
    if (body == "/i")
        return Tag{TagKind::Italic, true};
    if (body == "/size")
        return Tag{TagKind::Size, true};
    if (body == "/color")
        return Tag{TagKind::Color, true};
    if (body.starts_with("size=")) {
        if (auto size = ParseSize(Unquote(body.substr(5))))
            return Tag{TagKind::Size, false, *size};
        return std::nullopt;
    }
    if (body.starts_with("color=")) {
        if (auto color = ParseColorValue(Unquote(body.substr(6))))
            return Tag{TagKind::Color, false, 0, *color};
    }
    return std::nullopt;
}

// Bold and italic carry no value, so a depth is enough: two opened and one closed leave depth 1,
// still bold. Sizes and colours keep their values, because closing one must bring back the one
// outside it.
struct StyleStacks {
    int bold = 0;
    int italic = 0;
    std::vector<int> sizes;
    std::vector<Color> colors;

    // False when a closing tag has nothing of its kind to close.
    bool Apply(const Tag& tag) {
        switch (tag.kind) {
            case TagKind::Bold:
                return Count(bold, tag.closing);
            case TagKind::Italic:
                return Count(italic, tag.closing);
            case TagKind::Size:
                return Stack(sizes, tag.size, tag.closing);
            case TagKind::Color:
                return Stack(colors, tag.color, tag.closing);
        }
        return false;
    }

    static bool Count(int& depth, bool closing) {
        if (!closing) {
            ++depth;
            return true;
        }
        if (depth == 0)
            return false;
        --depth;
        return true;
    }

    template <typename T>
    static bool Stack(std::vector<T>& stack, const T& value, bool closing) {
        if (!closing) {
            stack.push_back(value);
            return true;
        }
        if (stack.empty())
            return false;
        stack.pop_back();
        return true;
    }
};

}  // namespace

std::optional<Color> ParseColorValue(std::string_view value) {
    if (!value.empty() && value.front() == '#') {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8)
            return std::nullopt;
        std::uint32_t rgba = 0;
        for (char c : hex) {
            const int digit = HexDigit(c);
            if (digit < 0)
                return std::nullopt;
            rgba = (rgba << 4) | static_cast<std::uint32_t>(digit);
        }
        // Six digits carry no alpha, so an opaque one is shifted in: "#FFA500" is read as
        // 0x00FFA500 and becomes 0xFFA500FF.
        if (hex.size() == 6)
            rgba = (rgba << 8) | 0xFF;
        return FromRgba(rgba);
    }
    if (value.size() > 16)
        return std::nullopt;
    std::string lower(value);
    // The cast matters where char is signed: bytes of multi-byte UTF-8 are negative there, and
    // std::tolower is undefined for such values.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& [name, rgba] : kNamedColors) {
        if (name == lower)
            return FromRgba(rgba);
    }
    return std::nullopt;
}

std::vector<StyledChar> ParseRichText(std::string_view text, bool richText) {
    std::vector<StyledChar> out;
    // Each character takes at least one byte, so the byte count is an upper bound and the vector
    // never reallocates.
    out.reserve(text.size());
    StyleStacks stacks;
    // The next '>' is remembered so that a text full of '<' and no '>' stays linear.
    std::size_t close = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        if (richText && text[pos] == '<') {
            // A '>' still ahead of start is reused, and npos is final: none was found from an
            // earlier position, so none can follow.
            if (close != std::string_view::npos && close <= start)
                close = text.find('>', start + 1);
            const std::size_t nextOpen = text.find('<', start + 1);
            // Of two '<' before the same '>', only the later can open a tag; the first is shown as
            // text. Without a further '<', nextOpen is npos, the largest value, and the comparison
            // holds.
            if (close != std::string_view::npos && close < nextOpen) {
                const auto tag = ParseTag(text.substr(start + 1, close - start - 1));
                // Apply changes the stacks only when it returns true, so a refused tag leaves the
                // style untouched and falls through to decoding.
                if (tag && stacks.Apply(*tag)) {
                    pos = close + 1;
                    continue;
                }
            }
        }
        char32_t codepoint = 0;
        // The loop ends only if DecodeUtf8 moves pos forward on failure as well as on success.
        if (!DecodeUtf8(text, pos, codepoint))
            codepoint = kReplacementCharacter;
        StyledChar styled;
        styled.codepoint = codepoint;
        styled.sourceOffset = static_cast<std::uint32_t>(start);
        styled.size = stacks.sizes.empty() ? 0 : stacks.sizes.back();
        if (!stacks.colors.empty())
            styled.color = stacks.colors.back();
        styled.bold = stacks.bold > 0;
        styled.italic = stacks.italic > 0;
        out.push_back(styled);
    }
    return out;
}

}  // namespace engine::ui
