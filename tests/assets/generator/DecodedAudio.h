#pragma once

#include <filesystem>
#include <optional>
#include <vector>

// A sound file read back through libsndfile, as the engine's audio will read it.
struct DecodedAudio {
    int sampleRate = 0;
    int channels = 0;
    int format = 0;
    std::vector<float> interleaved;

    std::size_t Frames() const {
        return channels > 0 ? interleaved.size() / static_cast<std::size_t>(channels) : 0;
    }
    double Seconds() const { return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0; }
};

std::optional<DecodedAudio> DecodeAudioFile(const std::filesystem::path& path);
