#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/net/CompletionQueue.h"
#include "engine/net/HttpClient.h"

namespace engine::net {

// The real client: libcurl's multi interface, driven only by Pump (no threads of its own besides
// curl's name resolver). Certificate checks stay on; only http and https are spoken.
class CurlHttpClient final : public IHttpClient {
public:
    CurlHttpClient();
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    HttpRequestHandle Request(HttpRequest request, HttpCallback callback) override;
    void Cancel(HttpRequestHandle handle) override;
    bool IsPending(HttpRequestHandle handle) const override;
    std::optional<HttpProgress> Progress(HttpRequestHandle handle) const override;
    void Pump() override;

    // Sleeps until a transfer has work or the time passes. For tools and tests without a frame loop;
    // the game's loop never calls it.
    void WaitForActivity(int maxMilliseconds);

private:
    struct Transfer;

    void Finish(Transfer& transfer, int curlCode);
    void Release(Transfer& transfer);

    void* multi_ = nullptr;
    std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> active_;
    CompletionQueue completions_;
    std::uint64_t nextId_ = 1;
};

}  // namespace engine::net
