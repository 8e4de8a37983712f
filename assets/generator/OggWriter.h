#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace contentgen {

// Encodes interleaved stereo float samples as Ogg Vorbis in memory. `quality` is libsndfile's 0..1.
// The stream's serial number, which libsndfile picks at random, is replaced by `serial` so that
// the same samples always give the same bytes.
std::optional<std::vector<std::uint8_t>> EncodeOggVorbis(std::span<const float> interleaved, int sampleRate,
                                                         double quality, std::uint32_t serial,
                                                         std::string& error);

// Rewrites the serial number of every page of a single-stream Ogg file and fixes the page checksums.
// False when the bytes are not a well-formed sequence of Ogg pages.
bool SetOggSerial(std::vector<std::uint8_t>& ogg, std::uint32_t serial);

}  // namespace contentgen
