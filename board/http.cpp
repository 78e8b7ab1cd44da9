// cpp-httplib parses the requests; this file only bounds each request's time, hands every
// request to the routes, and logs it.
#include "board/http.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kMostBodyBytes = 1 << 20;
// Requests one kept-alive connection may carry: a busy client reconnects
// seldom (the library listens with a short queue of new connections).
constexpr int kMostPerConnection = 100;

// A connection's socket, read and written with poll() against both the wait for the next bytes
// and the request's deadline: a sender trickling bytes is cut off at the deadline.
class DeadlineStream : public httplib::Stream {
public:
    DeadlineStream(int socket, const HttpLimits& limits)
        : socket_(socket), requestTime_(std::chrono::seconds(limits.requestSeconds)),
          deadline_(Clock::now() + requestTime_), waitMs_(limits.readSeconds * 1000) {}
    // The next request on the connection gets its own time.
    void nextRequest() { deadline_ = Clock::now() + requestTime_; }
    bool is_readable() const override { return ready(POLLIN); }
    bool is_writable() const override { return ready(POLLOUT); }
    ssize_t read(char* ptr, size_t size) override {
        if (!ready(POLLIN)) return -1;
        return ::recv(socket_, ptr, size, 0);
    }
    ssize_t write(const char* ptr, size_t size) override {
        if (!ready(POLLOUT)) return -1;
        return ::send(socket_, ptr, size, MSG_NOSIGNAL);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { address(getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { address(getsockname, ip, port); }
    socket_t socket() const override { return socket_; }
    bool pastDeadline() const { return Clock::now() >= deadline_; }

    // Waits up to `ms` for the next request's first bytes.
    bool waitForRequest(int ms) const {
        pollfd p{socket_, POLLIN, 0};
        return ::poll(&p, 1, ms) > 0;
    }

private:
    bool ready(short events) const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{socket_, events, 0};
        int result;
        do {
            result = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, waitMs_)));
        } while (result < 0 && errno == EINTR);
        return result > 0;
    }
    template <typename Get>
    void address(Get get, std::string& ip, int& port) const {
        sockaddr_storage a{};
        socklen_t length = sizeof a;
        if (get(socket_, reinterpret_cast<sockaddr*>(&a), &length) != 0) return;
        char text[INET6_ADDRSTRLEN] = {};
        if (a.ss_family == AF_INET) {
            const auto* v4 = reinterpret_cast<sockaddr_in*>(&a);
            inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
            port = ntohs(v4->sin_port);
        } else if (a.ss_family == AF_INET6) {
            const auto* v6 = reinterpret_cast<sockaddr_in6*>(&a);
            inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
            port = ntohs(v6->sin6_port);
        }
        ip = text;
    }

    int socket_;
    Clock::duration requestTime_;
    Clock::time_point deadline_;
    int waitMs_;
};

// Each request is served on one thread, from its first byte to the log line.
thread_local Clock::time_point requestStart;
thread_local std::string refusalSaid;

class BoardServer : public httplib::Server {
public:
    explicit BoardServer(const HttpLimits& limits) : limits_(limits) {}

private:
    // A connection: its requests one after the other, kept alive, each within its deadline.
    bool process_and_close_socket(socket_t sock) override {
        DeadlineStream stream(sock, limits_);
        bool closed = false;
        for (int served = 0; served < kMostPerConnection && !closed && is_running() && !stream.pastDeadline();
             ++served) {
            if (served > 0 && !waitForNext(stream)) break;
            stream.nextRequest();
            requestStart = Clock::now();
            refusalSaid.clear();
            // A request that failed (cut off, unreadable) ends the connection.
            if (!process_request(stream, served == kMostPerConnection - 1, closed, nullptr)) break;
        }
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return true;
    }

    // A kept-alive connection's next request, checking now and then that the board still serves.
    bool waitForNext(const DeadlineStream& stream) const {
        for (int waited = 0; waited < 2000 && is_running(); waited += 100) {
            if (stream.waitForRequest(100)) return true;
        }
        return false;
    }

    HttpLimits limits_;
};

std::atomic<BoardServer*> running{nullptr};
std::atomic<bool> stopAsked{false};


void logRequest(const httplib::Request& request, const httplib::Response& response) {
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - requestStart).count();
    std::string why;
    why.swap(refusalSaid);
    std::fprintf(stderr, "%s %s %s %d %zu bytes %.1f ms%s%s\n", request.remote_addr.c_str(), request.method.c_str(),
                 request.path.c_str(), response.status, response.body.size(), ms, why.empty() ? "" : ": ",
                 why.c_str());
}

}  // namespace

bool serveBoard(BoardRoutes& routes, const std::string& host, int port, const HttpLimits& limits,
                std::string& error) {
    BoardServer server(limits);
    const int threads = limits.threads;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server.set_payload_max_length(kMostBodyBytes);
    server.set_read_timeout(limits.readSeconds);
    server.set_write_timeout(limits.readSeconds);
    server.set_tcp_nodelay(true);
    const auto handle = [&routes](const httplib::Request& request, httplib::Response& response) {
        BoardRequest r{request.method, request.path, request.has_param("name"), request.get_param_value("name"),
                       request.body, request.remote_addr};
        const BoardAnswer answer = routes.handle(r);
        response.status = answer.status;
        response.set_content(answer.body, answer.type.c_str());
        refusalSaid = answer.refusal;
    };
    server.Get(".*", handle).Post(".*", handle).Put(".*", handle).Delete(".*", handle).Patch(".*", handle);
    // What the library refuses by itself (a body over 1 MB, a request it cannot parse) gets the
    // same one line of JSON.
    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (!response.body.empty()) return;
        const char* why = response.status == 413 ? "the recording is over 1 MB" : "a request the board cannot read";
        const BoardAnswer answer = refusal(response.status, why);
        response.set_content(answer.body, answer.type.c_str());
        refusalSaid = why;
    });
    server.set_logger(logRequest);
    if (!server.bind_to_port(host, port)) {
        error = "cannot listen on " + host + ":" + std::to_string(port);
        return false;
    }
    std::fprintf(stderr, "tumbrix-board: listening on %s:%d\n", host.c_str(), port);
    running = &server;
    if (!stopAsked) server.listen_after_bind();
    running = nullptr;
    return true;
}

void stopServing() {
    stopAsked = true;
    if (BoardServer* server = running.load()) server->stop();
}
