/*
 * Sends account requests as coroutines and hands each outcome to a callback. SendHttp copies the
 * client and context pointers into Run, which builds the request, waits until the client's reply
 * callback has filled a shared Exchange, and turns that into a FinishedRequest. The context is
 * used both ways: BuildAccountRequest reads headers from it, and TakeReply writes a renewed token
 * back.
 */
#include "game/accountservice/DefaultRequest.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/net/HttpRequestCheck.h"

namespace Sarvolix {
namespace {

using engine::net::HttpErrorKind;
using engine::net::HttpResponse;

// Held by both the coroutine and the reply callback, so either may outlive the other.
struct Exchange {
    bool done = false;
    HttpResponse response;
};

// Lives in the coroutine's frame, so a task stopped with its host cancels its request.
struct PendingRequest {
    std::shared_ptr<engine::net::IHttpClient> http;
    engine::net::HttpRequestHandle handle;
    std::shared_ptr<Exchange> exchange;
    // Runs on the normal end too, hence the test of done: only a request still under way is
    // cancelled.
    ~PendingRequest() {
        if (http && !exchange->done)
            http->Cancel(handle);
    }
};

// Without a reply, an error of None becomes CutOff and an empty text becomes the kind's name, so
// the result still reads as a network error; status and body keep their defaults.
FinishedRequest Finish(const std::string& path, HttpResponse response) {
    FinishedRequest finished;
    finished.path = path;
    if (!response.HasReply()) {
        finished.networkError =
            response.error == HttpErrorKind::None ? HttpErrorKind::CutOff : response.error;
        finished.errorText = response.errorText.empty()
                                 ? engine::net::HttpErrorKindName(finished.networkError)
                                 : std::move(response.errorText);
        return finished;
    }
    finished.status = response.status;
    finished.body = std::move(response.body);
    return finished;
}

// Called inside the reply callback, so a new token is in the context before the waiting coroutine
// resumes. It is taken whatever the HTTP status; a missing or empty header leaves the old token in
// place.
void TakeReply(const std::string& path, SdkGameInfo& info, const HttpResponse& response) {
    if (!response.HasReply()) {
        engine::Log::Info("account request " + path + " failed: " + response.errorText);
        return;
    }
    engine::Log::Info("account request " + path + ": HTTP " + std::to_string(response.status));
    if (const std::string* token = response.headers.Find("set_token"); token && !token->empty())
        info.accessToken = *token;
}

// Takes its parameters by value, so the coroutine frame owns them: a run in progress does not
// depend on the DefaultRequest that began it, and a later SetInfo does not change its context.
engine::Task Run(std::shared_ptr<engine::net::IHttpClient> http, std::shared_ptr<SdkGameInfo> info,
                 std::string url, std::string path, std::string data, RequestCallback callback) {
    if (!http) {
        engine::Log::Error("account request " + path + " has no HTTP client");
        if (callback)
            callback(Finish(path, engine::net::FailedResponse(HttpErrorKind::Other, "no HTTP client")));
        co_return;
    }
    auto exchange = std::make_shared<Exchange>();
    PendingRequest pending{http, {}, exchange};
    engine::net::HttpRequest request = BuildAccountRequest(url, path, std::move(data), *info);
    pending.handle = http->Request(std::move(request), [exchange, info, path](HttpResponse response) {
        TakeReply(path, *info, response);
        exchange->response = std::move(response);
        // Set last, because the wait below ends on it and the response is then moved out.
        exchange->done = true;
    });
    engine::WaitUntil arrived([exchange] { return exchange->done; });
    co_await arrived;
    const FinishedRequest finished = Finish(path, std::move(exchange->response));
    if (callback)
        callback(finished);
}

}  // namespace

// A reply with an error status is still parsed, since it too can carry an envelope; only a result
// without a reply is turned away here.
std::optional<HttpMsg> FinishedRequest::ReadMsg(ReplyError& error) const {
    if (IsNetworkError()) {
        error = {ReplyProblem::Empty, "no reply arrived"};
        return std::nullopt;
    }
    return ReadHttpMsg(body, error);
}

engine::net::HttpRequest BuildAccountRequest(const std::string& baseUrl, const std::string& path,
                                             std::string data, const SdkGameInfo& info) {
    engine::net::HttpRequest request;
    request.method = engine::net::HttpMethod::Post;
    request.url = baseUrl + path;
    request.body = std::move(data);
    request.timeoutSeconds = DefaultRequest::kTimeoutSeconds;
    // The same 64 * 1024 = 65536 bytes that ReadHttpMsg accepts, so transport and parser share one
    // limit.
    request.maxBodyBytes = static_cast<std::int64_t>(kMaxReplyBytes);
    request.headers.Add("game_id", DefaultRequest::kGameId);
    request.headers.Add("device_id", info.deviceId);
    request.headers.Add("channel_id", info.channelId);
    request.headers.Add("i18n", info.I18N());
    // An empty token or email sends no header at all instead of a blank one.
    if (!info.accessToken.empty())
        request.headers.Add("token", info.accessToken);
    if (!info.email.empty())
        request.headers.Add("email", info.email);
    request.headers.Add("Content-Type", "application/json");
    return request;
}

DefaultRequest::DefaultRequest(std::shared_ptr<engine::net::IHttpClient> http, std::string baseUrl)
    : http_(std::move(http)), baseUrl_(std::move(baseUrl)) {}

void DefaultRequest::SetInfo(std::shared_ptr<SdkGameInfo> gameInfo) {
    if (gameInfo)
        _gameInfo = std::move(gameInfo);
}

engine::Task DefaultRequest::SendHttp(std::string path, std::string data, RequestCallback callback) {
    return Run(http_, _gameInfo, baseUrl_, std::move(path), std::move(data), std::move(callback));
}

}  // namespace Sarvolix
