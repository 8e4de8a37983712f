/*
 * Stands in for a network client by pairing recorded requests with prepared replies. A request
 * that passes the check joins waiting_, while a refused one goes straight to completions_ with its
 * error. Pump moves each waiter that has an answer into completions_ and then delivers, so both
 * outcomes reach callers by the same path. sent_ only grows and ids follow its order, which lets a
 * waiter find its request by id alone.
 */
#include "engine/net/FakeHttpClient.h"

#include <algorithm>

#include "engine/net/DownloadFile.h"
#include "engine/net/HttpRequestCheck.h"

namespace engine::net {

// The byte count is read before the body is moved away. The error stays None, so Reply(404, "abc")
// is a complete reply with receivedBytes 3 that still fails IsSuccess.
HttpResponse FakeHttpClient::Reply(int status, std::string body, HttpHeaders headers) {
    HttpResponse response;
    response.status = status;
    response.receivedBytes = static_cast<std::int64_t>(body.size());
    response.body = std::move(body);
    response.headers = std::move(headers);
    return response;
}

// Empty text falls back to the kind's name, so a TimedOut failure without text reads "timed out".
// The status stays 0.
HttpResponse FakeHttpClient::Failure(HttpErrorKind kind, std::string text) {
    return FailedResponse(kind, text.empty() ? HttpErrorKindName(kind) : std::move(text));
}

HttpRequestHandle FakeHttpClient::Request(HttpRequest request, HttpCallback callback) {
    const HttpRequestHandle handle{nextId_++};
    // The check must run before the request is moved into sent_ on the next line.
    std::optional<std::string> problem = FindRequestProblem(request);
    // Refused requests are recorded too. Skipping them would shift the indices that RequestOf
    // derives from ids.
    sent_.push_back(SentRequest{handle, std::move(request), false});
    if (problem) {
        completions_.Push(handle.id, std::move(callback),
                          FailedResponse(HttpErrorKind::InvalidRequest, *problem));
    } else {
        waiting_.push_back(Waiter{handle.id, std::move(callback), std::nullopt, {}});
    }
    return handle;
}

// A request waits either in waiting_ or in completions_, so the second is tried only when the
// first had no match. The cancelled mark is set only if one of them still held the request; a
// cancel after delivery leaves the record unchanged.
void FakeHttpClient::Cancel(HttpRequestHandle handle) {
    auto it =
        std::find_if(waiting_.begin(), waiting_.end(), [&](const Waiter& w) { return w.id == handle.id; });
    // Kept as a flag because erase invalidates the iterator that the later test would need.
    const bool wasWaiting = it != waiting_.end();
    if (wasWaiting)
        waiting_.erase(it);
    if (wasWaiting || completions_.Cancel(handle.id)) {
        for (SentRequest& sent : sent_) {
            if (sent.handle == handle)
                sent.cancelled = true;
        }
    }
}

bool FakeHttpClient::IsPending(HttpRequestHandle handle) const {
    return completions_.Contains(handle.id) ||
           std::any_of(waiting_.begin(), waiting_.end(), [&](const Waiter& w) { return w.id == handle.id; });
}

std::optional<HttpProgress> FakeHttpClient::Progress(HttpRequestHandle handle) const {
    for (const Waiter& waiter : waiting_) {
        if (waiter.id == handle.id)
            return waiter.progress;
    }
    return std::nullopt;
}

void FakeHttpClient::SetReply(HttpMethod method, std::string url, HttpResponse reply) {
    // Only the standing reply for this method and URL is dropped; queued one-shot replies stay.
    // This has to precede the push, which moves url away while the predicate still compares
    // against it.
    std::erase_if(scripts_, [&](const Script& s) { return !s.once && s.method == method && s.url == url; });
    scripts_.push_back(Script{method, std::move(url), std::move(reply), false});
}

void FakeHttpClient::QueueReply(HttpMethod method, std::string url, HttpResponse reply) {
    scripts_.push_back(Script{method, std::move(url), std::move(reply), true});
}

void FakeHttpClient::ClearReplies() {
    scripts_.clear();
}

bool FakeHttpClient::Respond(HttpRequestHandle handle, HttpResponse reply) {
    for (Waiter& waiter : waiting_) {
        // The first answer wins: a second Respond before the next Pump returns false and leaves
        // the stored reply alone.
        if (waiter.id == handle.id && !waiter.answer) {
            waiter.answer = std::move(reply);
            return true;
        }
    }
    return false;
}

bool FakeHttpClient::SetProgress(HttpRequestHandle handle, HttpProgress progress) {
    for (Waiter& waiter : waiting_) {
        if (waiter.id == handle.id) {
            waiter.progress = progress;
            return true;
        }
    }
    return false;
}

std::vector<HttpRequestHandle> FakeHttpClient::Waiting() const {
    std::vector<HttpRequestHandle> handles;
    for (const Waiter& waiter : waiting_)
        handles.push_back(HttpRequestHandle{waiter.id});
    return handles;
}

// The id must come from a recorded request, since there is no range check: id 1 maps to sent_[0],
// and 0 would wrap around. The reference lasts only until sent_ grows.
const HttpRequest& FakeHttpClient::RequestOf(std::uint64_t id) const {
    // Handles are numbered from 1 in the order requests were recorded.
    return sent_[id - 1].request;
}

// One-shot replies are searched first, whatever the order of registration. With a standing 200 and
// one queued 500, the first matching request gets 500 and later ones get 200.
std::optional<HttpResponse> FakeHttpClient::TakeScripted(const HttpRequest& request) {
    auto matches = [&](const Script& s) { return s.method == request.method && s.url == request.url; };
    auto once =
        std::find_if(scripts_.begin(), scripts_.end(), [&](const Script& s) { return s.once && matches(s); });
    if (once != scripts_.end()) {
        // Moved out before the erase destroys the script that holds it.
        HttpResponse reply = std::move(once->reply);
        scripts_.erase(once);
        return reply;
    }
    auto standing = std::find_if(scripts_.begin(), scripts_.end(),
                                 [&](const Script& s) { return !s.once && matches(s); });
    if (standing != scripts_.end())
        return standing->reply;
    return std::nullopt;
}

// Only a complete 2xx reply to a request with a downloadPath touches the disk. Failures and
// statuses such as 304 or 404 come back unchanged, body included.
HttpResponse FakeHttpClient::Finalise(const HttpRequest& request, HttpResponse reply) const {
    if (request.downloadPath.empty() || !reply.HasReply() || reply.status < 200 || reply.status > 299) {
        return reply;
    }
    DownloadFile file;
    std::optional<std::string> error = file.Open(request.downloadPath);
    // Each step runs only if the one before succeeded, so the first error is the one reported. The
    // FileError response then replaces the scripted reply entirely, status and headers included.
    if (!error)
        error = file.Write(reply.body.data(), reply.body.size());
    if (!error)
        error = file.Commit();
    if (error)
        return FailedResponse(HttpErrorKind::FileError, *error);
    // Counted from the body itself before it is cleared, so a hand-built reply that left
    // receivedBytes at 0 still reports the bytes written.
    reply.receivedBytes = static_cast<std::int64_t>(reply.body.size());
    reply.body.clear();
    return reply;
}

void FakeHttpClient::Pump() {
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        const HttpRequest& request = RequestOf(it->id);
        // An answer from Respond takes precedence, and in that case no one-shot script is used up.
        std::optional<HttpResponse> reply = it->answer ? std::move(it->answer) : TakeScripted(request);
        if (!reply) {
            ++it;
            continue;
        }
        completions_.Push(it->id, std::move(it->callback), Finalise(request, std::move(*reply)));
        it = waiting_.erase(it);
    }
    // Delivery waits until the walk over waiting_ is over, because callbacks may start or cancel
    // requests and so change the containers that the loop holds iterators and references into.
    completions_.Deliver();
}

}  // namespace engine::net
