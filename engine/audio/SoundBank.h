#pragma once

#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine::audio {

class SoundBank;

// Decoded samples keep within ±kMaxSampleMagnitude (full scale is 1): far above any real recording, yet low
// enough that every voice of a mix sums to a finite value.
constexpr float kMaxSampleMagnitude = 8;

struct DecodeParams {
    // Longer sounds are refused rather than decoded into an unbounded buffer.
    double maxSeconds = 600;
};

struct SoundBankResult {
    std::shared_ptr<const SoundBank> bank;  // null when decoding failed
    std::string error;                      // why it failed; empty on success
    explicit operator bool() const { return bank != nullptr; }
};

// One decoded sound: stereo float PCM at the mixer's rate, shared by every voice that plays it.
class SoundBank {
public:
    // Decodes a whole Ogg Vorbis or WAV file held in memory. Mono is duplicated to both sides, more than two
    // channels keep the first two, another sampling rate is resampled linearly. Bad data gives an error.
    // Any thread.
    static SoundBankResult Decode(std::span<const std::byte> data, int sampleRate,
                                  const DecodeParams& params = {});
    // The same on a worker thread, for content that must not stall a frame; poll the future once a frame.
    // Dropping the future waits for the decode to finish.
    static std::future<SoundBankResult> DecodeAsync(std::vector<std::byte> data, int sampleRate,
                                                    DecodeParams params = {});
    // A bank from interleaved stereo PCM already at `sampleRate` (synthesised sounds).
    static std::shared_ptr<const SoundBank> FromStereo(std::vector<float> interleaved, int sampleRate);

    int SampleRate() const { return sampleRate_; }
    std::int64_t FrameCount() const { return static_cast<std::int64_t>(samples_.size() / 2); }
    double Duration() const { return static_cast<double>(FrameCount()) / sampleRate_; }
    // Interleaved left, right.
    std::span<const float> Samples() const { return samples_; }

    // The wave information of the file as it was stored, before conversion.
    int SourceSampleRate() const { return sourceSampleRate_; }
    std::int64_t SourceFrameCount() const { return sourceFrameCount_; }
    int SourceChannels() const { return sourceChannels_; }

private:
    SoundBank() = default;

    std::vector<float> samples_;
    int sampleRate_ = 0;
    int sourceSampleRate_ = 0;
    std::int64_t sourceFrameCount_ = 0;
    int sourceChannels_ = 0;
};

}  // namespace engine::audio
