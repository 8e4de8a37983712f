#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/net/CompletionQueue.h"
#include "engine/net/HttpClient.h"

namespace engine::net {

// A scripted client for tests of callers. Every request is recorded. At each Pump, a request that
// was waiting takes a queued one-shot reply for its method and URL, else the standing reply, else
// an answer given with Respond; without any of them it stays pending. Downloads write a successful
// body to their file as the real client does.
class FakeHttpClient final : public IHttpClient {
public:
    struct SentRequest {
        HttpRequestHandle handle;
        HttpRequest request;
        bool cancelled = false;
    };

    HttpRequestHandle Request(HttpRequest request, HttpCallback callback) override;
    void Cancel(HttpRequestHandle handle) override;
    bool IsPending(HttpRequestHandle handle) const override;
    std::optional<HttpProgress> Progress(HttpRequestHandle handle) const override;
    void Pump() override;

    // Answers every later request to method + url (replacing an earlier standing reply).
    void SetReply(HttpMethod method, std::string url, HttpResponse reply);
    // Answers the next request to method + url only; several queue in order.
    void QueueReply(HttpMethod method, std::string url, HttpResponse reply);
    void ClearReplies();
    // Answers one waiting request at the next Pump; false when it is not waiting.
    bool Respond(HttpRequestHandle handle, HttpResponse reply);
    // What Progress reports for a waiting request.
    bool SetProgress(HttpRequestHandle handle, HttpProgress progress);

    const std::vector<SentRequest>& Requests() const { return sent_; }
    // Handles of requests still waiting for an answer, oldest first.
    std::vector<HttpRequestHandle> Waiting() const;

    static HttpResponse Reply(int status, std::string body = {}, HttpHeaders headers = {});
    static HttpResponse Failure(HttpErrorKind kind, std::string text = {});

private:
    struct Script {
        HttpMethod method;
        std::string url;
        HttpResponse reply;
        bool once;
    };
    struct Waiter {
        std::uint64_t id = 0;
        HttpCallback callback;
        std::optional<HttpResponse> answer;
        HttpProgress progress;
    };

    const HttpRequest& RequestOf(std::uint64_t id) const;
    std::optional<HttpResponse> TakeScripted(const HttpRequest& request);
    HttpResponse Finalise(const HttpRequest& request, HttpResponse reply) const;

    std::vector<SentRequest> sent_;
    std::deque<Waiter> waiting_;
    std::vector<Script> scripts_;
    CompletionQueue completions_;
    std::uint64_t nextId_ = 1;
};

}  // namespace engine::net
