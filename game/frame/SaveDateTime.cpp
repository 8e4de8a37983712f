/*
 * Converts a SaveDateTime to fixed-width text and back. FormatRoundTrip splits the time into date
 * and time fields with seven fraction digits and ends with a suffix chosen by kind. ParseDateTime
 * walks the trimmed text with Reader, checks the ranges and removes the offset; text it cannot
 * read in full gives no value. A "Z" reads as Utc, a numeric offset as Local, and neither as
 * Unspecified.
 */
#include "game/frame/SaveDateTime.h"

#include <ctime>

#include "engine/core/Text.h"

namespace {

using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

// The clock counts nanoseconds in 64 bits: about 292 years either side of 1970.
constexpr std::int64_t kMaxDaysFromEpoch = 106'000;

// Gives the zone's offset at the passed moment, not the present one, so summer and winter dates
// can differ. A time that cannot be converted counts as offset 0.
std::chrono::seconds LocalOffset(std::chrono::system_clock::time_point time) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr)
        return std::chrono::seconds(0);
    return std::chrono::seconds(local.tm_gmtoff);
}

// Fills from the right: 7 at width 2 gives "07", while 123 would lose its first digit. The value
// must not be negative.
void AppendDigits(std::string& out, std::int64_t value, int width) {
    std::string digits(static_cast<std::size_t>(width), '0');
    for (int i = width - 1; i >= 0; --i, value /= 10)
        digits[static_cast<std::size_t>(i)] = '0' + value % 10;
    out += digits;
}

// A cursor over text it does not own. Take leaves the position alone on a mismatch, but a failed
// Number may have moved partway, so the caller has to give up then.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ == text_.size(); }
    bool Take(char c) {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    bool Number(int digits, int& value) {
        value = 0;
        for (int i = 0; i < digits; ++i, ++pos_) {
            if (pos_ >= text_.size() || text_[pos_] < '0' || text_[pos_] > '9')
                return false;
            value = value * 10 + (text_[pos_] - '0');
        }
        return true;
    }
    // Reads one or more digits as a count of 100-ns ticks.
    bool Fraction(std::int64_t& ticks) {
        ticks = 0;
        int count = 0;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            // Digits after the seventh are passed over without rounding, and missing ones count as
            // zeros: "5" becomes 5,000,000 ticks, half a second.
            if (count < 7)
                ticks = ticks * 10 + (text_[pos_] - '0');
            ++count;
            ++pos_;
        }
        for (int i = count; i < 7; ++i)
            ticks *= 10;
        return count > 0;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

std::string FormatRoundTrip(const SaveDateTime& value) {
    using namespace std::chrono;
    auto wall = value.time;
    seconds offset{0};
    if (value.kind == DateKind::Local) {
        offset = LocalOffset(value.time);
        wall += offset;
    }
    // Rounding down keeps the time of day non-negative before 1970: tick -1 falls on 1969-12-31,
    // at tick 863,999,999,999 of that day.
    Ticks ticks = floor<Ticks>(wall.time_since_epoch());
    sys_days day = floor<days>(sys_time<Ticks>(ticks));
    year_month_day date(day);
    Ticks inDay = ticks - duration_cast<Ticks>(day.time_since_epoch());
    std::int64_t t = inDay.count();

    std::string out;
    out.reserve(33);
    AppendDigits(out, static_cast<int>(date.year()), 4);
    out.push_back('-');
    AppendDigits(out, static_cast<unsigned>(date.month()), 2);
    out.push_back('-');
    AppendDigits(out, static_cast<unsigned>(date.day()), 2);
    out.push_back('T');
    // With t = 37,235,000,000 the fields come out as 01, 02, 03 and 5000000.
    AppendDigits(out, t / 36'000'000'000, 2);
    out.push_back(':');
    AppendDigits(out, t / 600'000'000 % 60, 2);
    out.push_back(':');
    AppendDigits(out, t / 10'000'000 % 60, 2);
    out.push_back('.');
    AppendDigits(out, t % 10'000'000, 7);
    if (value.kind == DateKind::Utc) {
        out.push_back('Z');
    } else if (value.kind == DateKind::Local) {
        // The sign is written apart from the digits, since AppendDigits needs a non-negative
        // value: -19,800 seconds is -330 minutes, written "-05:30".
        std::int64_t minutes = offset.count() / 60;
        out.push_back(minutes < 0 ? '-' : '+');
        if (minutes < 0)
            minutes = -minutes;
        AppendDigits(out, minutes / 60, 2);
        out.push_back(':');
        AppendDigits(out, minutes % 60, 2);
    }
    return out;
}

std::optional<SaveDateTime> ParseDateTime(std::string_view text) {
    using namespace std::chrono;
    Reader in(engine::TrimBlanks(text));
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    std::int64_t fraction = 0;
    if (!in.Number(4, y) || !in.Take('-') || !in.Number(2, mo) || !in.Take('-') || !in.Number(2, d)) {
        return std::nullopt;
    }
    year_month_day date{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
    if (!date.ok())
        return std::nullopt;
    DateKind kind = DateKind::Unspecified;
    minutes offset{0};
    // The time is optional, and so are its seconds; a bare date means midnight.
    if (in.Take('T') || in.Take(' ')) {
        if (!in.Number(2, h) || !in.Take(':') || !in.Number(2, mi))
            return std::nullopt;
        if (in.Take(':')) {
            if (!in.Number(2, s))
                return std::nullopt;
            if (in.Take('.') && !in.Fraction(fraction))
                return std::nullopt;
        }
        if (h > 23 || mi > 59 || s > 59)
            return std::nullopt;
        if (in.Take('Z') || in.Take('z')) {
            kind = DateKind::Utc;
        } else if (in.Peek() == '+' || in.Peek() == '-') {
            bool negative = in.Take('-');
            if (!negative)
                in.Take('+');
            int oh = 0, om = 0;
            if (!in.Number(2, oh))
                return std::nullopt;
            // The offset's minutes and colon are optional: "+05", "+0530" and "+05:30" are all
            // read.
            if (!in.AtEnd()) {
                in.Take(':');
                if (!in.Number(2, om))
                    return std::nullopt;
            }
            if (oh > 14 || om > 59)
                return std::nullopt;
            offset = minutes((oh * 60 + om) * (negative ? -1 : 1));
            kind = DateKind::Local;
        }
    }
    if (!in.AtEnd())
        return std::nullopt;
    sys_days day = sys_days(date);
    std::int64_t dayCount = day.time_since_epoch().count();
    // Checked in whole days before the conversion to the clock's finer unit, where a date further
    // out would overflow.
    if (dayCount > kMaxDaysFromEpoch || dayCount < -kMaxDaysFromEpoch)
        return std::nullopt;
    auto wall = sys_time<Ticks>(day) + hours(h) + minutes(mi) + seconds(s) + Ticks(fraction);
    // Wall time runs ahead of UTC by the offset, so 12:00+02:00 becomes 10:00 UTC. The offset
    // itself is not kept; formatting uses the machine's own zone.
    auto instant = wall - offset;
    return SaveDateTime{time_point_cast<system_clock::duration>(instant), kind};
}
