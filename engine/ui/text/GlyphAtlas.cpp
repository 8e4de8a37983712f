/*
 * Caches glyph metrics and packs glyph bitmaps into square texture pages, so that text can be
 * drawn from a few textures. Metrics only measures; the first Glyph call for a key rasterises it
 * and has Place find room, growing or adding pages as needed. Placed glyphs keep their pixel
 * position when a page grows, but their texture coordinates change, so callers get those from Uv
 * and must ask again when uvGeneration_ moves. version_ moves on any change to the pages.
 */
#include "engine/ui/text/GlyphAtlas.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/Log.h"

namespace engine::ui {

namespace {

// White everywhere so that filtering at glyph edges blends towards white, never towards black.
Image TransparentWhite(int size) {
    Image image(size, size);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = image.rgba[i + 1] = image.rgba[i + 2] = 255;
    }
    return image;
}

}  // namespace

std::size_t GlyphAtlas::KeyHash::operator()(const Key& k) const {
    std::size_t h = k.fontId;
    // Multiplication binds tighter than ^, so the hash so far is scaled before the next field is
    // mixed in, and swapping two fields' values generally changes the result.
    h = h * 1000003u ^ k.codepoint;
    h = h * 1000003u ^ static_cast<std::size_t>(k.pixelSize);
    h = h * 1000003u ^ static_cast<std::size_t>(k.style);
    return h;
}

GlyphAtlas::GlyphAtlas(GlyphAtlasParams params) : params_(params) {
    params_.padding = std::max(0, params_.padding);
    // A page size of at least 1 lets doubling make progress; from 0 the growing loops would never
    // end.
    params_.initialPageSize = std::max(1, params_.initialPageSize);
    params_.maxPageSize = std::max(params_.initialPageSize, params_.maxPageSize);
}

// Stores metrics without rasterising, so measuring text takes no atlas space. The entry it returns
// lasts no longer than the next Clear.
GlyphAtlas::Entry& GlyphAtlas::Find(IFont& font, char32_t codepoint, int pixelSize, FontStyle style) {
    const Key key{font.Id(), codepoint, pixelSize, style};
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        Entry entry;
        entry.glyph.metrics = font.Glyph(codepoint, pixelSize, style);
        it = entries_.emplace(key, entry).first;
    }
    return it->second;
}

const GlyphMetrics& GlyphAtlas::Metrics(IFont& font, char32_t codepoint, int pixelSize, FontStyle style) {
    return Find(font, codepoint, pixelSize, style).glyph.metrics;
}

const AtlasGlyph& GlyphAtlas::Glyph(IFont& font, char32_t codepoint, int pixelSize, FontStyle style) {
    Entry& entry = Find(font, codepoint, pixelSize, style);
    if (!entry.rasterised) {
        // Set before the attempt, so a glyph that is empty or doesn't fit is not rasterised again
        // on each call, and the warning appears once per key until Clear.
        entry.rasterised = true;
        const GlyphBitmap bitmap = font.Rasterise(codepoint, pixelSize, style);
        entry.glyph.bearingX = bitmap.bearingX;
        entry.glyph.bearingY = bitmap.bearingY;
        // Place reads width times height bytes of coverage, so a buffer of another length must not
        // reach it.
        const bool consistent =
            bitmap.coverage.size() == static_cast<std::size_t>(std::max(0, bitmap.width)) *
                                          static_cast<std::size_t>(std::max(0, bitmap.height));
        if (!bitmap.Empty() && consistent && !Place(bitmap, entry.glyph)) {
            Log::Warning("Glyph U+" + std::to_string(static_cast<std::uint32_t>(codepoint)) + " at " +
                         std::to_string(pixelSize) + " px does not fit an atlas page; it is not drawn");
        }
    }
    return entry.glyph;
}

AtlasUv GlyphAtlas::Uv(const AtlasGlyph& glyph) const {
    // Covers glyphs that were never placed and page numbers beyond the current pages.
    if (glyph.page < 0 || glyph.page >= PageCount())
        return {};
    const Image& image = pages_[glyph.page].texture->Pixels();
    const float w = static_cast<float>(image.width);
    const float h = static_cast<float>(image.height);
    // A glyph at x = 64 has u = 0.25 on a 256-pixel page and 0.125 once the page has grown to 512.
    return {{glyph.x / w, glyph.y / h}, {(glyph.x + glyph.width) / w, (glyph.y + glyph.height) / h}};
}

bool GlyphAtlas::Place(const GlyphBitmap& bitmap, AtlasGlyph& glyph) {
    // Padding goes on both sides: a bitmap 10 wide with padding 1 takes a cell of 12.
    const int cellWidth = bitmap.width + 2 * params_.padding;
    const int cellHeight = bitmap.height + 2 * params_.padding;
    if (cellWidth > params_.maxPageSize || cellHeight > params_.maxPageSize)
        return false;
    if (pages_.empty())
        AddPage();

    int x = 0, y = 0, page = -1;
    for (int p = 0; p < PageCount() && page < 0; ++p) {
        if (PlaceOnPage(p, cellWidth, cellHeight, x, y))
            page = p;
    }
    // Only the last page can still grow, because a new one is added only after the last has
    // reached the maximum size.
    while (page < 0 && pages_.back().texture->Width() < params_.maxPageSize) {
        GrowPage(pages_.back());
        if (PlaceOnPage(PageCount() - 1, cellWidth, cellHeight, x, y))
            page = PageCount() - 1;
    }
    if (page < 0) {
        AddPage();
        // Ends because cells larger than the maximum page size were turned away above.
        while (pages_.back().texture->Width() < std::max(cellWidth, cellHeight))
            GrowPage(pages_.back());
        if (!PlaceOnPage(PageCount() - 1, cellWidth, cellHeight, x, y))
            return false;
        page = PageCount() - 1;
    }

    // Looked up only now, as AddPage may move the page list and GrowPage replaces the image.
    Texture& texture = *pages_[page].texture;
    Image& pixels = texture.MutablePixels();
    glyph.page = page;
    glyph.x = x + params_.padding;
    glyph.y = y + params_.padding;
    glyph.width = bitmap.width;
    glyph.height = bitmap.height;
    for (int row = 0; row < bitmap.height; ++row) {
        for (int col = 0; col < bitmap.width; ++col) {
            // Writes alpha only, leaving the colour white for the vertex colour to tint.
            pixels.Pixel(glyph.x + col, glyph.y + row)[3] =
                bitmap.coverage[static_cast<std::size_t>(row) * bitmap.width + col];
        }
    }
    texture.Apply();
    // Existing glyphs haven't moved, so uvGeneration_ stays as it is.
    ++version_;
    return true;
}

bool GlyphAtlas::PlaceOnPage(int pageIndex, int cellWidth, int cellHeight, int& x, int& y) {
    PageData& page = pages_[pageIndex];
    const int size = page.texture->Width();
    if (cellWidth > size || cellHeight > size)
        return false;
    // A shelf at most a quarter taller than the glyph is a good home; a much taller one is used
    // only when the page has no room left for a new shelf.
    Shelf* tight = nullptr;
    Shelf* loose = nullptr;
    for (Shelf& shelf : page.shelves) {
        if (shelf.height < cellHeight || shelf.used + cellWidth > size)
            continue;
        // A cell 20 high accepts shelves up to 25 as tight; for one 4 high the minimum slack of 2
        // applies, giving 6.
        const bool isTight = shelf.height <= cellHeight + std::max(2, cellHeight / 4);
        Shelf*& slot = isTight ? tight : loose;
        if (!slot || shelf.height < slot->height)
            slot = &shelf;
    }
    Shelf* chosen = tight;
    if (!chosen && page.usedHeight + cellHeight <= size) {
        // May move the shelves in memory and so invalidate loose, which is read below only if no
        // shelf was added.
        page.shelves.push_back({page.usedHeight, cellHeight, 0});
        page.usedHeight += cellHeight;
        chosen = &page.shelves.back();
    }
    if (!chosen)
        chosen = loose;
    if (!chosen)
        return false;
    // Returns the corner of the padded cell; Place adds the padding to reach the glyph's own
    // pixels.
    x = chosen->used;
    y = chosen->y;
    chosen->used += cellWidth;
    return true;
}

void GlyphAtlas::GrowPage(PageData& page) {
    const Image& old = page.texture->Pixels();
    Image grown = TransparentWhite(std::min(old.width * 2, params_.maxPageSize));
    for (int row = 0; row < old.height; ++row) {
        // Rows are copied to the same top-left position, which keeps shelves and stored glyph
        // positions valid; the new space lies to the right and below.
        std::memcpy(grown.Pixel(0, row), old.Pixel(0, row), static_cast<std::size_t>(old.width) * 4);
    }
    page.texture->Replace(std::move(grown));
    ++version_;
    ++uvGeneration_;
}

void GlyphAtlas::AddPage() {
    PageData page;
    page.texture = std::make_shared<Texture>(TransparentWhite(params_.initialPageSize));
    page.texture->SetName("GlyphAtlas page " + std::to_string(pages_.size()));
    pages_.push_back(std::move(page));
    // A new page leaves coordinates on the other pages alone, so only version_ moves.
    ++version_;
}

void GlyphAtlas::Clear() {
    // Entries hold page numbers and positions, so they have to go together with the pages they
    // refer to.
    entries_.clear();
    pages_.clear();
    ++version_;
    ++uvGeneration_;
}

}  // namespace engine::ui
