/*
 * Opens TrueType and OpenType faces through SDL_ttf and answers metric, glyph, kerning and
 * rasterising queries for a text layer. Open takes one TTF_Init, which the object gives back in
 * its destructor, and probes the faces before handing the font out. Each query then goes through
 * FontFor, which opens one SDL_ttf font per style slot on first use and changes its size in place
 * when another size is asked for. Kerning results are kept in a map, so a repeated pair needs no
 * font access. The static finders locate a font file and a face inside a collection, and need no
 * font object.
 */
#include "engine/sdl/SdlTtfFont.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "engine/core/Log.h"

namespace engine::sdl {

namespace {

constexpr int kProbeSize = 16;
// Limit on cached pairs; Kerning empties the whole map when it is reached, so varied text cannot
// grow it without end.
constexpr std::size_t kMaxKerningPairs = 1 << 16;

// SDL_ttf counts its initialisations; each user pairs one TTF_Init with one TTF_Quit.
bool InitTtf() {
    if (TTF_Init() == 0)
        return true;
    Log::Error(std::string("SDL_ttf could not start: ") + TTF_GetError());
    return false;
}

TTF_Font* OpenFace(const std::string& path, long index, int pixelSize) {
    TTF_Font* font = TTF_OpenFontIndex(path.c_str(), pixelSize, index);
    if (font)
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    return font;
}

// The mask keeps the result within 0 to 3, the valid indices of fonts_.
int StyleSlot(ui::FontStyle style) {
    return static_cast<int>(style) & 3;
}

}  // namespace

// Takes no TTF_Init itself although the destructor calls TTF_Quit, so the caller must already hold
// one for the object to take over.
SdlTtfFont::SdlTtfFont(Face regular, std::optional<Face> bold)
    : regular_(std::move(regular)), bold_(std::move(bold)) {}

SdlTtfFont::~SdlTtfFont() {
    // The fonts must be closed before TTF_Quit, which may shut down the library they belong to.
    for (Sized& sized : fonts_) {
        if (sized.font)
            TTF_CloseFont(sized.font);
    }
    TTF_Quit();
}

std::unique_ptr<SdlTtfFont> SdlTtfFont::Open(const std::string& regularPath, long faceIndex,
                                             const std::string& boldPath, long boldFaceIndex) {
    if (!InitTtf())
        return nullptr;
    std::optional<Face> bold;
    if (!boldPath.empty())
        bold = Face{boldPath, boldFaceIndex};
    // The constructor's object owns the TTF_Init taken above from here on.
    std::unique_ptr<SdlTtfFont> font(new SdlTtfFont({regularPath, faceIndex}, bold));
    // Opening a small size now makes a bad path or face fail here instead of at the first query.
    // Returning nullptr destroys the object, which also gives back the TTF_Init.
    if (!font->FontFor(ui::FontStyle::Normal, kProbeSize)) {
        Log::Error("Cannot open the font " + regularPath + ": " + TTF_GetError());
        return nullptr;
    }
    if (bold && !font->FontFor(ui::FontStyle::Bold, kProbeSize)) {
        Log::Warning("Cannot open the bold font " + boldPath + "; bold is synthetic");
        // The failed probe left the bold slot empty, so with bold_ cleared the next bold request
        // opens the regular file with the synthetic style.
        font->bold_.reset();
    }
    return font;
}

std::unique_ptr<SdlTtfFont> SdlTtfFont::OpenNotoSansCjkTc() {
    constexpr std::string_view kFamily = "Noto Sans CJK TC";
    const auto regular = FindSystemFontFile("NotoSansCJK-Regular.ttc");
    if (!regular)
        return nullptr;
    // A regular file without the wanted family still gives a usable font through its first face.
    // The bold file is treated more strictly: without a matching face its path stays empty and
    // bold is made from the regular face.
    const long index = FindFaceIndex(*regular, kFamily).value_or(0);
    std::string boldPath;
    long boldIndex = 0;
    if (const auto bold = FindSystemFontFile("NotoSansCJK-Bold.ttc")) {
        if (const auto found = FindFaceIndex(*bold, kFamily)) {
            boldPath = *bold;
            boldIndex = *found;
        }
    }
    return Open(*regular, index, boldPath, boldIndex);
}

std::optional<std::string> SdlTtfFont::FindSystemFontFile(std::string_view fileName) {
    namespace fs = std::filesystem;
    for (const char* root : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
        std::error_code error;
        // With the error_code overload a missing root does not throw; it sets the error, the loop
        // is skipped and the next root is tried.
        fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
        for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            if (it->path().filename() == fileName && it->is_regular_file(error))
                return it->path().string();
        }
    }
    return std::nullopt;
}

std::optional<long> SdlTtfFont::FindFaceIndex(const std::string& path, std::string_view familyName) {
    // Holds its own TTF_Init for the duration of the search, so it works before any font object
    // exists.
    if (!InitTtf())
        return std::nullopt;
    std::optional<long> found;
    // The number of faces is known only once one is open, so the loop starts with a bound of 1 and
    // takes the real count from the font. For a collection of five, index 0 raises the bound to 5.
    long faces = 1;
    for (long index = 0; index < faces && !found; ++index) {
        TTF_Font* font = OpenFace(path, index, kProbeSize);
        if (!font)
            break;
        faces = TTF_FontFaces(font);
        const char* family = TTF_FontFaceFamilyName(font);
        if (family && familyName == family)
            found = index;
        TTF_CloseFont(font);
    }
    TTF_Quit();
    return found;
}

std::string SdlTtfFont::FamilyName() {
    TTF_Font* font = FontFor(ui::FontStyle::Normal, kProbeSize);
    const char* family = font ? TTF_FontFaceFamilyName(font) : nullptr;
    return family ? family : "";
}

// The slot keeps ownership of the returned font. The pointer has the requested size only until the
// next call for the same style with another size, so callers must fetch it anew for each query and
// not store it.
TTF_Font* SdlTtfFont::FontFor(ui::FontStyle style, int pixelSize) {
    // Sizes of zero or below are served as 1.
    pixelSize = std::max(1, pixelSize);
    Sized& sized = fonts_[StyleSlot(style)];
    if (!sized.font) {
        const bool boldFile = ui::IsBold(style) && bold_;
        const Face& face = boldFile ? *bold_ : regular_;
        sized.font = OpenFace(face.path, face.index, pixelSize);
        if (!sized.font)
            return nullptr;
        int flags = ui::IsItalic(style) ? TTF_STYLE_ITALIC : TTF_STYLE_NORMAL;
        // Emboldening is added only when the regular file stands in; on a real bold face it would
        // thicken the strokes twice.
        if (ui::IsBold(style) && !boldFile)
            flags |= TTF_STYLE_BOLD;
        TTF_SetFontStyle(sized.font, flags);
        sized.pixelSize = pixelSize;
    } else if (sized.pixelSize != pixelSize) {
        // On failure the recorded size stays unchanged, so the next request for the new size tries
        // again.
        if (TTF_SetFontSize(sized.font, pixelSize) != 0)
            return nullptr;
        sized.pixelSize = pixelSize;
    }
    return sized.font;
}

ui::FontMetrics SdlTtfFont::Metrics(int pixelSize, ui::FontStyle style) {
    TTF_Font* font = FontFor(style, pixelSize);
    if (!font)
        return {};
    return {static_cast<float>(TTF_FontAscent(font)), static_cast<float>(TTF_FontDescent(font)),
            static_cast<float>(TTF_FontLineSkip(font))};
}

bool SdlTtfFont::HasGlyph(char32_t codepoint) {
    // Whether a face has a glyph does not depend on its size, so a size already in use is passed
    // instead of asking for a new one.
    TTF_Font* font = FontFor(ui::FontStyle::Normal, fonts_[0].pixelSize);
    return font && TTF_GlyphIsProvided32(font, codepoint) != 0;
}

ui::GlyphMetrics SdlTtfFont::Glyph(char32_t codepoint, int pixelSize, ui::FontStyle style) {
    TTF_Font* font = FontFor(style, pixelSize);
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (!font || TTF_GlyphMetrics32(font, codepoint, &minX, &maxX, &minY, &maxY, &advance) != 0)
        return {};
    // Width and height come from the glyph's box: minX 1 and maxX 9 give a width of 8. The clamp
    // keeps an inverted box from giving a negative size.
    return {static_cast<float>(advance), minX, maxY, std::max(0, maxX - minX), std::max(0, maxY - minY)};
}

float SdlTtfFont::Kerning(char32_t left, char32_t right, int pixelSize, ui::FontStyle style) {
    // 21 bits per code point, 2 for the style, 20 for the size: one key per query.
    const std::uint64_t key = (static_cast<std::uint64_t>(left & 0x1FFFFF) << 43) |
                              (static_cast<std::uint64_t>(right & 0x1FFFFF) << 22) |
                              (static_cast<std::uint64_t>(StyleSlot(style)) << 20) |
                              static_cast<std::uint64_t>(pixelSize & 0xFFFFF);
    if (const auto it = kerning_.find(key); it != kerning_.end())
        return it->second;
    TTF_Font* font = FontFor(style, pixelSize);
    // A failure is not cached, so a later call can still succeed.
    if (!font)
        return 0;
    if (kerning_.size() >= kMaxKerningPairs)
        kerning_.clear();
    const float kerning = static_cast<float>(TTF_GetFontKerningSizeGlyphs32(font, left, right));
    kerning_.emplace(key, kerning);
    return kerning;
}

// Renders the glyph in white, so its shape lies in the alpha channel alone, then crops to the
// pixels with non-zero alpha and copies them as coverage.
ui::GlyphBitmap SdlTtfFont::Rasterise(char32_t codepoint, int pixelSize, ui::FontStyle style) {
    TTF_Font* font = FontFor(style, pixelSize);
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (!font || TTF_GlyphMetrics32(font, codepoint, &minX, &maxX, &minY, &maxY, &advance) != 0)
        return {};
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, codepoint, SDL_Color{255, 255, 255, 255});
    if (!rendered)
        return {};
    // The alpha lambda reads 32-bit pixels with alpha in the top byte; converting guarantees that
    // layout whatever format SDL_ttf returned.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!surface)
        return {};

    // The surface is one line box: the pen stands at x = max(0, -minX), the baseline at the
    // ascent. Only the inked part is kept.
    ui::GlyphBitmap bitmap;
    SDL_LockSurface(surface);
    auto alpha = [surface](int x, int y) {
        // Rows are stepped by pitch in bytes, as a row may be padded beyond its width.
        const auto* row =
            static_cast<const Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        return static_cast<std::uint8_t>(reinterpret_cast<const Uint32*>(row)[x] >> 24);
    };
    // The bounds start inverted, so a glyph without ink, such as a space, leaves x1 at -1 and
    // yields an empty bitmap.
    int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            if (alpha(x, y) == 0)
                continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (x1 >= x0 && y1 >= y0) {
        bitmap.width = x1 - x0 + 1;
        bitmap.height = y1 - y0 + 1;
        // With minX -2 the pen stands at column 2, so ink starting at column 0 gets a bearing of
        // -2. With an ascent of 20 and the first inked row at 6, bearingY is 14.
        bitmap.bearingX = x0 - std::max(0, -minX);
        bitmap.bearingY = TTF_FontAscent(font) - y0;
        bitmap.coverage.resize(static_cast<std::size_t>(bitmap.width) * bitmap.height);
        for (int y = 0; y < bitmap.height; ++y) {
            for (int x = 0; x < bitmap.width; ++x) {
                bitmap.coverage[static_cast<std::size_t>(y) * bitmap.width + x] = alpha(x0 + x, y0 + y);
            }
        }
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return bitmap;
}

}  // namespace engine::sdl
