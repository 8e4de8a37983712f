#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/audio/SoundBank.h"
#include "fuzz/FuzzContract.h"

using engine::audio::DecodeParams;
using engine::audio::SoundBank;
using engine::fuzz::Require;

// libsndfile leaks libvorbis's setup (about 6 KB) when it fails to open a damaged Ogg file; not ours to fix.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:vorbis_info_init\n";
}

namespace {

constexpr int kMixerRate = 48000;

// Ogg's page checksum: CRC-32 with polynomial 0x04C11DB7, most significant bit first, starting at zero.
std::uint32_t OggCrc(const std::uint8_t* bytes, std::size_t size) {
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= std::uint32_t{bytes[i]} << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// Puts right the checksum of every whole Ogg page, which libogg checks before reading one; false when none
// was wrong.
bool RepairOggChecksums(std::vector<std::uint8_t>& ogg) {
    constexpr std::size_t kHeaderSize = 27;
    constexpr std::string_view kCapture = "OggS";
    bool changed = false;
    const std::string_view text(reinterpret_cast<const char*>(ogg.data()), ogg.size());
    std::size_t at = text.find(kCapture);
    while (at != std::string_view::npos && at + kHeaderSize <= ogg.size()) {
        const std::size_t segments = ogg[at + 26];
        std::size_t length = kHeaderSize + segments;
        if (at + length > ogg.size())
            break;
        for (std::size_t s = 0; s < segments; ++s)
            length += ogg[at + kHeaderSize + s];
        if (at + length > ogg.size())
            break;
        std::uint8_t stored[4];
        for (int i = 0; i < 4; ++i) {
            stored[i] = ogg[at + 22 + i];
            ogg[at + 22 + i] = 0;
        }
        const std::uint32_t crc = OggCrc(&ogg[at], length);
        for (int i = 0; i < 4; ++i) {
            ogg[at + 22 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
            changed = changed || ogg[at + 22 + i] != stored[i];
        }
        at = text.find(kCapture, at + length);
    }
    return changed;
}

void DecodeAndCheck(std::span<const std::uint8_t> bytes) {
    // A file at a very low sampling rate resamples to many times its size; a short limit keeps each run fast
    // and takes the same paths as the ten minutes a game allows.
    const DecodeParams params{.maxSeconds = 5};
    const auto result = SoundBank::Decode(std::as_bytes(bytes), kMixerRate, params);
    if (!result) {
        Require(!result.error.empty(), "a refused sound says why");
        return;
    }
    Require(result.error.empty(), "a decoded sound has no error");
    const SoundBank& bank = *result.bank;
    Require(bank.SampleRate() == kMixerRate, "a bank is at the mixer's rate");
    Require(bank.FrameCount() > 0, "a bank holds samples");
    Require(bank.Samples().size() == static_cast<std::size_t>(bank.FrameCount()) * 2, "a bank is stereo");
    Require(bank.SourceChannels() >= 1 && bank.SourceSampleRate() > 0, "the source wave information is sane");
    Require(static_cast<double>(bank.SourceFrameCount()) <= params.maxSeconds * bank.SourceSampleRate(),
            "no sound is longer than allowed");
    for (float sample : bank.Samples()) {
        Require(std::isfinite(sample) && std::fabs(sample) <= engine::audio::kMaxSampleMagnitude,
                "every sample is finite and bounded, so no mix of them overflows");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::fuzz::CheckAsGivenAndRepaired({data, size}, RepairOggChecksums, DecodeAndCheck);
    return 0;
}
