/*
 * Turns bytes into text forms: hex digests, plain hex and Base64, and reads Base64 back. The
 * digest functions share Digest, which passes the raw result to HexEncode; their text overloads
 * hash the bytes of the string as they stand, with no conversion.
 */
#include "engine/crypto/Hash.h"

#include <openssl/evp.h>

#include <array>

#include "engine/core/Text.h"

namespace engine::crypto {
namespace {

std::string Digest(const EVP_MD* md, std::span<const std::uint8_t> data) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> out{};
    unsigned int len = 0;
    // A failed digest gives an empty string, which callers can tell from a real one, as that is
    // never empty.
    if (EVP_Digest(data.data(), data.size(), out.data(), &len, md, nullptr) != 1)
        return {};
    return HexEncode(std::span<const std::uint8_t>(out.data(), len));
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Sextet(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    // Anything outside the alphabet, blanks and line breaks included; Base64Decode then refuses
    // the text.
    return -1;
}

}  // namespace

std::string HexEncode(std::span<const std::uint8_t> data) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(data.size() * 2);
    for (std::uint8_t b : data) {
        hex.push_back(kHex[b >> 4]);
        hex.push_back(kHex[b & 15]);
    }
    return hex;
}

std::string Md5Hex(std::span<const std::uint8_t> data) {
    return Digest(EVP_md5(), data);
}
std::string Md5Hex(std::string_view text) {
    return Md5Hex(AsBytes(text));
}
std::string Sha256Hex(std::span<const std::uint8_t> data) {
    return Digest(EVP_sha256(), data);
}
std::string Sha256Hex(std::string_view text) {
    return Sha256Hex(AsBytes(text));
}

std::string Base64Encode(std::span<const std::uint8_t> data) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap round for inputs shorter than two bytes.
    for (; i + 2 < data.size(); i += 3) {
        // Three bytes become four 6-bit indexes: "Man" is 0x4D616E, which splits into 19, 22, 5
        // and 46, or "TWFu".
        std::uint32_t v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(kAlphabet[(v >> 6) & 63]);
        out.push_back(kAlphabet[v & 63]);
    }
    std::size_t rest = data.size() - i;
    // One leftover byte fills two characters and two fill three, with zero bits below: "M" gives
    // "TQ==" and "Ma" gives "TWE=".
    if (rest == 1) {
        std::uint32_t v = data[i] << 16;
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out += "==";
    } else if (rest == 2) {
        std::uint32_t v = (data[i] << 16) | (data[i + 1] << 8);
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(kAlphabet[(v >> 6) & 63]);
        out.push_back('=');
    }
    return out;
}

// Empty text is valid and gives no bytes. On false, out may still hold the groups decoded before
// the bad one, so use it only on true.
bool Base64Decode(std::string_view text, std::vector<std::uint8_t>& out) {
    out.clear();
    if (text.size() % 4 != 0)
        return false;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            char c = text[i + k];
            if (c == '=') {
                // Padding only at the end of the last group, and never in its first two places.
                if (i + 4 != text.size() || k < 2)
                    return false;
                // Padding counts as zero bits, and pad then holds back the bytes it stands for:
                // "TWE=" gives 0x4D6100, of which two bytes are kept.
                v[k] = 0;
                ++pad;
            } else {
                if (pad > 0)
                    return false;
                v[k] = Sextet(c);
                if (v[k] < 0)
                    return false;
            }
        }
        std::uint32_t n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
        out.push_back(static_cast<std::uint8_t>(n >> 16));
        if (pad < 2)
            out.push_back(static_cast<std::uint8_t>(n >> 8));
        if (pad < 1)
            out.push_back(static_cast<std::uint8_t>(n));
    }
    return true;
}

}  // namespace engine::crypto
