#pragma once

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>

namespace standin {

using Request = httplib::Request;
using Response = httplib::Response;
using Handler = std::function<void(const Request&, Response&)>;
// tail is the decoded path after the route's prefix.
using PrefixHandler = std::function<void(const Request&, Response&, const std::string& tail)>;

// What a test switch makes a path do in place of its handler's answer.
enum class FaultKind {
    Status,      // answer with the given status at once
    Hang,        // never answer until the server stops
    CutAfter,    // announce the whole body, send the first bytes, then close the connection
    StallAfter,  // send the first bytes, then hold the connection until the server stops
};

struct Fault {
    FaultKind kind = FaultKind::Status;
    int status = 500;
    std::size_t bytes = 0;
};

// The HTTP server every stand-in service registers its routes on: 127.0.0.1 only, answered on a
// pool of threads of its own. Routes and faults may change while it runs; handlers run on server
// threads, so services guard their own state.
class Server {
public:
    Server() = default;
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // An exact path such as "/game1/test".
    void Get(std::string path, Handler handler);
    void Post(std::string path, Handler handler);
    // Every path below a prefix that ends in "/", such as "/content/"; the longest prefix wins and
    // an exact route wins over any prefix.
    void GetUnder(std::string prefix, PrefixHandler handler);
    void PostUnder(std::string prefix, PrefixHandler handler);

    // Port 0 picks a free port. False when the port cannot be bound.
    bool Start(int port = 0);
    // Wakes every held request, then waits for the server threads to end.
    void Stop();
    bool IsRunning() const { return thread_.joinable(); }
    int Port() const { return port_; }
    // "http://127.0.0.1:<port>", without a trailing "/".
    std::string BaseUrl() const;

    // Faults are keyed by the decoded request path and apply to every method.
    void SetFault(std::string path, Fault fault);
    void Fail(std::string path, int status) {
        SetFault(std::move(path), Fault{FaultKind::Status, status, 0});
    }
    void Hang(std::string path) { SetFault(std::move(path), Fault{FaultKind::Hang, 0, 0}); }
    void CutAfter(std::string path, std::size_t bytes) {
        SetFault(std::move(path), Fault{FaultKind::CutAfter, 0, bytes});
    }
    void StallAfter(std::string path, std::size_t bytes) {
        SetFault(std::move(path), Fault{FaultKind::StallAfter, 0, bytes});
    }
    void ClearFault(const std::string& path);
    void ClearFaults();

    // Requests seen for a decoded path, answered or not.
    std::size_t RequestCount(const std::string& path) const;

    // Blocks the calling handler until Stop begins.
    void WaitUntilStopping();

private:
    struct Routes {
        std::map<std::string, Handler> exact;
        std::map<std::string, PrefixHandler> prefixes;
    };

    void Dispatch(const Request& request, Response& response);
    bool RunRoute(const Routes& routes, const Request& request, Response& response) const;
    void ApplyBodyFault(const Fault& fault, Response& response);
    Routes& RoutesFor(const std::string& method);

    mutable std::shared_mutex routesMutex_;
    Routes getRoutes_;
    Routes postRoutes_;

    mutable std::mutex stateMutex_;
    std::map<std::string, Fault> faults_;
    std::map<std::string, std::size_t> requestCounts_;
    std::condition_variable stopping_;
    bool isStopping_ = false;

    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    std::atomic<bool> listenEnded_ = false;
    int port_ = 0;
};

}  // namespace standin
