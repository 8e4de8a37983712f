#pragma once

#include <memory>
#include <string>

#include "engine/net/HttpClient.h"
#include "game/accountservice/IRequest.h"

namespace Sarvolix {

// The request channel over the one HTTP client. Every request carries the identifying headers of the
// context; a reply's non-empty "set_token" header becomes the context's access token at once, so
// the next request sends it. Bodies and tokens are never logged.
class DefaultRequest final : public IRequest {
public:
    inline static const std::string kGameId = "tendrogames.quorvel";
    static constexpr double kTimeoutSeconds = engine::net::kDefaultHttpTimeoutSeconds;

    // baseUrl is the service's origin without a trailing "/" (see AccountServiceConfig).
    DefaultRequest(std::shared_ptr<engine::net::IHttpClient> http, std::string baseUrl);

    // A null context is ignored; until one is set, requests read an empty context.
    void SetInfo(std::shared_ptr<SdkGameInfo> gameInfo) override;
    engine::Task SendHttp(std::string path, std::string data, RequestCallback callback) override;

    const std::shared_ptr<SdkGameInfo>& GameInfo() const { return _gameInfo; }
    const std::string& BaseUrl() const { return baseUrl_; }

private:
    std::shared_ptr<SdkGameInfo> _gameInfo = std::make_shared<SdkGameInfo>();
    std::shared_ptr<engine::net::IHttpClient> http_;
    std::string baseUrl_;
};

// The request as sent for a context: URL, method, body and the headers in their order.
engine::net::HttpRequest BuildAccountRequest(const std::string& baseUrl, const std::string& path,
                                             std::string data, const SdkGameInfo& info);

}  // namespace Sarvolix
