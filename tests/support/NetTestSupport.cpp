/*
 * Gives network tests both ends of a loopback connection. The client helpers either pump the
 * engine's HTTP client on the calling thread or speak raw bytes over a socket. The listener serves
 * its single connection on its own thread, and joining that thread is what hands the captured
 * request over to the test. Ports are picked by the system, so tests need no fixed numbers.
 */
#include "tests/support/NetTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <optional>
#include <stdexcept>

namespace test_support {
namespace {

// Port and address are stored in network byte order, as the socket calls expect.
sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Binding to port 0 lets the system choose a free port, which getsockname then reads back. The
// caller owns the returned descriptor, and the port stays reserved while it is open.
int BindLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("cannot reserve a port");
    }
    port = ntohs(address.sin_port);
    return fd;
}

// Lowercasing keeps the length unchanged, so a position found in the copy is valid in the
// original. The leading line break in the key ties the match to the start of a header line.
// "Content-Length: 5" gives 5, as stoul skips the space; without the header the body counts as
// empty.
std::size_t ContentLength(const std::string& head) {
    const std::string key = "\r\ncontent-length:";
    std::string lower = head;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t at = lower.find(key);
    return at == std::string::npos ? 0 : std::stoul(head.substr(at + key.size()));
}

}  // namespace

OneRequestListener::OneRequestListener() {
    socket_ = BindLoopback(port_);
    if (::listen(socket_, 1) != 0)
        throw std::runtime_error("cannot listen");
    // The thread starts after listen has succeeded, so a client may connect as soon as the
    // constructor returns.
    thread_ = std::thread([this] {
        const int connection = ::accept(socket_, nullptr, nullptr);
        if (connection < 0)
            return;
        // Limits each wait for data to 10 seconds, so a client that goes silent cannot hold the
        // thread, and thus the join, forever.
        timeval timeout{10, 0};
        ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        std::string bytes;
        char buffer[4096];
        while (true) {
            // A request can arrive in several pieces, so completeness is rechecked after each one.
            // A 40-byte head announcing 5 body bytes is complete at 40 + 4 + 5 = 49 bytes.
            const std::size_t headEnd = bytes.find("\r\n\r\n");
            if (headEnd != std::string::npos &&
                bytes.size() >= headEnd + 4 + ContentLength(bytes.substr(0, headEnd))) {
                break;
            }
            const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
            // A close, an error or the timeout ends the reading, and whatever arrived so far is
            // kept.
            if (n <= 0)
                break;
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        received_ = std::move(bytes);
        const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        ::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::close(connection);
    });
}

// Shutting the socket down wakes a thread still blocked in accept, which would otherwise stall the
// join. The descriptor is closed only after the join, so its number cannot be reused while the
// thread needs it.
OneRequestListener::~OneRequestListener() {
    ::shutdown(socket_, SHUT_RDWR);
    if (thread_.joinable())
        thread_.join();
    ::close(socket_);
}

// The join makes the thread's write to received_ visible here without a lock. Later calls skip it
// and return the same bytes. Without a connection this keeps waiting, so send the request first.
std::string OneRequestListener::Received() {
    if (thread_.joinable())
        thread_.join();
    return received_;
}

// Pumps before testing the condition, so replies that are already waiting count, and tests the
// condition before the deadline, so a late success is still a success.
bool PumpUntil(engine::net::CurlHttpClient& client, const std::function<bool()>& done, double maxSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    while (true) {
        client.Pump();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        client.WaitForActivity(20);
    }
}

// The callback fills a local optional, which tells a reply that has arrived from none yet; running
// out of time throws.
engine::net::HttpResponse Exchange(engine::net::CurlHttpClient& client, engine::net::HttpRequest request) {
    std::optional<engine::net::HttpResponse> reply;
    client.Request(std::move(request),
                   [&](engine::net::HttpResponse response) { reply = std::move(response); });
    if (!PumpUntil(client, [&] { return reply.has_value(); }))
        throw std::runtime_error("no reply arrived");
    return std::move(*reply);
}

std::string RawHttpExchange(int port, std::string_view bytes) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        throw std::runtime_error("no socket");
    timeval timeout{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    const sockaddr_in address = Loopback(port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot connect");
    }
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, so the loop continues from the offset reached.
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a signal that would end
        // the test program.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += static_cast<std::size_t>(n);
    }
    std::string reply;
    char buffer[4096];
    while (true) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        // Zero means that the peer has closed; an error or 10 seconds of silence also ends the
        // reply, returning what was read.
        if (n <= 0)
            break;
        reply.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return reply;
}

// Holding the bound socket for the object's lifetime stops the system from giving the port to
// someone else who might listen on it.
RefusingPort::RefusingPort() {
    socket_ = BindLoopback(port_);
}

RefusingPort::~RefusingPort() {
    if (socket_ >= 0)
        ::close(socket_);
}

}  // namespace test_support
