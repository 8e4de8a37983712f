/*
 * Checks the path from sound file bytes to the SoundBank that the mixer plays, and the encoder
 * that produces most of those bytes. Decoding yields interleaved stereo floats at the requested
 * rate, whatever the file's own rate and channel count, while the bank also reports the source's
 * figures. One WAV is assembled by hand, so the decoder is also judged without the encoder. The
 * remaining tests feed in extreme sample values, unsupported files and randomly damaged ones,
 * where a decode must give either a usable bank or an error text.
 */
#include "engine/audio/SoundBank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/audio/SoundEncoder.h"
#include "engine/audio/VirtualAudioDevice.h"
#include "tests/engine/audio/AudioTestSignals.h"

namespace engine::audio {
namespace {

using testing::Lcg;
using testing::SineStereo;

std::vector<std::byte> Encode(const std::vector<float>& samples, SoundFileFormat format, int channels,
                              int sampleRate) {
    // A failed encode is recorded with its message but does not stop the caller, which goes on
    // with whatever bytes came back.
    EncodeResult encoded = EncodeSound(samples, {format, channels, sampleRate});
    EXPECT_TRUE(encoded) << encoded.error;
    return encoded.bytes;
}

SoundBankResult DecodeOk(const std::vector<std::byte>& bytes, int sampleRate) {
    SoundBankResult result = SoundBank::Decode(bytes, sampleRate);
    // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value.
    // Callers therefore assert on the result again before they dereference the bank.
    EXPECT_TRUE(result) << result.error;
    return result;
}

// Appends the lowest byte first: 48000 is 0xBB80, so with size 4 it becomes 80 BB 00 00. Size must
// not exceed 4, since shifting a 32-bit value by 32 is undefined.
void PutLittleEndian(std::vector<std::byte>& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<std::byte>((value >> (8 * i)) & 0xff));
}

// A canonical 16-bit PCM WAV file, byte by byte, so the decoder is checked against the file format itself.
std::vector<std::byte> HandMadeWav16(const std::vector<std::int16_t>& samples, int channels, int sampleRate) {
    std::vector<std::byte> bytes;
    auto text = [&](const char* tag) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::byte>(tag[i]));
    };
    // Counts bytes, not samples or frames: eight samples give 16, whatever the channel count.
    auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    text("RIFF");
    // The RIFF size leaves out its own 8-byte header. It covers 4 bytes of WAVE, 24 of the fmt
    // chunk, 8 of the data chunk's header and the samples, so 16 bytes of data give 52.
    PutLittleEndian(bytes, 36 + dataSize, 4);
    text("WAVE");
    text("fmt ");
    // The fmt body that follows must be exactly this long: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    PutLittleEndian(bytes, 16, 4);
    PutLittleEndian(bytes, 1, 2);
    // Written unchecked, so a test can pass 0 here to get a header that no reader should accept.
    PutLittleEndian(bytes, static_cast<std::uint32_t>(channels), 2);
    PutLittleEndian(bytes, static_cast<std::uint32_t>(sampleRate), 4);
    PutLittleEndian(bytes, static_cast<std::uint32_t>(sampleRate * channels * 2), 4);
    PutLittleEndian(bytes, static_cast<std::uint32_t>(channels * 2), 2);
    PutLittleEndian(bytes, 16, 2);
    text("data");
    PutLittleEndian(bytes, dataSize, 4);
    for (std::int16_t sample : samples)
        PutLittleEndian(bytes, static_cast<std::uint16_t>(sample), 2);
    return bytes;
}

// Sixteen-bit value n reads as n / 32768.
TEST(SoundBankDecode, Wav16StereoGivesTheStoredSamples) {
    const std::vector<std::int16_t> stored = {0, 16384, -8192, 4096, 32767, -32768, 3, -1};
    SoundBankResult result = DecodeOk(HandMadeWav16(stored, 2, 48000), 48000);
    ASSERT_TRUE(result);
    const SoundBank& bank = *result.bank;
    EXPECT_EQ(bank.FrameCount(), 4);
    EXPECT_EQ(bank.SampleRate(), 48000);
    EXPECT_EQ(bank.SourceChannels(), 2);
    // Exact equality is fair here, because a sixteen-bit integer divided by 32768 fits a float
    // without rounding. Eight stored samples in two channels make the four frames expected above.
    const std::vector<float> expected = {0.0f,  0.5f,         -0.25f,       0.125f, 32767 / 32768.0f,
                                         -1.0f, 3 / 32768.0f, -1 / 32768.0f};
    EXPECT_EQ(std::vector<float>(bank.Samples().begin(), bank.Samples().end()), expected);
}

TEST(SoundBankDecode, EncoderWritesWhatTheDecoderReads) {
    const std::vector<float> stored = {0.0f, 0.5f, -0.25f, 0.125f};
    SoundBankResult result = DecodeOk(Encode(stored, SoundFileFormat::Wav16, 2, 48000), 48000);
    ASSERT_TRUE(result);
    // One sixteen-bit step of difference is allowed for the rounding on the way through the file.
    for (size_t i = 0; i < stored.size(); ++i)
        EXPECT_NEAR(result.bank->Samples()[i], stored[i], 1.0 / 32768) << i;
}

TEST(SoundBankDecode, MonoIsDuplicatedToBothSides) {
    // Float WAV keeps these values bit for bit, so both sides can be compared exactly.
    const std::vector<float> mono = {0.25f, -0.5f, 0.75f};
    SoundBankResult result = DecodeOk(Encode(mono, SoundFileFormat::WavFloat, 1, 48000), 48000);
    ASSERT_TRUE(result);
    EXPECT_EQ(result.bank->SourceChannels(), 1);
    const std::vector<float> expected = {0.25f, 0.25f, -0.5f, -0.5f, 0.75f, 0.75f};
    EXPECT_EQ(std::vector<float>(result.bank->Samples().begin(), result.bank->Samples().end()), expected);
}

TEST(SoundBankDecode, MoreThanTwoChannelsKeepTheFirstTwo) {
    // Two frames of four channels. Samples 3 and 4 of each frame are dropped, not mixed into the
    // first two.
    const std::vector<float> quad = {0.1f, 0.2f, 0.3f, 0.4f, -0.1f, -0.2f, -0.3f, -0.4f};
    SoundBankResult result = DecodeOk(Encode(quad, SoundFileFormat::WavFloat, 4, 48000), 48000);
    ASSERT_TRUE(result);
    const std::vector<float> expected = {0.1f, 0.2f, -0.1f, -0.2f};
    EXPECT_EQ(std::vector<float>(result.bank->Samples().begin(), result.bank->Samples().end()), expected);
}

struct ResampleCase {
    int sourceRate;
    int targetRate;
    // Encoded as one channel, so the same expected value must appear on the left and the right of
    // each frame.
    std::vector<float> mono;
    std::vector<float> expected;
};

class SoundBankResample : public ::testing::TestWithParam<ResampleCase> {};

// Expected values worked out by hand: target frame i sits at source position i * source / target.
TEST_P(SoundBankResample, InterpolatesLinearly) {
    const ResampleCase& c = GetParam();
    SoundBankResult result =
        DecodeOk(Encode(c.mono, SoundFileFormat::WavFloat, 1, c.sourceRate), c.targetRate);
    ASSERT_TRUE(result);
    EXPECT_EQ(result.bank->SampleRate(), c.targetRate);
    EXPECT_EQ(result.bank->SourceSampleRate(), c.sourceRate);
    EXPECT_EQ(result.bank->SourceFrameCount(), static_cast<std::int64_t>(c.mono.size()));
    // Fatal on a mismatch, because the loop below indexes the bank by the expected length.
    ASSERT_EQ(result.bank->FrameCount(), static_cast<std::int64_t>(c.expected.size()));
    for (size_t i = 0; i < c.expected.size(); ++i) {
        EXPECT_NEAR(result.bank->Samples()[2 * i], c.expected[i], 1e-6) << i;
        EXPECT_NEAR(result.bank->Samples()[2 * i + 1], c.expected[i], 1e-6) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rates, SoundBankResample,
    ::testing::Values(
        ResampleCase{24000, 48000, {0, 0.5f, 1, 0.5f}, {0, 0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.5f}},
        ResampleCase{48000, 32000, {0, 0.3f, 0.6f}, {0, 0.45f}},
        ResampleCase{44100, 48000, std::vector<float>(441, 0.5f), std::vector<float>(480, 0.5f)}));

TEST(SoundBankDecode, ResampledLengthKeepsTheDuration) {
    SoundBankResult result =
        DecodeOk(Encode(SineStereo(44100 * 2, 44100, 440, 0.5f), SoundFileFormat::Wav16, 2, 44100), 48000);
    ASSERT_TRUE(result);
    EXPECT_EQ(result.bank->SourceFrameCount(), 88200);
    // 88200 * 48000 / 44100 = 96000 frames, still two seconds at the new rate.
    EXPECT_EQ(result.bank->FrameCount(), 96000);
    EXPECT_DOUBLE_EQ(result.bank->Duration(), 2.0);
}

// Vorbis is lossy: the length is kept and the waveform stays close to the original.
TEST(SoundBankDecode, OggVorbisComesBackCloseToTheOriginal) {
    const int rate = 48000;
    std::vector<float> original = SineStereo(rate, rate, 440, 0.5f);
    SoundBankResult result = DecodeOk(Encode(original, SoundFileFormat::OggVorbis, 2, rate), rate);
    ASSERT_TRUE(result);
    // The sum below walks the decoded samples by the original's size, so a shorter bank has to end
    // the test here.
    ASSERT_EQ(result.bank->FrameCount(), rate);
    double errorEnergy = 0;
    double signalEnergy = 0;
    // Compares sample by sample over both channels, so a shift in time would count as error just
    // as noise does.
    for (size_t i = 0; i < original.size(); ++i) {
        double difference = result.bank->Samples()[i] - original[i];
        errorEnergy += difference * difference;
        signalEnergy += static_cast<double>(original[i]) * original[i];
    }
    EXPECT_LT(errorEnergy / signalEnergy, 1e-3);  // better than 30 dB signal to noise
}

// A minute in one call: the Vorbis encoder's stack use grows with the size of one write (45 s overflowed).
TEST(SoundEncoder, EncodesALongSongInOneCall) {
    const int rate = 48000;
    std::vector<float> song = SineStereo(rate * 60, rate, 220, 0.3f);
    SoundBankResult result = DecodeOk(Encode(song, SoundFileFormat::OggVorbis, 2, rate), rate);
    ASSERT_TRUE(result);
    EXPECT_EQ(result.bank->FrameCount(), rate * 60);
}

TEST(SoundEncoder, RefusesAPartialFrame) {
    // Three samples in two channels leave half a frame over. The encoder has to refuse the whole
    // input and return no bytes, not drop the rest.
    const std::vector<float> samples = {0.1f, 0.2f, 0.3f};
    EncodeResult result = EncodeSound(samples, {SoundFileFormat::Wav16, 2, 48000});
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.bytes.empty());
}

TEST(SoundBankDecode, AsyncGivesTheSameBank) {
    std::vector<std::byte> bytes = Encode({0.5f, -0.5f}, SoundFileFormat::Wav16, 2, 48000);
    // get() waits for the decode to finish, so the local bytes outlive the work.
    SoundBankResult result = SoundBank::DecodeAsync(bytes, 48000).get();
    ASSERT_TRUE(result) << result.error;
    // Exact, because 0.5 is 16384 / 32768 and needs no rounding in sixteen bits.
    EXPECT_EQ(result.bank->Samples()[0], 0.5f);
    EXPECT_EQ(result.bank->Samples()[1], -0.5f);
}

TEST(SoundBankDecode, NonFiniteFloatSamplesBecomeSilence) {
    // Each frame pairs one good sample with a bad one, which shows that only the bad sample is
    // silenced and its neighbour survives.
    std::vector<float> stored = {0.5f, NAN, INFINITY, -0.5f};
    SoundBankResult result = DecodeOk(Encode(stored, SoundFileFormat::WavFloat, 2, 48000), 48000);
    ASSERT_TRUE(result);
    const std::vector<float> expected = {0.5f, 0.0f, 0.0f, -0.5f};
    EXPECT_EQ(std::vector<float>(result.bank->Samples().begin(), result.bank->Samples().end()), expected);
}

// A float file may hold any finite value. Two voices of ±3e38 summed overflow, and one infinity in the
// low-pass filter's state turns the whole mix into NaN for good; resampling such values overflowed too.
class SoundBankHugeSamples : public ::testing::TestWithParam<int> {};

TEST_P(SoundBankHugeSamples, AreBoundedSoTheMixStaysFinite) {
    const int sourceRate = GetParam();
    // A float ends near 3.4e38, so each value is finite but two of them added, or the difference
    // between neighbours of opposite sign, are not. The 2.0 pair checks that values above full
    // scale but within the bound pass unchanged.
    const std::vector<float> stored = {3e38f, -3e38f, -3e38f, 3e38f, 2.0f, -2.0f, 3e38f, -3e38f};
    SoundBankResult result = DecodeOk(Encode(stored, SoundFileFormat::WavFloat, 2, sourceRate), 48000);
    ASSERT_TRUE(result);
    for (float sample : result.bank->Samples()) {
        ASSERT_TRUE(std::isfinite(sample));
        ASSERT_LE(std::fabs(sample), kMaxSampleMagnitude);
    }
    // Only at the bank's own rate do the samples skip interpolation and allow an exact comparison;
    // at 44100 just the bound is checked.
    if (sourceRate == 48000) {
        const float m = kMaxSampleMagnitude;
        const std::vector<float> expected = {m, -m, -m, m, 2.0f, -2.0f, m, -m};
        EXPECT_EQ(std::vector<float>(result.bank->Samples().begin(), result.bank->Samples().end()), expected);
    }

    SimulatedClock clock;
    Mixer mixer{clock, {48000, 8}};
    VirtualAudioDevice device{mixer, clock, {0, 1, true}};
    // Set before the pull so that the filter's state takes part in the mix, where a single
    // infinity would stay.
    mixer.SetLowPass(0.5f);
    // Two voices of the same bank add their peaks at the same frames, which is the worst case for
    // the sum.
    ASSERT_TRUE(mixer.Play({result.bank, 0, 0, 1, true}).IsValid());
    ASSERT_TRUE(mixer.Play({result.bank, 0, 0, 1, true}).IsValid());
    device.Pull(256);
    const std::vector<float> out = device.TakeOutput();
    ASSERT_FALSE(out.empty());
    for (float sample : out)
        ASSERT_TRUE(std::isfinite(sample));
}

INSTANTIATE_TEST_SUITE_P(SourceRates, SoundBankHugeSamples, ::testing::Values(48000, 44100));

std::vector<std::byte> Bytes(const std::string& text) {
    std::vector<std::byte> bytes(text.size());
    std::memcpy(bytes.data(), text.data(), text.size());
    return bytes;
}

// A valid Sun/NeXT .au file (big-endian 16-bit mono): a real format, just not one we accept.
std::vector<std::byte> SunAuFile() {
    const unsigned char header[] = {'.', 's', 'n', 'd', 0,    0,    0, 24, 0, 0, 0,    4, 0,    0,
                                    0,   3,   0,   0,   0x1f, 0x40, 0, 0,  0, 1, 0x40, 0, 0xc0, 0};
    std::vector<std::byte> bytes(sizeof(header));
    std::memcpy(bytes.data(), header, sizeof(header));
    return bytes;
}

struct BadDataCase {
    const char* name;
    std::vector<std::byte> bytes;
    DecodeParams params;
    // Only a part of the message, so its wording around this text may change without breaking the
    // case.
    const char* errorPart;
};

class SoundBankBadData : public ::testing::TestWithParam<BadDataCase> {};

TEST_P(SoundBankBadData, GivesAClearError) {
    const BadDataCase& c = GetParam();
    SoundBankResult result = SoundBank::Decode(c.bytes, 48000, c.params);
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find(c.errorPart), std::string::npos) << result.error;
}

// 4800 frames at 48000 Hz last 0.1 s, which is what makes a limit of 0.05 s too short for this
// file.
std::vector<std::byte> ValidWav() {
    return Encode(SineStereo(4800, 48000, 440, 0.5f), SoundFileFormat::Wav16, 2, 48000);
}

std::vector<std::byte> Prefix(std::vector<std::byte> bytes, size_t count) {
    // The minimum matters because resize would otherwise pad a short input with zero bytes. The
    // parameter is a copy, so the caller's file stays whole.
    bytes.resize(std::min(count, bytes.size()));
    return bytes;
}

// The 20-byte prefix ends well inside the 44 header bytes of a canonical WAV. HeaderWithoutSamples
// has a complete header and a data size of 0, so it must get past the header and fail for want of
// samples.
INSTANTIATE_TEST_SUITE_P(
    Inputs, SoundBankBadData,
    ::testing::Values(
        BadDataCase{"Empty", {}, {}, "no data"},
        BadDataCase{"Text", Bytes("<html>404 not found</html>"), {}, "not a readable sound file"},
        BadDataCase{"CutHeader", Prefix(ValidWav(), 20), {}, "not a readable sound file"},
        BadDataCase{"HeaderWithoutSamples", HandMadeWav16({}, 2, 48000), {}, "no samples"},
        BadDataCase{"ZeroChannels", HandMadeWav16({1, 2}, 0, 48000), {}, "not a readable sound file"},
        BadDataCase{"OtherFormat", SunAuFile(), {}, "only Ogg Vorbis and WAV"},
        BadDataCase{"TooLong", ValidWav(), DecodeParams{0.05}, "longer than allowed"}),
    [](const auto& info) { return std::string(info.param.name); });

// Damaged files from the network must never crash or read out of bounds (the sanitizers watch this).
TEST(SoundBankDecode, DamagedFilesNeverCrash) {
    std::vector<float> song = SineStereo(48000 / 2, 48000, 660, 0.4f);
    for (SoundFileFormat format : {SoundFileFormat::Wav16, SoundFileFormat::OggVorbis}) {
        std::vector<std::byte> original = Encode(song, format, 2, 48000);
        // A fixed seed, set anew for each format, repeats the same damage on each run, so a
        // failing round can be reproduced.
        Lcg random(7);
        for (int round = 0; round < 60; ++round) {
            std::vector<std::byte> damaged = original;
            int flips = random.Between(1, 40);
            for (int f = 0; f < flips; ++f) {
                // The right side of an assignment is evaluated first, so the new byte is drawn
                // before the index and the sequence does not depend on the compiler.
                damaged[random.Next() % damaged.size()] = static_cast<std::byte>(random.Next());
            }
            // Every third round also cuts the file. The remainder is below the current size, so
            // the result is always shorter and may be empty.
            if (round % 3 == 0)
                damaged.resize(random.Next() % damaged.size());
            SoundBankResult result = SoundBank::Decode(damaged, 48000);
            // Damage may hit only sample data and still decode, so success is allowed. What is
            // ruled out is a bank without frames or a failure without a message.
            if (result) {
                EXPECT_GT(result.bank->FrameCount(), 0);
            } else {
                EXPECT_FALSE(result.error.empty());
            }
        }
    }
}

}  // namespace
}  // namespace engine::audio
