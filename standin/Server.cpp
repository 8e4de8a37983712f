/*
 * Runs one httplib server on its own thread and sends each GET or POST through Dispatch. That
 * counts the request, applies a fault set for its path and lets RunRoute find the handler; a cut
 * or stall fault then rewraps the handler's body. routesMutex_ guards the route tables,
 * stateMutex_ the faults, counts and stopping flag. Routes, faults and counts outlive a Stop, so a
 * later Start serves them again.
 */
#include "standin/Server.h"

#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <optional>

#include "engine/core/Log.h"

namespace standin {
namespace {

constexpr const char* kHost = "127.0.0.1";
// Held requests each keep a thread, so leave room for several beside the ordinary ones.
constexpr std::size_t kThreads = 16;
// Bounds how long Stop waits for an idle kept-alive connection to notice the server is going.
constexpr time_t kKeepAliveSeconds = 1;

}  // namespace

Server::~Server() {
    Stop();
}

Server::Routes& Server::RoutesFor(const std::string& method) {
    return method == "POST" ? postRoutes_ : getRoutes_;
}

void Server::Get(std::string path, Handler handler) {
    std::unique_lock lock(routesMutex_);
    getRoutes_.exact[std::move(path)] = std::move(handler);
}

void Server::Post(std::string path, Handler handler) {
    std::unique_lock lock(routesMutex_);
    postRoutes_.exact[std::move(path)] = std::move(handler);
}

void Server::GetUnder(std::string prefix, PrefixHandler handler) {
    std::unique_lock lock(routesMutex_);
    getRoutes_.prefixes[std::move(prefix)] = std::move(handler);
}

void Server::PostUnder(std::string prefix, PrefixHandler handler) {
    std::unique_lock lock(routesMutex_);
    postRoutes_.prefixes[std::move(prefix)] = std::move(handler);
}

bool Server::Start(int port) {
    if (IsRunning())
        return false;
    auto http = std::make_unique<httplib::Server>();
    http->new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
    http->set_keep_alive_timeout(kKeepAliveSeconds);
    // httplib's default also sets SO_REUSEPORT, which would let a second server share a taken port.
    http->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // One catch-all per method leaves the matching to Dispatch, which reads the tables on each
    // request; that is how routes can change while the server runs.
    http->Get(".*", [this](const Request& request, Response& response) { Dispatch(request, response); });
    http->Post(".*", [this](const Request& request, Response& response) { Dispatch(request, response); });
    // bind_to_port gives only success or failure, so it is mapped to the port number or -1 to
    // match bind_to_any_port.
    const int bound =
        port == 0 ? http->bind_to_any_port(kHost) : (http->bind_to_port(kHost, port) ? port : -1);
    if (bound <= 0)
        return false;
    {
        // An earlier Stop leaves the flag set, and a Hang fault would then return at once.
        std::lock_guard lock(stateMutex_);
        isStopping_ = false;
    }
    http_ = std::move(http);
    port_ = bound;
    // Reset before the thread starts: left true from an earlier run, it would end the wait below
    // too soon.
    listenEnded_ = false;
    thread_ = std::thread([this] {
        http_->listen_after_bind();
        listenEnded_ = true;
    });
    // httplib's stop() does nothing until the listen loop runs, so Stop must not come before it.
    while (!http_->is_running() && !listenEnded_)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void Server::Stop() {
    {
        // The flag goes up first because held handlers occupy pool threads, and the listen thread
        // cannot finish until those have returned.
        std::lock_guard lock(stateMutex_);
        isStopping_ = true;
    }
    stopping_.notify_all();
    if (http_)
        http_->stop();
    if (thread_.joinable())
        thread_.join();
    // Only after the join, as the thread uses http_.
    http_.reset();
}

std::string Server::BaseUrl() const {
    return std::string("http://") + kHost + ":" + std::to_string(port_);
}

void Server::SetFault(std::string path, Fault fault) {
    std::lock_guard lock(stateMutex_);
    faults_[std::move(path)] = fault;
}

void Server::ClearFault(const std::string& path) {
    std::lock_guard lock(stateMutex_);
    faults_.erase(path);
}

void Server::ClearFaults() {
    std::lock_guard lock(stateMutex_);
    faults_.clear();
}

std::size_t Server::RequestCount(const std::string& path) const {
    std::lock_guard lock(stateMutex_);
    auto it = requestCounts_.find(path);
    return it == requestCounts_.end() ? 0 : it->second;
}

void Server::WaitUntilStopping() {
    std::unique_lock lock(stateMutex_);
    // The predicate covers spurious wake-ups and a Stop that began before the wait.
    stopping_.wait(lock, [this] { return isStopping_; });
}

bool Server::RunRoute(const Routes& routes, const Request& request, Response& response) const {
    Handler exact;
    PrefixHandler underPrefix;
    std::string tail;
    {
        // The handler is copied out and called after the lock is gone, so it may register routes
        // itself without a deadlock.
        std::shared_lock lock(routesMutex_);
        if (auto it = routes.exact.find(request.path); it != routes.exact.end()) {
            exact = it->second;
        } else {
            std::size_t longest = 0;
            for (const auto& [prefix, handler] : routes.prefixes) {
                // With "/a/" and "/a/b/" registered, "/a/b/c" matches both and the second, 5
                // characters long, wins with tail "c".
                if (request.path.starts_with(prefix) && prefix.size() >= longest) {
                    longest = prefix.size();
                    underPrefix = handler;
                    tail = request.path.substr(prefix.size());
                }
            }
        }
    }
    if (exact) {
        exact(request, response);
    } else if (underPrefix) {
        underPrefix(request, response, tail);
    } else {
        return false;
    }
    return true;
}

void Server::Dispatch(const Request& request, Response& response) {
    // A copy, so that the lock is dropped before a hold, which takes stateMutex_ itself; a later
    // SetFault does not touch this request.
    std::optional<Fault> fault;
    {
        std::lock_guard lock(stateMutex_);
        ++requestCounts_[request.path];
        if (auto it = faults_.find(request.path); it != faults_.end())
            fault = it->second;
    }
    if (fault && fault->kind == FaultKind::Status) {
        response.status = fault->status;
        response.set_content("injected failure\n", "text/plain");
        return;
    }
    if (fault && fault->kind == FaultKind::Hang) {
        WaitUntilStopping();
        response.status = 503;
        return;
    }
    // httplib hands HEAD requests to its Get handlers, so they use the GET table too.
    const Routes& routes = RoutesFor(request.method == "POST" ? "POST" : "GET");
    try {
        if (!RunRoute(routes, request, response)) {
            response.status = 404;
            response.set_content("not found\n", "text/plain");
            return;
        }
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("stand-in handler for ") + request.path + " failed: " + error.what());
        response = Response();
        response.status = 500;
        response.set_content("internal error\n", "text/plain");
        return;
    }
    // Just CutAfter and StallAfter get this far; the 404 and 500 answers above go out whole.
    if (fault)
        ApplyBodyFault(*fault, response);
}

void Server::ApplyBodyFault(const Fault& fault, Response& response) {
    // The provider runs after Dispatch has returned, and a std::function must be copyable, so the
    // body is shared.
    auto body = std::make_shared<const std::string>(std::move(response.body));
    response.body.clear();
    std::string contentType = response.get_header_value("Content-Type");
    if (contentType.empty())
        contentType = "application/octet-stream";
    response.headers.erase("Content-Type");
    // With a 100-byte body and bytes = 30, the client is told 100, the first call writes 30 and
    // the next, at offset 30, returns false, which drops the connection. When bytes covers the
    // whole body, it arrives complete.
    const std::size_t limit = std::min(fault.bytes, body->size());
    const bool stall = fault.kind == FaultKind::StallAfter;
    response.set_content_provider(
        body->size(), contentType,
        [this, body, limit, stall](size_t offset, size_t length, httplib::DataSink& sink) {
            if (offset < limit) {
                return sink.write(body->data() + offset, std::min(length, limit - offset));
            }
            if (stall)
                WaitUntilStopping();
            return false;
        });
}

}  // namespace standin
