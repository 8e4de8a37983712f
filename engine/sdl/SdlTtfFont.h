#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/ui/text/Font.h"

struct _TTF_Font;

namespace engine::sdl {

// A TrueType/OpenType face rasterised by SDL2_ttf (FreeType). Bold uses the bold file when one
// is given and SDL_ttf's synthetic emboldening otherwise; italic is always synthetic (sheared).
// One SDL_ttf font per style is kept open and re-sized on demand; the glyph atlas caches what
// it measures and rasterises, so re-sizing is rare. Main thread only.
class SdlTtfFont final : public ui::IFont {
public:
    ~SdlTtfFont() override;

    // Opens a face of a font file (faceIndex picks the face of a collection). Empty when a file
    // cannot be opened; the reason goes to the log.
    static std::unique_ptr<SdlTtfFont> Open(const std::string& regularPath, long faceIndex,
                                            const std::string& boldPath = {}, long boldFaceIndex = 0);
    // Noto Sans CJK in its Traditional Chinese face ("Noto Sans CJK TC"), regular and bold,
    // from the system's font folders. Empty when the files are not installed.
    static std::unique_ptr<SdlTtfFont> OpenNotoSansCjkTc();

    // Finds a file by name under /usr/share/fonts and /usr/local/share/fonts.
    static std::optional<std::string> FindSystemFontFile(std::string_view fileName);
    // The index of the first face of a collection whose family name is familyName; empty when
    // no face has that name or the file cannot be read.
    static std::optional<long> FindFaceIndex(const std::string& path, std::string_view familyName);

    std::string FamilyName();

    ui::FontMetrics Metrics(int pixelSize, ui::FontStyle style) override;
    bool HasGlyph(char32_t codepoint) override;
    ui::GlyphMetrics Glyph(char32_t codepoint, int pixelSize, ui::FontStyle style) override;
    float Kerning(char32_t left, char32_t right, int pixelSize, ui::FontStyle style) override;
    ui::GlyphBitmap Rasterise(char32_t codepoint, int pixelSize, ui::FontStyle style) override;

private:
    struct Face {
        std::string path;
        long index = 0;
    };
    struct Sized {
        _TTF_Font* font = nullptr;
        int pixelSize = 0;
    };

    SdlTtfFont(Face regular, std::optional<Face> bold);
    // The SDL_ttf font for a style at a pixel size; null when it cannot be opened.
    _TTF_Font* FontFor(ui::FontStyle style, int pixelSize);

    Face regular_;
    std::optional<Face> bold_;
    std::array<Sized, 4> fonts_{};
    // Each kerning query reads the font file; layout asks for every neighbouring pair.
    std::unordered_map<std::uint64_t, float> kerning_;
};

}  // namespace engine::sdl
