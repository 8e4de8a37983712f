/*
 * Encodes interleaved float samples into a complete WAV or Ogg Vorbis file in memory, using
 * libsndfile. EncodeSound checks the sample count, opens a write handle over a MemorySoundFile,
 * feeds it in chunks and closes it before taking the bytes. A failure on the way returns no bytes
 * and a prefixed error text, and that text is what makes the result test false.
 */
#include "engine/audio/SoundEncoder.h"

#include <sndfile.h>

#include <algorithm>

#include "engine/audio/MemorySoundFile.h"

namespace engine::audio {
namespace {

constexpr sf_count_t kChunkFrames = 4096;

int SndfileFormat(SoundFileFormat format) {
    switch (format) {
        case SoundFileFormat::Wav16:
            return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        case SoundFileFormat::WavFloat:
            return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        case SoundFileFormat::OggVorbis:
            return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    }
    // Reached only by a value outside the enum; libsndfile refuses to open a file with format 0.
    return 0;
}

EncodeResult Failure(std::string message) {
    return {{}, "sound encoder: " + std::move(message)};
}

}  // namespace

EncodeResult EncodeSound(std::span<const float> interleaved, const EncodeParams& params) {
    // With 2 channels, 5 samples are refused. An empty span passes and gives a file without
    // frames.
    if (params.channels <= 0 || interleaved.size() % static_cast<size_t>(params.channels) != 0) {
        return Failure("sample count is not a whole number of frames");
    }
    MemorySoundFile memory;
    SF_INFO info{};
    info.channels = params.channels;
    info.samplerate = params.sampleRate;
    info.format = SndfileFormat(params.format);
    SNDFILE* file = sf_open_virtual(&MemorySoundFile::Io(), SFM_WRITE, &info, &memory);
    if (!file)
        return Failure(sf_strerror(nullptr));
    if (params.format == SoundFileFormat::OggVorbis) {
        double quality = params.vorbisQuality;
        // The quality has to be set before the first write, when the Vorbis encoder is
        // initialised.
        sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
    }
    // In chunks: the Vorbis encoder takes stack space in proportion to one write, and a whole song overflows
    // it.
    auto frames = static_cast<sf_count_t>(interleaved.size() / static_cast<size_t>(params.channels));
    std::string error;
    for (sf_count_t done = 0; done < frames && error.empty();) {
        sf_count_t count = std::min<sf_count_t>(kChunkFrames, frames - done);
        if (sf_writef_float(file, interleaved.data() + done * params.channels, count) != count) {
            error = sf_strerror(file);
        }
        done += count;
    }
    // Closing completes the headers and flushes the last data, so the bytes are whole only
    // afterwards. It runs after a failed write too, and the earlier error is kept.
    if (sf_close(file) != 0 && error.empty())
        error = "could not finish the file";
    if (!error.empty())
        return Failure(error);
    return {memory.TakeWritten(), {}};
}

}  // namespace engine::audio
