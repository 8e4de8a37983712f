/*
 * Checks the PNG decoder and encoder from both sides. Decoding is first compared with fixtures
 * this encoder did not write, so a mistake shared by both directions cannot hide; generated images
 * then go through encoding and back. The remaining tests feed in damaged files, malformed images
 * and oversized pictures, which must be refused.
 */
#include "engine/content/ImageCodec.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

namespace engine::content {
namespace {

// The fixtures were written by hand with Python's zlib and struct, not by libpng.
std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> Fixture(const char* name) {
    return Bytes(test_support::ReadTestData(std::filesystem::path("content") / name));
}

using Rgba = std::array<int, 4>;

// Widens the four bytes of a pixel to int, so a failed comparison prints numbers and not
// characters.
Rgba At(const Image& image, int x, int y) {
    const auto* p = image.Pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

TEST(ImageCodec, DecodesIndependentlyWrittenRgba) {
    std::string error;
    auto image = DecodePng(Fixture("tiny_rgba.png"), error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->width, 3);
    ASSERT_EQ(image->height, 2);
    EXPECT_EQ(At(*image, 0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(At(*image, 1, 0), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(At(*image, 2, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(At(*image, 0, 1), (Rgba{255, 255, 255, 128}));
    EXPECT_EQ(At(*image, 1, 1), (Rgba{0, 0, 0, 255}));
    // The colour under a zero alpha must survive, which rules out premultiplying or clearing
    // transparent pixels.
    EXPECT_EQ(At(*image, 2, 1), (Rgba{10, 20, 30, 0}));
}

TEST(ImageCodec, DecodesPaletteWithTransparencyToRgba) {
    std::string error;
    auto image = DecodePng(Fixture("tiny_palette.png"), error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->width, 2);
    ASSERT_EQ(image->height, 2);
    EXPECT_EQ(At(*image, 0, 0), (Rgba{200, 100, 50, 64}));
    EXPECT_EQ(At(*image, 1, 0), (Rgba{1, 2, 3, 255}));
    EXPECT_EQ(At(*image, 0, 1), (Rgba{1, 2, 3, 255}));
    EXPECT_EQ(At(*image, 1, 1), (Rgba{200, 100, 50, 64}));
}

// Fills an image so that the channels vary differently with position; the casts keep values modulo
// 256. Pixel (1, 2) becomes 9, 26, 9 with alpha 31 + 34 = 65, or 255 when opaque.
Image Pattern(int w, int h, bool opaque) {
    Image image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            auto* p = image.Pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x * 7 + y);
            p[1] = static_cast<std::uint8_t>(y * 13);
            p[2] = static_cast<std::uint8_t>((x ^ y) * 3);
            p[3] = opaque ? 255 : static_cast<std::uint8_t>(x * 31 + y * 17);
        }
    }
    return image;
}

class ImageCodecRoundTrip : public testing::TestWithParam<bool> {};

TEST_P(ImageCodecRoundTrip, EncodeThenDecodeKeepsEveryPixel) {
    const Image original = Pattern(37, 19, GetParam());
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(EncodePng(original, bytes, error)) << error;
    auto decoded = DecodePng(bytes, error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->width, original.width);
    EXPECT_EQ(decoded->height, original.height);
    EXPECT_EQ(decoded->rgba, original.rgba);

    std::vector<std::uint8_t> again;
    ASSERT_TRUE(EncodePng(original, again, error));
    EXPECT_EQ(again, bytes) << "encoding must be deterministic for stable content hashes";
}

INSTANTIATE_TEST_SUITE_P(OpaqueAndTranslucent, ImageCodecRoundTrip, testing::Bool());

TEST(ImageCodec, OpaqueImageIsStoredWithoutAlpha) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(EncodePng(Pattern(4, 4, true), bytes, error));
    ASSERT_GT(bytes.size(), 26u);
    // The colour type sits at byte 25: 8 signature bytes, 8 for the chunk's length and type, then
    // 9 bytes of width, height and bit depth.
    EXPECT_EQ(bytes[25], 2) << "IHDR colour type RGB";
    ASSERT_TRUE(EncodePng(Pattern(4, 4, false), bytes, error));
    EXPECT_EQ(bytes[25], 6) << "IHDR colour type RGBA";
}

TEST(ImageCodec, WritesAFileThatDecodes) {
    test_support::TempDir dir;
    // The test does not create the "art" folder itself, so the writer has to.
    const auto path = dir / "art" / "pattern.png";
    std::string error;
    ASSERT_TRUE(WritePngFile(Pattern(5, 3, false), path, error)) << error;
    auto decoded = DecodePng(Bytes(test_support::ReadFile(path)), error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->rgba, Pattern(5, 3, false).rgba);
}

TEST(ImageCodec, RefusesToEncodeBrokenImages) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(EncodePng(Image{}, bytes, error));
    Image wrong(4, 4);
    // A 4x4 image needs 4 * 4 * 4 = 64 bytes; 10 contradict its declared size.
    wrong.rgba.resize(10);
    EXPECT_FALSE(EncodePng(wrong, bytes, error));
    EXPECT_FALSE(error.empty());
}

TEST(ImageCodec, BadInputFailsCleanly) {
    const auto good = Fixture("tiny_rgba.png");
    std::vector<std::vector<std::uint8_t>> bad;
    bad.push_back({});
    bad.push_back({0x89, 'P', 'N', 'G'});
    bad.push_back(std::vector<std::uint8_t>(200, 0xAB));
    // The cuts leave the signature alone (8), half a header (20), a whole header with nothing
    // after it (33), and then parts of what follows. The fixture must be longer than 72 bytes for
    // the last to be a cut.
    for (std::size_t cut : {8u, 20u, 33u, 45u, 60u, 72u}) {
        bad.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    }
    auto corrupt = good;
    // The header ends at byte 33 and the next chunk's length and type take 8 more, so damage
    // starts in that chunk's data at 41. The last 12 bytes, the closing IEND chunk, stay intact.
    for (std::size_t i = 41; i < corrupt.size() - 12; ++i)
        corrupt[i] ^= 0x5A;
    bad.push_back(corrupt);
    auto badCrc = good;
    badCrc[29] ^= 1;  // the IHDR checksum
    bad.push_back(badCrc);

    for (std::size_t i = 0; i < bad.size(); ++i) {
        // A fresh string for each case keeps an earlier message from satisfying the check below.
        std::string error;
        EXPECT_FALSE(DecodePng(bad[i], error)) << "case " << i;
        EXPECT_FALSE(error.empty()) << "case " << i;
    }
}

TEST(ImageCodec, RefusesPicturesBeyondTheLimits) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(EncodePng(Pattern(64, 32, true), bytes, error));
    // Limits are inclusive: 64 by 32 with exactly 2048 pixels passes. Each refusal below breaks
    // one limit and leaves the others wide enough, the last by allowing 2047 pixels.
    EXPECT_TRUE(DecodePng(bytes, error, PngLimits{64, 32, 64 * 32}));
    EXPECT_FALSE(DecodePng(bytes, error, PngLimits{63, 32, 1 << 20}));
    EXPECT_NE(error.find("64x32"), std::string::npos) << error;
    EXPECT_FALSE(DecodePng(bytes, error, PngLimits{64, 31, 1 << 20}));
    EXPECT_FALSE(DecodePng(bytes, error, PngLimits{1024, 1024, 64 * 32 - 1}));
}

TEST(ImageCodec, HugeDeclaredSizeIsRefusedBeforeAllocating) {
    // The tiny file with its header claiming 100000 x 100000 pixels: must fail on the limits, not on memory.
    auto header = Fixture("tiny_rgba.png");
    ASSERT_GE(header.size(), 33u);
    // PNG stores sizes with the high byte first, so these bytes read 0x000186A0 = 100000. They
    // replace the width at 16 and the height at 20.
    const std::uint8_t size[4] = {0x00, 0x01, 0x86, 0xA0};
    std::copy(size, size + 4, header.begin() + 16);
    std::copy(size, size + 4, header.begin() + 20);
    // IHDR crc over type and data, computed with Python's zlib.crc32 for these bytes.
    const std::uint8_t crc[4] = {0xA8, 0x52, 0x0B, 0xC8};
    // A matching checksum gets the header past the integrity check, so the size limit is what
    // refuses it.
    std::copy(crc, crc + 4, header.begin() + 29);
    std::string error;
    EXPECT_FALSE(DecodePng(header, error));
    EXPECT_NE(error.find("larger than allowed"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine::content
