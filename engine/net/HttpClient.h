#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/net/HttpHeaders.h"

namespace engine::net {

enum class HttpMethod { Get, Post };

// Why a request ended without a usable HTTP reply.
enum class HttpErrorKind {
    None,
    TimedOut,
    ConnectFailed,  // nobody accepted the connection (refused, unreachable)
    HostNotFound,
    CutOff,          // the connection ended before the whole reply arrived
    Tls,             // handshake or certificate check failed
    InvalidRequest,  // refused before sending: bad URL, header with CR or LF, ...
    TooLarge,        // a reply or download exceeded the request's limit
    FileError,       // the download file could not be written
    Other,
};

const char* HttpErrorKindName(HttpErrorKind kind);

// Used when a caller gives no time-out of its own, so nothing waits forever.
inline constexpr double kDefaultHttpTimeoutSeconds = 30.0;
inline constexpr std::int64_t kDefaultMaxBodyBytes = 64LL * 1024 * 1024;
inline constexpr std::int64_t kDefaultMaxDownloadBytes = 1024LL * 1024 * 1024;

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;  // http:// or https:// only
    // Values with CR, LF or NUL, and names that are not HTTP tokens, fail the request.
    HttpHeaders headers;
    std::string body;                                    // sent by POST; a GET with a body is refused
    double timeoutSeconds = kDefaultHttpTimeoutSeconds;  // whole exchange, connect included; must be > 0
    // Off by default: a redirect would carry the caller's headers (a session token) to another host.
    bool followRedirects = false;

    // When set, a successful (2xx) body streams into this file instead of memory. It is written to
    // downloadPath + ".part" and renamed only once complete, so a failed download never leaves a
    // truncated file under the final name.
    std::filesystem::path downloadPath;
    // Size the caller expects (from a manifest); used for progress when > 0, else Content-Length. A
    // download that grows beyond it fails as TooLarge, so a hostile host cannot fill the disk.
    std::int64_t expectedBytes = 0;
    // Limit of a download to a file whose size is not expected in advance.
    std::int64_t maxDownloadBytes = kDefaultMaxDownloadBytes;
    // Limit of a reply kept in memory (bodies of downloads that failed included).
    std::int64_t maxBodyBytes = kDefaultMaxBodyBytes;
};

struct HttpResponse {
    // The HTTP status, or 0 when no status line arrived. A cut-off reply keeps the status it had.
    int status = 0;
    HttpHeaders headers;
    std::string body;  // empty for a download that went to its file
    std::int64_t receivedBytes = 0;
    HttpErrorKind error = HttpErrorKind::None;
    std::string errorText;

    // A complete HTTP reply arrived (whatever its status).
    bool HasReply() const { return error == HttpErrorKind::None && status > 0; }
    // A complete reply with a status in 200-299 or 304.
    bool IsSuccess() const { return HasReply() && ((status >= 200 && status <= 299) || status == 304); }
};

struct HttpProgress {
    std::int64_t receivedBytes = 0;
    std::int64_t expectedBytes = -1;  // -1 while unknown

    // Completed fraction in [0, 1]; 0 while the size is unknown, 1 when nothing is expected.
    double Fraction() const;
};

struct HttpRequestHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const HttpRequestHandle&) const = default;
};

using HttpCallback = std::function<void(HttpResponse)>;

// Asynchronous HTTP for the main thread. Every call is made on the main thread; callbacks run only
// from Pump, never from another thread and never from inside Request, so a caller can finish setting
// itself up after Request returns. A request that is refused at once still reports at the next Pump.
class IHttpClient {
public:
    virtual ~IHttpClient() = default;

    // Starts a request; its callback runs exactly once, from a later Pump, unless it is cancelled.
    // Any phase of the frame.
    virtual HttpRequestHandle Request(HttpRequest request, HttpCallback callback) = 0;

    // Stops a request that has not been reported yet; its callback never runs and a partial download
    // file is removed. Unknown or finished handles are ignored. Any phase, callbacks included.
    virtual void Cancel(HttpRequestHandle handle) = 0;

    // True until the request has been reported or cancelled.
    virtual bool IsPending(HttpRequestHandle handle) const = 0;

    // Bytes received so far while the request is pending; empty once it is reported or unknown.
    virtual std::optional<HttpProgress> Progress(HttpRequestHandle handle) const = 0;

    // Moves transfers on and runs the callbacks of requests that finished before this call. Called by
    // the engine once a frame, in the completions-of-asynchronous-work phase; never from a callback.
    // Requests started from a callback report at a later Pump.
    virtual void Pump() = 0;
};

}  // namespace engine::net
