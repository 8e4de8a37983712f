/*
 * Encodes a generated tone to Ogg Vorbis and checks that the result is repeatable, carries the
 * requested serial and decodes to the same length and loudness. The decoder is the separate
 * libsndfile reader, so the writer is not checked against itself. The serial rewrite is also tried
 * on buffers it must refuse.
 */
#include "OggWriter.h"

#include "DecodedAudio.h"

#include "engine/content/FileBytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <numbers>

namespace contentgen {
namespace {

// Stereo sine at 440 Hz with the right channel inverted; 1.5 s gives 66150 frames, or 132300
// values.
std::vector<float> Tone(double seconds) {
    const auto frames = static_cast<std::size_t>(seconds * 44100);
    std::vector<float> samples(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto v =
            static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 440 * static_cast<double>(i) / 44100));
        samples[2 * i] = v;
        samples[2 * i + 1] = -v;
    }
    return samples;
}

// An Ogg page header keeps the stream serial in bytes 14 to 17, lowest byte first. The cast keeps
// the top byte from being shifted into the sign bit of an int.
std::uint32_t SerialOf(const std::vector<std::uint8_t>& ogg, std::size_t page) {
    return ogg[page + 14] | ogg[page + 15] << 8 | ogg[page + 16] << 16 |
           static_cast<std::uint32_t>(ogg[page + 17]) << 24;
}

TEST(OggWriter, SameSamplesGiveSameBytesThatDecode) {
    const auto samples = Tone(1.5);
    std::string error;
    auto first = EncodeOggVorbis(samples, 44100, 0.3, 0x1234, error);
    ASSERT_TRUE(first) << error;
    auto second = EncodeOggVorbis(samples, 44100, 0.3, 0x1234, error);
    ASSERT_TRUE(second) << error;
    EXPECT_EQ(*first, *second) << "the encoder's random stream serial must be replaced";
    EXPECT_EQ(SerialOf(*first, 0), 0x1234u);

    // libogg drops pages whose checksum is wrong, so a full decode proves the checksums were redone.
    test_support::TempDir dir;
    const auto path = dir / "tone.ogg";
    ASSERT_TRUE(engine::content::WriteFileBytes(path, *first, error)) << error;
    auto audio = DecodeAudioFile(path);
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->sampleRate, 44100);
    EXPECT_EQ(audio->channels, 2);
    EXPECT_EQ(audio->format, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    EXPECT_EQ(audio->Frames(), samples.size() / 2);
    double energy = 0;
    for (float v : audio->interleaved)
        energy += v * v;
    // A sine of amplitude 0.5 has a root mean square of about 0.354.
    EXPECT_NEAR(std::sqrt(energy / static_cast<double>(audio->interleaved.size())), 0.5 / std::sqrt(2), 0.02);
}

TEST(OggWriter, SerialRewriteRefusesWhatIsNotOgg) {
    std::vector<std::uint8_t> empty;
    EXPECT_FALSE(SetOggSerial(empty, 1));
    std::vector<std::uint8_t> garbage(100, 7);
    EXPECT_FALSE(SetOggSerial(garbage, 1));

    std::string error;
    auto ogg = EncodeOggVorbis(Tone(0.2), 44100, 0.3, 9, error);
    ASSERT_TRUE(ogg) << error;
    auto cut = *ogg;
    // Cutting the tail leaves the last page's header promising more bytes than remain.
    cut.resize(cut.size() - 10);
    EXPECT_FALSE(SetOggSerial(cut, 1)) << "a page running past the end";
}

}  // namespace
}  // namespace contentgen
