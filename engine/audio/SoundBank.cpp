/*
 * Decodes Ogg and WAV bytes into interleaved stereo floats at one target rate, held in a bank.
 * Decode checks the header, reads in chunks under a length limit, cleans each sample, and
 * resamples when the rates differ. Failures come back as a message with a null bank. The
 * asynchronous variant runs the same path on another thread, while FromStereo wraps samples that
 * already exist.
 */
#include "engine/audio/SoundBank.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/MemorySoundFile.h"

namespace engine::audio {
namespace {

constexpr int kMaxSampleRate = 384000;
constexpr int kMaxChannels = 16;
constexpr sf_count_t kChunkFrames = 4096;

// Lets each early return in Decode close the file.
struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

bool IsAcceptedContainer(int format) {
    // The mask drops the encoding and byte-order bits, so only the container is compared.
    int major = format & SF_FORMAT_TYPEMASK;
    return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_OGG;
}

// Non-finite samples (possible in float WAV files) would poison the filter state of the whole mix, and so
// would huge finite ones, whose sum overflows.
float Sanitised(float sample) {
    return std::isfinite(sample) ? std::clamp(sample, -kMaxSampleMagnitude, kMaxSampleMagnitude) : 0.0f;
}

// Linear interpolation on an exact rational position (index + remainder / targetRate), so long sounds do not
// drift; stepped without divisions, since whole songs pass through here.
std::vector<float> ResampleStereo(const std::vector<float>& source, int sourceRate, int targetRate) {
    auto sourceFrames = static_cast<std::int64_t>(source.size() / 2);
    // Rounds to the nearest frame: 100 frames from 44100 to 48000 Hz become 109. A very short
    // sound would round to none, hence the minimum of one.
    std::int64_t targetFrames =
        std::max<std::int64_t>((sourceFrames * targetRate + sourceRate / 2) / sourceRate, 1);
    std::vector<float> target(static_cast<size_t>(targetFrames) * 2);
    // From 96000 to 44100 Hz each output frame advances 2 source frames and 7800/44100 of another.
    const std::int64_t wholeStep = sourceRate / targetRate;
    const std::int64_t remainderStep = sourceRate % targetRate;
    const float toFraction = 1.0f / static_cast<float>(targetRate);
    std::int64_t index = 0;
    std::int64_t remainder = 0;
    for (std::int64_t i = 0; i < targetFrames; ++i) {
        // Beyond the last source frame the position is held there with fraction 0, which repeats
        // the final sample.
        std::int64_t at = std::min(index, sourceFrames - 1);
        std::int64_t next = std::min(at + 1, sourceFrames - 1);
        float fraction = at == index ? static_cast<float>(remainder) * toFraction : 0.0f;
        for (int c = 0; c < 2; ++c) {
            float a = source[static_cast<size_t>(at * 2 + c)];
            float b = source[static_cast<size_t>(next * 2 + c)];
            target[static_cast<size_t>(i * 2 + c)] = a + (b - a) * fraction;
        }
        index += wholeStep;
        remainder += remainderStep;
        // Both terms are below targetRate, so one subtraction always brings the remainder back
        // into range.
        if (remainder >= targetRate) {
            remainder -= targetRate;
            ++index;
        }
    }
    return target;
}

SoundBankResult Failure(std::string message) {
    return {nullptr, "sound bank: " + std::move(message)};
}

}  // namespace

SoundBankResult SoundBank::Decode(std::span<const std::byte> data, int sampleRate,
                                  const DecodeParams& params) {
    if (sampleRate <= 0 || sampleRate > kMaxSampleRate)
        return Failure("unsupported target sampling rate");
    if (data.empty())
        return Failure("no data");

    // Declared before the file so that it is destroyed after it; libsndfile holds its address
    // until closing.
    MemorySoundFile memory(data);
    SF_INFO info{};
    SndfilePtr file(sf_open_virtual(&MemorySoundFile::Io(), SFM_READ, &info, &memory));
    // No handle exists after a failed open; a null argument asks libsndfile for that error.
    if (!file)
        return Failure(std::string("not a readable sound file (") + sf_strerror(nullptr) + ")");
    if (!IsAcceptedContainer(info.format))
        return Failure("only Ogg Vorbis and WAV are accepted");
    if (info.channels <= 0 || info.channels > kMaxChannels)
        return Failure("unsupported channel count");
    if (info.samplerate <= 0 || info.samplerate > kMaxSampleRate)
        return Failure("unsupported sampling rate");

    // The limit is in source frames: 2 seconds at 44100 Hz allow 88200.
    auto maxFrames = static_cast<std::int64_t>(params.maxSeconds * info.samplerate);
    std::vector<float> stereo;
    // The header's frame count is just a hint for reserving, used within the limit; the loop below
    // counts what is really read.
    if (info.frames > 0 && info.frames <= maxFrames)
        stereo.reserve(static_cast<size_t>(info.frames) * 2);
    std::vector<float> chunk(static_cast<size_t>(kChunkFrames * info.channels));
    std::int64_t frames = 0;
    for (;;) {
        sf_count_t got = sf_readf_float(file.get(), chunk.data(), kChunkFrames);
        if (got <= 0)
            break;
        // Checked before the chunk is stored, so the buffer doesn't grow past the limit.
        if (frames + got > maxFrames)
            return Failure("sound is longer than allowed");
        for (sf_count_t f = 0; f < got; ++f) {
            const float* frame = chunk.data() + f * info.channels;
            stereo.push_back(Sanitised(frame[0]));
            // Mono is doubled to both sides; with more than two channels, those after the second
            // are dropped.
            stereo.push_back(Sanitised(frame[info.channels > 1 ? 1 : 0]));
        }
        frames += got;
    }
    // The loop stops the same way at the end and at damage, so the error state has to tell them
    // apart.
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
        return Failure(std::string("damaged sound data (") + sf_strerror(file.get()) + ")");
    }
    if (frames == 0)
        return Failure("the sound holds no samples");

    auto bank = std::shared_ptr<SoundBank>(new SoundBank());
    bank->sampleRate_ = sampleRate;
    bank->sourceSampleRate_ = info.samplerate;
    bank->sourceFrameCount_ = frames;
    bank->sourceChannels_ = info.channels;
    // The samples are at the target rate, while the source fields above describe the file before
    // resampling.
    bank->samples_ = info.samplerate == sampleRate ? std::move(stereo)
                                                   : ResampleStereo(stereo, info.samplerate, sampleRate);
    return {std::move(bank), {}};
}

std::future<SoundBankResult> SoundBank::DecodeAsync(std::vector<std::byte> data, int sampleRate,
                                                    DecodeParams params) {
    // The task owns the bytes, so the caller needn't keep them. Destroying the returned future
    // waits for decoding to finish, so it has to be kept to gain anything.
    return std::async(std::launch::async, [data = std::move(data), sampleRate, params] {
        return Decode(data, sampleRate, params);
    });
}

std::shared_ptr<const SoundBank> SoundBank::FromStereo(std::vector<float> interleaved, int sampleRate) {
    auto bank = std::shared_ptr<SoundBank>(new SoundBank());
    // An odd last sample has no partner: five values become two frames. Empty input still gives a
    // bank, with no frames.
    if (interleaved.size() % 2 != 0)
        interleaved.pop_back();
    for (float& sample : interleaved)
        sample = Sanitised(sample);
    bank->sampleRate_ = sampleRate;
    bank->sourceSampleRate_ = sampleRate;
    bank->sourceFrameCount_ = static_cast<std::int64_t>(interleaved.size() / 2);
    bank->sourceChannels_ = 2;
    bank->samples_ = std::move(interleaved);
    return bank;
}

}  // namespace engine::audio
