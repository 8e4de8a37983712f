/*
 * Reduces an HTTP exchange to a yes or no: transport errors, refused requests and statuses like
 * 404 all become false, while 304 counts as success.
 */
#include "engine/net/WebProbe.h"

namespace engine::net {

HttpRequestHandle SendProbe(IHttpClient& client, std::string url, int timeoutSeconds,
                            std::function<void(bool succeeded)> done) {
    HttpRequest request;
    request.url = std::move(url);
    request.timeoutSeconds = timeoutSeconds;
    return client.Request(std::move(request), [done = std::move(done)](HttpResponse response) {
        if (done)
            done(response.IsSuccess());
    });
}

}  // namespace engine::net
