#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace engine::audio {

enum class SoundFileFormat { Wav16, WavFloat, OggVorbis };

struct EncodeParams {
    SoundFileFormat format = SoundFileFormat::OggVorbis;
    int channels = 2;
    int sampleRate = 48000;
    double vorbisQuality = 0.6;  // 0 (smallest) to 1 (best)
};

struct EncodeResult {
    std::vector<std::byte> bytes;  // the whole file; empty when encoding failed
    std::string error;
    explicit operator bool() const { return error.empty(); }
};

// Encodes interleaved float PCM into a WAV or Ogg Vorbis file in memory (the content generator, tests and
// benchmarks make their sounds with it). Any thread.
EncodeResult EncodeSound(std::span<const float> interleaved, const EncodeParams& params);

}  // namespace engine::audio
