/*
 * Runs HTTP requests on one curl multi handle and reports each result through a completion queue.
 * Request checks and configures a Transfer and adds it to active_; Pump lets curl move data, which
 * calls OnHeader and OnBody, then Finish settles the outcome and the result goes to completions_.
 * Callbacks run only from the Deliver at the end of Pump, even for requests that failed at once. A
 * request is therefore in active_ or in the queue until its callback starts, and Cancel and
 * IsPending look in both.
 */
#include "engine/net/CurlHttpClient.h"

#include <curl/curl.h>

#include <mutex>
#include <string_view>

#include "engine/net/DownloadFile.h"
#include "engine/net/HttpRequestCheck.h"

namespace engine::net {
namespace {

constexpr long kMaxRedirects = 5;

void InitialiseCurlOnce() {
    // curl's global setup has to come before other curl use; the flag keeps it to one run however
    // many clients are created.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Sorts curl's results into the kinds callers see. A body callback that stops a transfer gives a
// write error, which would land in Other here, so Finish looks at abortKind first.
HttpErrorKind KindOfCurlCode(CURLcode code) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return HttpErrorKind::TimedOut;
        case CURLE_COULDNT_CONNECT:
            return HttpErrorKind::ConnectFailed;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return HttpErrorKind::HostNotFound;
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING:
            return HttpErrorKind::CutOff;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return HttpErrorKind::Tls;
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return HttpErrorKind::InvalidRequest;
        case CURLE_FILESIZE_EXCEEDED:
            return HttpErrorKind::TooLarge;
        default:
            return HttpErrorKind::Other;
    }
}

// Strips blanks at both ends, and line endings at the back only: "a: b\r\n" becomes "a: b".
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

bool IsSuccessfulStatus(long status) {
    return status >= 200 && status <= 299;
}

}  // namespace

// Everything one request needs while curl works on it. curl keeps raw pointers to this object and
// its members, so it must stay at one address until Release has cleaned up the easy handle.
struct CurlHttpClient::Transfer {
    std::uint64_t id = 0;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    HttpRequest request;
    HttpCallback callback;
    HttpResponse response;
    DownloadFile file;
    // The choice between file and memory is made once, at the first body bytes, and holds for the
    // rest of the transfer.
    bool bodyStarted = false;
    bool bodyToFile = false;
    // Set by OnBody just before it stops a transfer, so Finish can report the real reason instead
    // of curl's general one.
    HttpErrorKind abortKind = HttpErrorKind::None;
    std::string abortText;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    long Status() const {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        return status;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto& self = *static_cast<Transfer*>(user);
        // curl's data is not null-terminated, so the length must come from size * count. The blank
        // line that ends the headers has no colon and is ignored.
        const std::string_view line = Trim(std::string_view(data, size * count));
        // A new status line starts a new reply (after 100 Continue or a redirect).
        if (line.starts_with("HTTP/")) {
            self.response.headers.Clear();
        } else if (const std::size_t colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
            self.response.headers.Add(std::string(line.substr(0, colon)),
                                      std::string(Trim(line.substr(colon + 1))));
        }
        // Any other count would make curl fail the transfer.
        return size * count;
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto& self = *static_cast<Transfer*>(user);
        const size_t length = size * count;
        if (!self.bodyStarted) {
            self.bodyStarted = true;
            // Only a 2xx body goes to the file. An error page, such as one with a 404, is kept in
            // response.body and can't end up as the downloaded file.
            self.bodyToFile = self.file.IsOpen() && IsSuccessfulStatus(self.Status());
        }
        if (self.bodyToFile) {
            // A known size replaces the general download cap, in either direction.
            const std::int64_t limit =
                self.request.expectedBytes > 0 ? self.request.expectedBytes : self.request.maxDownloadBytes;
            // Checked before writing: with a limit of 1000, 900 bytes received and 200 arriving,
            // 1100 is too many and none of the 200 are written.
            if (self.response.receivedBytes + static_cast<std::int64_t>(length) > limit) {
                self.abortKind = HttpErrorKind::TooLarge;
                self.abortText = "the download is larger than " + std::to_string(limit) + " bytes";
                // Returning less than length makes curl stop the transfer; abortKind is already
                // set for Finish.
                return 0;
            }
            if (auto error = self.file.Write(data, length)) {
                self.abortKind = HttpErrorKind::FileError;
                self.abortText = *error;
                return 0;
            }
        } else {
            if (static_cast<std::int64_t>(self.response.body.size() + length) > self.request.maxBodyBytes) {
                self.abortKind = HttpErrorKind::TooLarge;
                self.abortText =
                    "the reply is larger than " + std::to_string(self.request.maxBodyBytes) + " bytes";
                return 0;
            }
            self.response.body.append(data, length);
        }
        self.response.receivedBytes += static_cast<std::int64_t>(length);
        return length;
    }

    // The error text when curl cannot take the request.
    std::optional<std::string> Configure() {
        easy = curl_easy_init();
        if (!easy)
            return "curl could not create a transfer";
        // Adding 0.5 rounds to the nearest millisecond: 1.2346 s gives 1235.1, cut to 1235. The
        // same value limits both the connection and the whole transfer.
        const long timeoutMs = static_cast<long>(request.timeoutSeconds * 1000.0 + 0.5);
        // Each later option is set only while ok holds, so the first refusal skips the rest and is
        // reported at the end.
        bool ok = curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str()) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
        // Redirect targets need their own limit, or a reply could lead the transfer to another
        // protocol.
        ok = ok && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
        ok = ok &&
             curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
        // Keeps curl from using signals for timeouts, which would affect the whole process.
        ok = ok && curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer) == CURLE_OK;
        // Lets Pump get from a finished easy handle back to its Transfer.
        ok = ok && curl_easy_setopt(easy, CURLOPT_PRIVATE, reinterpret_cast<char*>(this)) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_HEADERDATA, this) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEDATA, this) == CURLE_OK;
        if (request.method == HttpMethod::Post) {
            ok = ok && curl_easy_setopt(easy, CURLOPT_POST, 1L) == CURLE_OK;
            // The explicit size lets a body contain zero bytes; without it curl would measure the
            // body as a C string.
            ok = ok && curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                                        static_cast<curl_off_t>(request.body.size())) == CURLE_OK;
            // curl does not copy these bytes, so request.body must stay unchanged until the
            // transfer ends.
            ok = ok && curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data()) == CURLE_OK;
        } else {
            ok = ok && curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L) == CURLE_OK;
        }
        for (const auto& [name, value] : request.headers.Entries()) {
            // curl drops "Name:" entirely; "Name;" is how it sends an empty value.
            const std::string line = value.empty() ? name + ";" : name + ": " + value;
            // On failure curl returns null and leaves the old list alone. Going through grown
            // keeps headerList valid for Release to free.
            curl_slist* grown = curl_slist_append(headerList, line.c_str());
            if (!grown)
                return "curl could not store a header";
            headerList = grown;
        }
        // No "Expect: 100-continue" pause before POST bodies unless the caller asks for one.
        if (!request.headers.Has("Expect")) {
            curl_slist* grown = curl_slist_append(headerList, "Expect:");
            if (!grown)
                return "curl could not store a header";
            headerList = grown;
        }
        // curl reads this list during the transfer and does not take ownership; Release frees it
        // after the easy handle.
        ok = ok && curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList) == CURLE_OK;
        if (!ok)
            return "curl refused an option of the request";
        return std::nullopt;
    }
};

CurlHttpClient::CurlHttpClient() {
    InitialiseCurlOnce();
    multi_ = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
    for (auto& [id, transfer] : active_)
        Release(*transfer);
    active_.clear();
    if (multi_)
        curl_multi_cleanup(multi_);
}

// Frees what a Transfer holds, at whatever stage it stopped. Pointers are cleared, so a second
// call does nothing. The callback is left for the caller to move out or drop.
void CurlHttpClient::Release(Transfer& transfer) {
    if (transfer.easy) {
        // An easy handle must leave the multi handle before it is cleaned up.
        curl_multi_remove_handle(multi_, transfer.easy);
        curl_easy_cleanup(transfer.easy);
        transfer.easy = nullptr;
    }
    if (transfer.headerList) {
        curl_slist_free_all(transfer.headerList);
        transfer.headerList = nullptr;
    }
    // Removes the part file of a failed or cancelled download. After a successful Commit the file
    // is closed and this does nothing.
    transfer.file.Discard();
}

HttpRequestHandle CurlHttpClient::Request(HttpRequest request, HttpCallback callback) {
    const HttpRequestHandle handle{nextId_++};
    if (auto problem = FindRequestProblem(request)) {
        // Queued rather than called here, so the caller has the handle before its callback can
        // run.
        completions_.Push(handle.id, std::move(callback),
                          FailedResponse(HttpErrorKind::InvalidRequest, *problem));
        return handle;
    }
    // On the heap, so the addresses given to curl stay valid when the map grows or the pointer
    // moves into it.
    auto transfer = std::make_unique<Transfer>();
    transfer->id = handle.id;
    transfer->request = std::move(request);
    transfer->callback = std::move(callback);
    std::optional<std::string> problem;
    // Follows the step being tried, so a failure is reported as a file error or as a curl error.
    HttpErrorKind kind = HttpErrorKind::Other;
    if (!transfer->request.downloadPath.empty()) {
        problem = transfer->file.Open(transfer->request.downloadPath);
        kind = HttpErrorKind::FileError;
    }
    if (!problem) {
        problem = transfer->Configure();
        kind = HttpErrorKind::Other;
    }
    // multi_ is null if curl could not create it; each request then fails here through its
    // callback.
    if (!problem && (!multi_ || curl_multi_add_handle(multi_, transfer->easy) != CURLM_OK)) {
        problem = "curl could not start the transfer";
    }
    if (problem) {
        Release(*transfer);
        completions_.Push(handle.id, std::move(transfer->callback), FailedResponse(kind, *problem));
        return handle;
    }
    active_.emplace(handle.id, std::move(transfer));
    return handle;
}

void CurlHttpClient::Cancel(HttpRequestHandle handle) {
    if (auto it = active_.find(handle.id); it != active_.end()) {
        // A running transfer is dropped together with its callback, which never runs.
        Release(*it->second);
        active_.erase(it);
        return;
    }
    completions_.Cancel(handle.id);
}

bool CurlHttpClient::IsPending(HttpRequestHandle handle) const {
    return active_.contains(handle.id) || completions_.Contains(handle.id);
}

std::optional<HttpProgress> CurlHttpClient::Progress(HttpRequestHandle handle) const {
    auto it = active_.find(handle.id);
    if (it == active_.end())
        return std::nullopt;
    const Transfer& transfer = *it->second;
    HttpProgress progress;
    progress.receivedBytes = transfer.response.receivedBytes;
    if (transfer.request.expectedBytes > 0) {
        progress.expectedBytes = transfer.request.expectedBytes;
    } else {
        // Without a size from the caller, the reply's Content-Length is used; curl gives -1 while
        // it is unknown.
        curl_off_t length = -1;
        if (curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK) {
            progress.expectedBytes = length;
        }
    }
    return progress;
}

// Turns curl's result into the response, then releases the handle. The status must be read first,
// since Release frees the easy handle it comes from.
void CurlHttpClient::Finish(Transfer& transfer, int curlCode) {
    const auto code = static_cast<CURLcode>(curlCode);
    HttpResponse& response = transfer.response;
    response.status = static_cast<int>(transfer.Status());
    if (code != CURLE_OK) {
        if (transfer.abortKind != HttpErrorKind::None) {
            response.error = transfer.abortKind;
            response.errorText = transfer.abortText;
        } else {
            response.error = KindOfCurlCode(code);
            // The buffer holds details of this transfer but may be empty; curl's general text
            // fills in then.
            response.errorText = transfer.errorBuffer[0] ? transfer.errorBuffer : curl_easy_strerror(code);
        }
    } else if (transfer.file.IsOpen() && IsSuccessfulStatus(response.status)) {
        if (auto error = transfer.file.Commit()) {
            response.error = HttpErrorKind::FileError;
            response.errorText = *error;
        }
    }
    Release(transfer);
}

void CurlHttpClient::Pump() {
    if (multi_) {
        int running = 0;
        curl_multi_perform(multi_, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            char* user = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &user);
            auto* transfer = reinterpret_cast<Transfer*>(user);
            if (!transfer)
                continue;
            // The result is read from message here because Finish removes the easy handle, after
            // which curl's message is no longer valid.
            Finish(*transfer, message->data.result);
            auto it = active_.find(transfer->id);
            completions_.Push(transfer->id, std::move(transfer->callback), std::move(transfer->response));
            // Last, because erasing destroys the transfer whose callback and response were just
            // moved out.
            active_.erase(it);
        }
    }
    // Outside the loop over curl's messages, so callbacks are free to start or cancel requests.
    completions_.Deliver();
}

void CurlHttpClient::WaitForActivity(int maxMilliseconds) {
    // With nothing active, curl would sleep for the full time, though a queued failure may be
    // ready for the next Pump.
    if (!multi_ || active_.empty())
        return;
    curl_multi_poll(multi_, nullptr, 0, maxMilliseconds, nullptr);
}

}  // namespace engine::net
