#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "engine/net/CurlHttpClient.h"

namespace test_support {

// Pumps the client until the condition holds. The wall-clock bound only keeps a broken test from
// running forever; no test asserts on how long anything takes.
bool PumpUntil(engine::net::CurlHttpClient& client, const std::function<bool()>& done,
               double maxSeconds = 20.0);

// Sends one request to the run client and returns its response, pumping until it arrives.
engine::net::HttpResponse Exchange(engine::net::CurlHttpClient& client, engine::net::HttpRequest request);

// Writes bytes as they stand to 127.0.0.1:port and reads until the peer closes: for request lines
// that a client library would normalise (such as "/../").
std::string RawHttpExchange(int port, std::string_view bytes);

// Accepts one connection on 127.0.0.1, keeps the request bytes exactly as they arrived (head and
// Content-Length body), answers 200 with an empty body and closes.
class OneRequestListener {
public:
    OneRequestListener();
    ~OneRequestListener();
    OneRequestListener(const OneRequestListener&) = delete;
    OneRequestListener& operator=(const OneRequestListener&) = delete;
    int Port() const { return port_; }
    // Waits for the request to have been read.
    std::string Received();

private:
    int socket_ = -1;
    int port_ = 0;
    std::string received_;
    std::thread thread_;
};

// A port on 127.0.0.1 that is bound but never listened on, so connecting to it is refused.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int Port() const { return port_; }

private:
    int socket_ = -1;
    int port_ = 0;
};

}  // namespace test_support
