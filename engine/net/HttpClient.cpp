/*
 * Turns error kinds into short texts for messages and transfer counts into a fraction for progress
 * displays.
 */
#include "engine/net/HttpClient.h"

#include <algorithm>

namespace engine::net {

const char* HttpErrorKindName(HttpErrorKind kind) {
    switch (kind) {
        case HttpErrorKind::None:
            return "none";
        case HttpErrorKind::TimedOut:
            return "timed out";
        case HttpErrorKind::ConnectFailed:
            return "connect failed";
        case HttpErrorKind::HostNotFound:
            return "host not found";
        case HttpErrorKind::CutOff:
            return "cut off";
        case HttpErrorKind::Tls:
            return "TLS failure";
        case HttpErrorKind::InvalidRequest:
            return "invalid request";
        case HttpErrorKind::TooLarge:
            return "reply too large";
        case HttpErrorKind::FileError:
            return "file error";
        case HttpErrorKind::Other:
            return "other";
    }
    // Reached only by a value outside the enumerators. With no default case, compilers can warn
    // when a new kind lacks a name.
    return "?";
}

// Both special cases avoid a division by a negative or zero size. The clamp covers transfers that
// outgrow their expected size: 150 of 100 bytes gives 1.0, not 1.5.
double HttpProgress::Fraction() const {
    if (expectedBytes < 0)
        return 0.0;
    if (expectedBytes == 0)
        return 1.0;
    return std::clamp(static_cast<double>(receivedBytes) / static_cast<double>(expectedBytes), 0.0, 1.0);
}

}  // namespace engine::net
