#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Image.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "engine/ui/text/Font.h"

namespace engine::ui {

struct GlyphAtlasParams {
    int initialPageSize = 256;  // a new page starts this wide and high and doubles when full
    int maxPageSize = 2048;     // past this a page stops growing and the next glyph opens a new page
    int padding = 1;            // transparent border round each glyph, so filtering never bleeds
};

// A rasterised glyph and where it lives. page is -1 when it has no ink or cannot fit a page.
struct AtlasGlyph {
    GlyphMetrics metrics;
    int page = -1;
    int x = 0, y = 0, width = 0, height = 0;  // pixel rectangle of the ink on its page
    int bearingX = 0, bearingY = 0;           // of the rasterised bitmap, against pen and baseline
};

// Texture coordinates, (0, 0) at the top-left of the page.
struct AtlasUv {
    Vec2 topLeft;
    Vec2 bottomRight;
};

// Packs glyphs of any font, size and style into RGBA pages: white, coverage in alpha (straight,
// not premultiplied). Shelf packing; a full page doubles up to maxPageSize, then a new page opens.
// Main thread, any phase before drawing. References it returns stay valid until Clear().
class GlyphAtlas {
public:
    explicit GlyphAtlas(GlyphAtlasParams params = {});

    // Metrics only, cached; rasterises nothing.
    const GlyphMetrics& Metrics(IFont& font, char32_t codepoint, int pixelSize, FontStyle style);
    // The glyph rasterised and packed on first use, cached afterwards.
    const AtlasGlyph& Glyph(IFont& font, char32_t codepoint, int pixelSize, FontStyle style);
    AtlasUv Uv(const AtlasGlyph& glyph) const;

    int PageCount() const { return static_cast<int>(pages_.size()); }
    // The page as a texture for draw commands; the atlas edits its pixels in place and bumps its
    // version, so back ends upload again when it changes.
    const TexturePtr& PageTexture(int index) const { return pages_.at(index).texture; }
    const engine::Image& Page(int index) const { return pages_.at(index).texture->Pixels(); }
    std::uint64_t PageVersion(int index) const { return pages_.at(index).texture->Version(); }
    // Grows with every pixel change on any page.
    std::uint64_t Version() const { return version_; }
    // Grows when texture coordinates handed out before no longer hold (a page grew, Clear());
    // text laid out under an older generation must be laid out again.
    std::uint64_t UvGeneration() const { return uvGeneration_; }

    // Drops every glyph and page.
    void Clear();

private:
    struct Shelf {
        int y = 0, height = 0, used = 0;
    };
    struct PageData {
        TexturePtr texture;
        std::vector<Shelf> shelves;
        int usedHeight = 0;
    };
    struct Key {
        std::uint32_t fontId;
        char32_t codepoint;
        int pixelSize;
        FontStyle style;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Entry {
        AtlasGlyph glyph;
        bool rasterised = false;
    };

    Entry& Find(IFont& font, char32_t codepoint, int pixelSize, FontStyle style);
    bool Place(const GlyphBitmap& bitmap, AtlasGlyph& glyph);
    bool PlaceOnPage(int page, int cellWidth, int cellHeight, int& x, int& y);
    void GrowPage(PageData& page);
    void AddPage();

    GlyphAtlasParams params_;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::vector<PageData> pages_;
    std::uint64_t version_ = 0;
    std::uint64_t uvGeneration_ = 0;
};

}  // namespace engine::ui
