#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Image.h"

namespace engine {

enum class FilterMode { Point, Bilinear };

// A texture made of CPU pixels. Back ends upload it and upload again when the version changes.
class Texture {
public:
    Texture() : id_(NextId()) {}
    explicit Texture(Image image) : id_(NextId()), image_(std::move(image)) {}

    std::uint64_t Id() const { return id_; }
    std::uint64_t Version() const { return version_; }
    int Width() const { return image_.width; }
    int Height() const { return image_.height; }
    const Image& Pixels() const { return image_; }
    // Edit the pixels, then call Apply so back ends pick up the change.
    Image& MutablePixels() { return image_; }
    void Apply() { ++version_; }
    void Replace(Image image) {
        image_ = std::move(image);
        ++version_;
    }
    FilterMode Filter() const { return filter_; }
    void SetFilter(FilterMode f) { filter_ = f; }
    const std::string& Name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }

private:
    static std::uint64_t NextId() {
        static std::atomic<std::uint64_t> next{1};
        return next++;
    }
    std::uint64_t id_;
    std::uint64_t version_ = 1;
    Image image_;
    FilterMode filter_ = FilterMode::Bilinear;
    std::string name_;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
