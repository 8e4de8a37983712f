/*
 * Decodes the fuzzer's bytes as a PNG and checks the picture against the limits given to the
 * decoder. Each input is tried as it came, then again if RepairChecksums had to change a chunk's
 * CRC.
 */
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <zlib.h>

#include "engine/content/ImageCodec.h"
#include "fuzz/FuzzContract.h"

using engine::fuzz::Require;

namespace {

std::uint32_t ReadBigEndian(const std::uint8_t* p) {
    // Each byte is widened before its shift, since a plain int could not hold a top byte of 0x80
    // or more shifted by 24.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Puts right the CRC of every whole chunk, which libpng checks before reading one; false when none was wrong.
bool RepairChecksums(std::vector<std::uint8_t>& png) {
    bool changed = false;
    // Chunks start after the 8-byte PNG signature.
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        const std::uint32_t length = ReadBigEndian(&png[at]);
        // Twelve bytes go to the length, type and CRC. In a 33-byte file the first chunk may hold
        // 33 - 8 - 12 = 13 bytes, and subtracting keeps a huge length from wrapping the sum.
        if (length > png.size() - at - 12)
            break;
        const std::uint8_t* typeAndData = &png[at + 4];
        // The CRC covers the type and the data but not the length field.
        const auto crc = static_cast<std::uint32_t>(crc32(0, typeAndData, length + 4));
        std::uint8_t* stored = &png[at + 8 + length];
        if (ReadBigEndian(stored) != crc) {
            for (int i = 0; i < 4; ++i)
                stored[i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
            changed = true;
        }
        at += 12 + length;
    }
    return changed;
}

void DecodeAndCheck(std::span<const std::uint8_t> bytes) {
    const engine::content::PngLimits limits;
    std::string error;
    const auto image = engine::content::DecodePng(bytes, error, limits);
    if (!image) {
        Require(!error.empty(), "a refused PNG says why");
        return;
    }
    Require(image->width > 0 && image->height > 0, "a decoded picture has pixels");
    Require(image->width <= limits.maxWidth && image->height <= limits.maxHeight,
            "a decoded picture keeps within the size limits");
    const std::size_t pixels =
        static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height);
    Require(pixels <= limits.maxPixels, "a decoded picture keeps within the pixel limit");
    Require(image->rgba.size() == pixels * 4, "the pixel buffer holds exactly width * height RGBA pixels");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::fuzz::CheckAsGivenAndRepaired({data, size}, RepairChecksums, DecodeAndCheck);
    return 0;
}
