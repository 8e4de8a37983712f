/*
 * Turns a number into text by working on its decimal digits instead of on binary arithmetic. The
 * value is printed in its shortest fixed form, ToDecimal cuts that into sign, whole and fraction
 * strings, and Standard tries the pattern as a letter with a precision. When Standard declines,
 * Picture reads the pattern as a digit picture. Both round with RoundTo first and then let
 * Assemble build the text, since the padding, grouping and sign all depend on the rounded digits.
 */
#include "game/nodeweave/NWNumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

// A finite number as decimal digits without sign: whole part and fraction digits.
struct Decimal {
    bool negative = false;
    std::string whole;
    std::string fraction;
};

Decimal ToDecimal(const std::string& text) {
    Decimal d;
    std::string_view s = text;
    if (!s.empty() && s.front() == '-') {
        d.negative = true;
        s.remove_prefix(1);
    }
    auto point = s.find('.');
    d.whole = std::string(s.substr(0, point));
    if (point != std::string_view::npos)
        d.fraction = std::string(s.substr(point + 1));
    if (d.whole.empty())
        d.whole = "0";
    return d;
}

template <class T>
std::string ShortestFixed(T value) {
    // Fixed form is needed because ToDecimal can't read an exponent. 64 characters hold the
    // longest results: the largest float has 39 whole digits, and the tiniest ones need fewer than
    // 50 characters.
    char buffer[64];
    std::to_chars_result result;
    if constexpr (std::is_floating_point_v<T>)
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    else
        result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Rounds to that many fraction digits, halves away from zero.
void RoundTo(Decimal& d, std::size_t digits) {
    if (d.fraction.size() <= digits) {
        d.fraction.append(digits - d.fraction.size(), '0');
        return;
    }
    bool up = d.fraction[digits] >= '5';
    d.fraction.resize(digits);
    if (!up)
        return;
    // Whole and fraction are joined so that a carry can cross the decimal point. 9.96 to one digit
    // becomes "99", turns into "00" with a carry left over, gains a leading '1' and splits again
    // into "10" and "0".
    std::string all = d.whole + d.fraction;
    int i = static_cast<int>(all.size()) - 1;
    for (; i >= 0; --i) {
        if (all[static_cast<std::size_t>(i)] == '9') {
            all[static_cast<std::size_t>(i)] = '0';
        } else {
            ++all[static_cast<std::size_t>(i)];
            break;
        }
    }
    if (i < 0)
        all.insert(all.begin(), '1');
    d.whole = all.substr(0, all.size() - digits);
    d.fraction = all.substr(all.size() - digits);
}

// An empty string counts as zero too, which matters because Assemble may have emptied the whole
// part.
bool IsZero(const Decimal& d) {
    auto zero = [](const std::string& s) { return s.find_first_not_of('0') == std::string::npos; };
    return zero(d.whole) && zero(d.fraction);
}

std::string Grouped(const std::string& whole) {
    std::string out;
    int count = 0;
    for (auto it = whole.rbegin(); it != whole.rend(); ++it) {
        if (count > 0 && count % 3 == 0)
            out.insert(out.begin(), ',');
        out.insert(out.begin(), *it);
        ++count;
    }
    return out;
}

std::string Assemble(Decimal d, std::size_t minWhole, bool grouping) {
    // Leading zeros of the whole part go, then come back as the pattern wants them.
    d.whole.erase(0, std::min(d.whole.find_first_not_of('0'), d.whole.size()));
    // A whole part of zeros is empty by now. With minWhole 1 it returns as "0"; with minWhole 0 it
    // stays empty, so 0.5 under "#.##" gives ".5".
    if (d.whole.size() < minWhole)
        d.whole.insert(0, minWhole - d.whole.size(), '0');
    // Grouping comes after the padding, so padded zeros are grouped as well: 12 under "0,000"
    // gives "0,012".
    std::string text = grouping ? Grouped(d.whole) : d.whole;
    if (!d.fraction.empty())
        text += "." + d.fraction;
    // Tested after rounding, so -0.001 with "F2" reads "0.00" and not "-0.00".
    if (d.negative && !IsZero(d))
        text.insert(text.begin(), '-');
    return text;
}

std::optional<std::string> Standard(Decimal d, const std::string& pattern) {
    // Only a letter with at most two more characters passes, and those must be digits, so stoi
    // can't fail and the precision stays below 100. Any other pattern goes on to Picture.
    if (pattern.empty() || pattern.size() > 3 || !std::isalpha(static_cast<unsigned char>(pattern[0])))
        return std::nullopt;
    std::optional<std::size_t> precision;
    if (pattern.size() > 1) {
        if (!std::all_of(pattern.begin() + 1, pattern.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        precision = static_cast<std::size_t>(std::stoi(pattern.substr(1)));
    }
    switch (std::toupper(static_cast<unsigned char>(pattern[0]))) {
        case 'F':
            RoundTo(d, precision.value_or(2));
            return Assemble(d, 1, false);
        case 'N':
            RoundTo(d, precision.value_or(2));
            return Assemble(d, 1, true);
        case 'D':
            RoundTo(d, 0);
            return Assemble(d, std::max<std::size_t>(1, precision.value_or(1)), false);
        case 'P': {
            // Times 100: the decimal point moves two places.
            d.fraction.append(2 - std::min<std::size_t>(2, d.fraction.size()), '0');
            // For 0.125 the whole part becomes "012" and the fraction "5"; Assemble drops the
            // leading zero, and "P1" gives "12.5 %".
            d.whole += d.fraction.substr(0, 2);
            d.fraction.erase(0, 2);
            RoundTo(d, precision.value_or(2));
            return Assemble(d, 1, false) + " %";
        }
        default:
            return std::nullopt;
    }
}

std::string Picture(Decimal d, const std::string& pattern) {
    auto begin = pattern.find_first_of("0#");
    // Without a digit place the pattern is shown as it stands and the number doesn't appear.
    if (begin == std::string::npos)
        return pattern;
    auto end = pattern.find_first_not_of("0#,.", begin);
    if (end == std::string::npos)
        end = pattern.size();
    std::string picture = pattern.substr(begin, end - begin);
    auto point = picture.find('.');
    std::string wholePart = picture.substr(0, point);
    std::string fractionPart = point == std::string::npos ? "" : picture.substr(point + 1);
    auto minWhole = static_cast<std::size_t>(std::count(wholePart.begin(), wholePart.end(), '0'));
    bool grouping = wholePart.find(',') != std::string::npos;
    auto minFraction = static_cast<std::size_t>(std::count(fractionPart.begin(), fractionPart.end(), '0'));
    auto maxFraction =
        minFraction + static_cast<std::size_t>(std::count(fractionPart.begin(), fractionPart.end(), '#'));
    // Round to the most digits allowed, then drop zeros that only a '#' asked for. Under "0.0##",
    // 1.5 is first padded to "1.500" and then trimmed to "1.5", where the single '0' stops the
    // trimming.
    RoundTo(d, maxFraction);
    while (d.fraction.size() > minFraction && d.fraction.back() == '0')
        d.fraction.pop_back();
    return pattern.substr(0, begin) + Assemble(d, minWhole, grouping) + pattern.substr(end);
}

std::string Format(const std::string& plain, const std::string& pattern) {
    Decimal d = ToDecimal(plain);
    // Standard works on its own copy of d, so Picture still starts from the unrounded digits.
    if (auto standard = Standard(d, pattern))
        return *standard;
    return Picture(d, pattern);
}

}  // namespace

std::string NWFormatNumber(float value, const std::string& pattern) {
    // NaN and infinities must leave here, because their text has no digits for ToDecimal to split.
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    if (pattern.empty()) {
        // Without a format argument to_chars picks the shorter of fixed and exponent notation, so
        // a very large or very small value may show an exponent here.
        char buffer[64];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        return std::string(buffer, result.ptr);
    }
    return Format(ShortestFixed(value), pattern);
}

std::string NWFormatNumber(int value, const std::string& pattern) {
    if (pattern.empty())
        return ShortestFixed(value);
    return Format(ShortestFixed(value), pattern);
}
