// Accepting, the caps, the workers and the stop; a connection's own life is in connection.cpp.
#include "board/server.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "board/rate.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

// Said to a connection over the caps, before it is closed unread.
constexpr char kBusy[] =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nContent-Length: 43\r\n"
    "Connection: close\r\n\r\n{\"error\":\"too many connections: try again\"}";

std::string peerOf(const tcp::socket& socket) {
    beast::error_code error;
    const tcp::endpoint end = socket.remote_endpoint(error);
    if (error) return "-";
    asio::ip::address address = end.address();
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
    }
    return address.to_string();
}

}  // namespace

BoardServer::BoardServer(BoardRoutes& routes, const HttpLimits& limits, const TrustedProxies& trusted)
    : routes_(routes), limits_(limits), trusted_(trusted), workers_(limits.workers) {}

BoardServer::~BoardServer() = default;

bool BoardServer::listen(const std::string& host, int port, std::string& error) {
    beast::error_code fault;
    const asio::ip::address address = asio::ip::make_address(host == "localhost" ? "127.0.0.1" : host, fault);
    const tcp::endpoint end(address, static_cast<unsigned short>(port));
    if (!fault) acceptor_.open(end.protocol(), fault);
    if (!fault) acceptor_.set_option(asio::socket_base::reuse_address(true), fault);
    if (!fault) acceptor_.bind(end, fault);
    if (!fault) acceptor_.listen(asio::socket_base::max_listen_connections, fault);
    if (fault) {
        error = "cannot listen on " + host + ":" + std::to_string(port) + ": " + fault.message();
        return false;
    }
    // Each connection is a file: as many as the system lets this process have, some kept for the
    // database and the page's files.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
        getrlimit(RLIMIT_NOFILE, &files);
    }
    const long long room = static_cast<long long>(files.rlim_cur) - 64;
    mostOpen_ = static_cast<int>(std::max(16LL, std::min<long long>(limits_.connections, room)));
    return true;
}

void BoardServer::accept() {
    acceptor_.async_accept(asio::make_strand(io_), [this](const beast::error_code& error, tcp::socket socket) {
        if (stopping_) return;
        if (error) {
            // Out of files, most likely: wait for connections to close rather than spin.
            auto wait = std::make_shared<asio::steady_timer>(io_, std::chrono::milliseconds(50));
            wait->async_wait([this, wait](const beast::error_code&) { accept(); });
            return;
        }
        beast::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        const std::string peer = peerOf(socket);
        if (admit(peer)) {
            auto connection = std::make_shared<HttpConnection>(static_cast<ConnectionOwner&>(*this), std::move(socket), peer);
            track(connection);
            connection->start();
        } else {
            // Over a cap: told so without waiting, and closed unread.
            socket.non_blocking(true, ignored);
            ::send(socket.native_handle(), kBusy, sizeof kBusy - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            socket.close(ignored);
        }
        accept();
    });
}

bool BoardServer::admit(const std::string& peer) {
    const std::string key = clientKey(peer);
    std::vector<std::weak_ptr<HttpConnection>> open;
    {
        std::lock_guard<std::mutex> hold(lock_);
        const auto found = perAddress_.find(key);
        const int fromPeer = found == perAddress_.end() ? 0 : found->second;
        if (fromPeer >= limits_.perAddress && !trusted_.trusts(peer)) return false;
        if (openCount_ < mostOpen_) {
            ++perAddress_[key];
            ++openCount_;
            return true;
        }
        for (const auto& [pointer, connection] : open_) open.push_back(connection);
    }
    // Outside the lock: a connection's last reference may be let go here, and its end takes the lock.
    const std::shared_ptr<HttpConnection> makesRoom = longestWaiting(open);
    if (!makesRoom) return false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        ++perAddress_[key];
        ++openCount_;
    }
    makesRoom->yield();
    return true;
}

// The connection to give way to a new one: the one idle longest, else the one whose request has
// been arriving longest. Those being answered are left to finish.
std::shared_ptr<HttpConnection> BoardServer::longestWaiting(const std::vector<std::weak_ptr<HttpConnection>>& open) {
    std::shared_ptr<HttpConnection> idle, reading;
    for (const auto& weak : open) {
        std::shared_ptr<HttpConnection> connection = weak.lock();
        if (!connection || connection->yielding()) continue;
        const HttpConnection::Phase phase = connection->phase();
        if (phase == HttpConnection::Phase::Answering) continue;
        std::shared_ptr<HttpConnection>& best = phase == HttpConnection::Phase::Idle ? idle : reading;
        if (!best || connection->since() < best->since()) best = std::move(connection);
    }
    return idle ? idle : reading;
}

void BoardServer::track(const std::shared_ptr<HttpConnection>& connection) {
    std::lock_guard<std::mutex> hold(lock_);
    open_[connection.get()] = connection;
}

void BoardServer::closed(HttpConnection* connection, const std::string& peer) {
    std::lock_guard<std::mutex> hold(lock_);
    open_.erase(connection);
    const auto found = perAddress_.find(clientKey(peer));
    if (found != perAddress_.end() && --found->second <= 0) perAddress_.erase(found);
    if (--openCount_ == 0) allClosed_.notify_all();
}

void BoardServer::route(BoardRequest request, std::function<void(BoardAnswer)> done) {
    asio::post(workers_, [this, request = std::move(request), done = std::move(done)] {
        BoardAnswer answer;
        try {
            answer = routes_.handle(request);
        } catch (const std::exception& fault) {
            answer = refusal(500, std::string("the board failed: ") + fault.what());
        }
        done(std::move(answer));
    });
}

void BoardServer::log(const std::string& line) {
    const std::string withEnd = line + "\n";
    std::fwrite(withEnd.data(), 1, withEnd.size(), stderr);
}

void BoardServer::run() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (stopAsked_) return;
        running_ = true;
        keepRunning_.emplace(io_.get_executor());
    }
    accept();
    std::vector<std::thread> threads;
    for (int i = 1; i < limits_.ioThreads; ++i) threads.emplace_back([this] { io_.run(); });
    io_.run();
    for (std::thread& thread : threads) thread.join();
    workers_.join();
}

void BoardServer::closeEveryIdle() {
    stopping_ = true;
    beast::error_code ignored;
    acceptor_.close(ignored);
    std::vector<std::shared_ptr<HttpConnection>> open;
    {
        std::lock_guard<std::mutex> hold(lock_);
        for (const auto& [pointer, connection] : open_) {
            if (auto alive = connection.lock()) open.push_back(std::move(alive));
        }
        if (openCount_ == 0) allClosed_.notify_all();
    }
    // Told, and let go of, outside the lock: a connection's end takes it.
    for (const auto& connection : open) connection->stop();
}

// Every request under way ends by its own deadlines (to arrive, then to be answered and taken),
// so the wait is bounded by them; past it, only routes that never returned are left, and the
// threads are stopped rather than wait on them.
void BoardServer::stop() {
    std::unique_lock<std::mutex> hold(lock_);
    stopAsked_ = true;
    if (!running_) return;
    asio::post(io_, [this] { closeEveryIdle(); });
    const auto bound = std::chrono::seconds(limits_.requestSeconds + limits_.answerSeconds + 5);
    const bool finished = allClosed_.wait_for(hold, bound, [this] { return stopping_ && openCount_ == 0; });
    keepRunning_.reset();
    if (!finished) {
        log("tumbrix-board: " + std::to_string(openCount_) + " connections still open at the stop's bound: cut");
        io_.stop();
    }
}
