#pragma once

#include <sndfile.h>

#include <cstddef>
#include <span>
#include <vector>

namespace engine::audio {

// libsndfile's virtual I/O over bytes in memory: content arrives from the content service as bytes and
// encoded files are built in memory, so no sound ever goes through a file path.
class MemorySoundFile {
public:
    // Reads `data`, which must outlive the open sound file.
    explicit MemorySoundFile(std::span<const std::byte> data) : readView_(data) {}
    // Starts an empty buffer that libsndfile writes into.
    MemorySoundFile() : writable_(true) {}

    static SF_VIRTUAL_IO& Io();
    std::vector<std::byte> TakeWritten() { return std::move(written_); }

private:
    struct Callbacks;
    std::span<const std::byte> Contents() const { return writable_ ? std::span(written_) : readView_; }

    std::span<const std::byte> readView_;
    std::vector<std::byte> written_;
    bool writable_ = false;
    sf_count_t position_ = 0;
};

}  // namespace engine::audio
