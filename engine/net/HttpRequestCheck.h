#pragma once

#include <optional>
#include <string>

#include "engine/net/HttpClient.h"

namespace engine::net {

// The reason a request must not be sent, or nothing when it may. Shared by every client so that a
// header with CR or LF is refused the same way everywhere.
std::optional<std::string> FindRequestProblem(const HttpRequest& request);

HttpResponse FailedResponse(HttpErrorKind kind, std::string text);

}  // namespace engine::net
