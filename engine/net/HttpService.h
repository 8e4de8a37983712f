#pragma once

#include <memory>

#include "engine/core/App.h"
#include "engine/net/HttpClient.h"

namespace engine::net {

// Makes the client the app's HTTP service (found as IHttpClient) and pumps it once a frame in the
// completions-of-asynchronous-work phase, so replies reach callers there and nowhere else. Called
// once where the program starts; the hook id is returned.
int InstallHttpClient(App& app, std::shared_ptr<IHttpClient> client);

}  // namespace engine::net
