/*
 * Converts between PNG bytes and RGBA8 images through libpng's simplified API. Decoding goes from
 * signature to header to limits, and only then allocates and reads pixels. Encoding checks the
 * buffer, picks RGB or RGBA, asks libpng for the size and then writes. Failures come back as an
 * empty or false result with a reason in `error`.
 */
#include "engine/content/ImageCodec.h"

#include "engine/content/FileBytes.h"

#include <png.h>

namespace engine::content {
namespace {

// libpng's simplified API keeps its own setjmp inside, so errors come back as a zero result and a message.
struct PngImage {
    // Zeroed because libpng expects a cleared structure with only the version set; the destructor
    // can then run even if no read or write began. Copying is deleted since two copies would free
    // the same libpng state.
    png_image image{};
    PngImage() { image.version = PNG_IMAGE_VERSION; }
    ~PngImage() { png_image_free(&image); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
    std::string Message() const { return image.message[0] != '\0' ? image.message : "unknown libpng error"; }
};

// Looks at every fourth byte, the alpha, and stops at the first that is not 255. No pixels would
// count as opaque, but EncodePng refuses such images beforehand.
bool IsOpaque(const Image& image) {
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) {
        if (image.rgba[i] != 255)
            return false;
    }
    return true;
}

}  // namespace

std::optional<Image> DecodePng(std::span<const std::uint8_t> bytes, std::string& error,
                               const PngLimits& limits) {
    // The length test comes first because the signature check reads 8 bytes.
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        error = "not a PNG file";
        return std::nullopt;
    }
    PngImage png;
    if (png_image_begin_read_from_memory(&png.image, bytes.data(), bytes.size()) == 0) {
        error = "bad PNG header: " + png.Message();
        return std::nullopt;
    }
    const auto width = png.image.width;
    const auto height = png.image.height;
    // Sides and area are limited separately: with the defaults, 8192x2048 is exactly the 16777216
    // pixels allowed, while 8192x8192 passes both side tests and fails on area. The cast widens
    // the product before multiplying.
    if (width == 0 || height == 0 || width > static_cast<png_uint_32>(limits.maxWidth) ||
        height > static_cast<png_uint_32>(limits.maxHeight) ||
        static_cast<std::size_t>(width) * height > limits.maxPixels) {
        error = "PNG of " + std::to_string(width) + "x" + std::to_string(height) + " is larger than allowed";
        return std::nullopt;
    }
    // Must stand between the two read calls: the first fills in the file's own format, and
    // replacing it makes the second convert to four bytes per pixel. Row stride 0 means rows
    // without padding.
    png.image.format = PNG_FORMAT_RGBA;
    Image image(static_cast<int>(width), static_cast<int>(height));
    if (png_image_finish_read(&png.image, nullptr, image.rgba.data(), 0, nullptr) == 0) {
        error = "bad PNG data: " + png.Message();
        return std::nullopt;
    }
    return image;
}

bool EncodePng(const Image& image, std::vector<std::uint8_t>& out, std::string& error) {
    if (image.Empty() || image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        error = "image has no pixels or a pixel buffer of the wrong size";
        return false;
    }
    // An opaque picture drops its alpha channel: a quarter less to store and to decode.
    std::vector<std::uint8_t> rgb;
    const void* pixels = image.rgba.data();
    PngImage png;
    png.image.width = static_cast<png_uint_32>(image.width);
    png.image.height = static_cast<png_uint_32>(image.height);
    png.image.format = PNG_FORMAT_RGBA;
    if (IsOpaque(image)) {
        // Three of every four bytes are kept, so a 2x2 picture goes from 16 bytes to 12.
        rgb.reserve(image.rgba.size() / 4 * 3);
        for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
            rgb.insert(rgb.end(), image.rgba.begin() + static_cast<std::ptrdiff_t>(i),
                       image.rgba.begin() + static_cast<std::ptrdiff_t>(i + 3));
        }
        // `pixels` now points into `rgb`, which therefore has to outlive both write calls.
        pixels = rgb.data();
        png.image.format = PNG_FORMAT_RGB;
    }
    png_alloc_size_t size = 0;
    // With a null buffer libpng writes nothing and only stores the needed byte count in `size`.
    if (png_image_write_to_memory(&png.image, nullptr, &size, 0, pixels, 0, nullptr) == 0) {
        error = "cannot encode PNG: " + png.Message();
        return false;
    }
    out.resize(size);
    if (png_image_write_to_memory(&png.image, out.data(), &size, 0, pixels, 0, nullptr) == 0) {
        error = "cannot encode PNG: " + png.Message();
        out.clear();
        return false;
    }
    // The second call sets `size` to the bytes actually written.
    out.resize(size);
    return true;
}

bool WritePngFile(const Image& image, const std::filesystem::path& path, std::string& error) {
    std::vector<std::uint8_t> bytes;
    // A failed encode stops here, before anything on disk is touched.
    return EncodePng(image, bytes, error) && WriteFileBytes(path, bytes, error);
}

}  // namespace engine::content
