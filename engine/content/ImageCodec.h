#pragma once

#include "engine/core/Image.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::content {

// Bounds a decoded picture so that a small hostile file cannot ask for gigabytes.
struct PngLimits {
    int maxWidth = 8192;
    int maxHeight = 8192;
    std::size_t maxPixels = 4096u * 4096u;
};

// Decodes any PNG (palette, grey, 16-bit, with or without alpha) to RGBA8. Broken, truncated or too large
// input gives no image and a reason in `error`. Safe on any thread.
std::optional<Image> DecodePng(std::span<const std::uint8_t> bytes, std::string& error,
                               const PngLimits& limits = {});

// Encodes RGBA8 as PNG; a picture without any transparent pixel is stored as RGB. Deterministic.
bool EncodePng(const Image& image, std::vector<std::uint8_t>& out, std::string& error);
bool WritePngFile(const Image& image, const std::filesystem::path& path, std::string& error);

}  // namespace engine::content
