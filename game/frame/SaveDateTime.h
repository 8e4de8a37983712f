#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

enum class DateKind { Unspecified, Utc, Local };

// A date and time as the save store keeps it. For Utc and Local, time is the instant (Local only
// changes how it is written: in the device's zone, with its offset). For Unspecified, time holds the
// wall-clock reading counted as if it were universal time.
struct SaveDateTime {
    std::chrono::system_clock::time_point time{};
    DateKind kind = DateKind::Unspecified;

    friend bool operator==(const SaveDateTime&, const SaveDateTime&) = default;
};

// The ISO 8601 round-trip text: "2024-03-01T08:05:09.1234567" followed by "Z" (Utc), the local
// offset such as "+08:00" (Local) or nothing (Unspecified). Time is cut to 100-ns ticks.
std::string FormatRoundTrip(const SaveDateTime& value);

// Reads ISO 8601 dates and times: "yyyy-MM-dd", optionally "T" or a blank and "HH:mm", ":ss" and a
// fraction (digits past the seventh are dropped), then optionally "Z" (kind Utc) or an offset
// "+HH:mm", "+HHmm", "+HH" (kind Local, converted to the instant). Blanks around are allowed.
// Nothing when the text is not such a date or lies outside the range the clock can hold.
std::optional<SaveDateTime> ParseDateTime(std::string_view text);
