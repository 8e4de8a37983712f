#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Task.h"
#include "engine/net/HttpClient.h"
#include "game/accountservice/ReplyRecords.h"
#include "game/accountservice/SdkGameInfo.h"

namespace Sarvolix {

// One account request after it ended: a reply of any status, or a failure without a reply.
struct FinishedRequest {
    std::string path;
    int status = 0;  // 0 when no HTTP reply arrived
    engine::net::HttpErrorKind networkError = engine::net::HttpErrorKind::None;
    std::string errorText;  // the transport's text when networkError is set
    std::string body;

    bool IsNetworkError() const { return networkError != engine::net::HttpErrorKind::None || status <= 0; }
    // A reply arrived with a status of 400 or above.
    bool IsHttpError() const { return !IsNetworkError() && status >= 400; }
    // The reply's envelope; nothing (with error saying why) without a reply or when it cannot be read.
    std::optional<HttpMsg> ReadMsg(ReplyError& error) const;
};

// Receives the finished request on the main thread, in the task phase.
using RequestCallback = std::function<void(const FinishedRequest&)>;

// The account service's request channel.
class IRequest {
public:
    virtual ~IRequest() = default;

    // The context that later requests read; the channel shares it with its owner.
    virtual void SetInfo(std::shared_ptr<SdkGameInfo> gameInfo) = 0;

    // Posts data to path below the service's base address. The task ends after the callback (which
    // may be empty) has run. Run it on a host component: when the host goes first, the request is
    // cancelled and nothing is called.
    virtual engine::Task SendHttp(std::string path, std::string data, RequestCallback callback) = 0;
};

}  // namespace Sarvolix
