#pragma once

#include <functional>
#include <string>

#include "engine/net/HttpClient.h"

namespace engine::net {

// The simple web request of the connectivity probes: a GET with a time-out in whole seconds that
// reports only whether it succeeded (a reply with a success status). Reports from Pump like any request.
HttpRequestHandle SendProbe(IHttpClient& client, std::string url, int timeoutSeconds,
                            std::function<void(bool succeeded)> done);

}  // namespace engine::net
