/*
 * Reads a whole sound file into memory as float samples through libsndfile, or returns nothing
 * when it cannot be opened.
 */
#include "DecodedAudio.h"

#include <sndfile.h>

std::optional<DecodedAudio> DecodeAudioFile(const std::filesystem::path& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return std::nullopt;
    DecodedAudio audio;
    audio.sampleRate = info.samplerate;
    audio.channels = info.channels;
    audio.format = info.format;
    std::vector<float> block(4096 * static_cast<std::size_t>(info.channels));
    sf_count_t got;
    while ((got = sf_readf_float(file, block.data(), 4096)) > 0) {
        // Here got counts frames, so a last block of 100 stereo frames appends 200 values.
        audio.interleaved.insert(audio.interleaved.end(), block.begin(), block.begin() + got * info.channels);
    }
    sf_close(file);
    return audio;
}
