// Beast's HTTP/1.1 on Asio: a few threads do every connection's reading and writing, so a
// thousand slow senders cost buffers, not threads; each request goes to a pool of workers for
// the routes (which may wait for a commit) and its answer comes back to the connection.
#include "board/http.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "board/http_request.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
// Said to a connection over the caps, before it is closed unread.
constexpr char kBusy[] =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nContent-Length: 43\r\n"
    "Connection: close\r\n\r\n{\"error\":\"too many connections: try again\"}";
// After a refusal, what the client still sends is read and dropped for this long (never parsed),
// so that closing on unread bytes does not reset the connection before the answer is read.
constexpr auto kLinger = std::chrono::seconds(2);

class Connection;

class Server {
public:
    Server(BoardRoutes& routes, const HttpLimits& limits, const TrustedProxies& trusted)
        : routes(routes), limits(limits), trusted(trusted), workers(limits.workers) {}
    bool listen(const std::string& host, int port, std::string& error);
    void run();
    void stop();

    // Whether a new connection from `peer` fits under the caps; counts it when it does.
    bool admit(const std::string& peer);
    void track(const std::shared_ptr<Connection>& connection);  // to be closed when the board stops
    void closed(const std::string& peer, Connection* connection);
    void log(const std::string& line) {
        const std::string withEnd = line + "\n";
        std::fwrite(withEnd.data(), 1, withEnd.size(), stderr);
    }

    BoardRoutes& routes;
    const HttpLimits limits;
    const TrustedProxies& trusted;
    asio::io_context io;
    asio::thread_pool workers;
    std::atomic<bool> stopping{false};

private:
    void accept();

    tcp::acceptor acceptor_{io};
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> keepRunning_;
    std::mutex lock_;
    std::condition_variable allClosed_;
    std::unordered_map<std::string, int> perAddress_;
    std::unordered_map<Connection*, std::weak_ptr<Connection>> open_;
    int openCount_ = 0;
    int mostOpen_ = 0;
};

class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(Server& server, tcp::socket socket, std::string peer)
        : server_(server), stream_(std::move(socket)), peer_(std::move(peer)) {}
    ~Connection() { server_.closed(peer_, this); }
    void start() { readHeader(); }
    // The board stops: a connection between requests is closed now, one under way after its answer.
    void stop() {
        asio::post(stream_.get_executor(), [self = shared_from_this()] {
            if (!self->busy_) self->stream_.socket().close();
        });
    }

private:
    void readHeader();
    void onHeader(const beast::error_code& error);
    void readBody();
    void onBody(const beast::error_code& error);
    void serve();
    void answer(const BoardAnswer& answer, bool keepAlive);
    void failed(const beast::error_code& error);
    void refuse(const HttpRefusal& refusal);
    void send(int status, const std::string& why, bool keepAlive);
    void linger();
    void drain();

    Server& server_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<RequestParser> parser_;
    std::string peer_, client_, method_, path_;
    Clock::time_point started_;
    bool busy_ = false;  // from a whole request to its answer sent
    http::response<http::string_body> response_;
    std::size_t bodyBytes_ = 0;
    std::array<char, 4096> dropped_{};
};

// Every request has one deadline, set before its first byte is read: bytes that trickle in do not
// extend it.
void Connection::readHeader() {
    if (server_.stopping) return;
    parser_.emplace();
    boundParser(*parser_);
    method_.clear();
    path_.clear();
    client_ = peer_;
    started_ = Clock::now();
    stream_.expires_after(std::chrono::seconds(server_.limits.requestSeconds));
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](const beast::error_code& error, std::size_t) {
                                self->onHeader(error);
                            });
}

void Connection::onHeader(const beast::error_code& error) {
    if (error) return failed(error);
    const auto& header = parser_->get();
    method_ = std::string(header.method_string());
    path_ = targetPath(std::string(header.target()));
    client_ = clientOf(header, peer_, server_.trusted);
    const HttpRefusal refusal = headerRefusal(header);
    if (refusal.status != 0) return refuse(refusal);
    const auto expect = header.find(http::field::expect);
    if (expect != header.end() && beast::iequals(expect->value(), "100-continue")) {
        asio::async_write(stream_, asio::buffer(kContinue, sizeof kContinue - 1),
                          [self = shared_from_this()](const beast::error_code& error, std::size_t) {
                              if (error) return self->refuse({});
                              self->readBody();
                          });
        return;
    }
    readBody();
}

void Connection::readBody() {
    http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](const beast::error_code& error, std::size_t) {
        self->onBody(error);
    });
}

void Connection::onBody(const beast::error_code& error) {
    if (error) return failed(error);
    busy_ = true;
    serve();
}

// The routes run on a worker; the answer is written from the connection's own strand.
void Connection::serve() {
    asio::post(server_.workers, [self = shared_from_this()] {
        const http::request<http::string_body>& request = self->parser_->get();
        BoardAnswer answer;
        try {
            answer = self->server_.routes.handle(boardRequest(request, self->client_));
        } catch (const std::exception& fault) {
            answer = refusal(500, std::string("the board failed: ") + fault.what());
        }
        const bool keepAlive = request.keep_alive();
        asio::post(self->stream_.get_executor(), [self, answer = std::move(answer), keepAlive] {
            self->answer(answer, keepAlive);
        });
    });
}

void Connection::answer(const BoardAnswer& answer, bool keepAlive) {
    const bool head = parser_->get().method() == http::verb::head;
    response_ = {static_cast<http::status>(answer.status), 11};
    response_.set(http::field::content_type, answer.type);
    if (!answer.allow.empty()) response_.set(http::field::allow, answer.allow);
    bodyBytes_ = answer.body.size();
    if (head) {
        response_.content_length(bodyBytes_);  // a HEAD's answer says the length, and holds nothing
    } else {
        response_.body() = answer.body;
        response_.prepare_payload();
    }
    send(answer.status, answer.refusal, keepAlive && answer.status < 400);
}

// A request that could not be read: refused, or, when its sender ran out of time, logged as cut
// off (the deadline has closed the connection already).
void Connection::failed(const beast::error_code& error) {
    if (error == beast::error::timeout && (parser_->got_some() || buffer_.size() > 0)) {
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
        server_.log(logLine(client_, method_, path_, 408, 0, ms, "cut off at the request's deadline"));
    }
    refuse(parseRefusal(error));
}

// A request that ends before the routes: answered when there is something to say, then closed.
void Connection::refuse(const HttpRefusal& refusal) {
    if (refusal.status == 0) {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.socket().close(ignored);
        return;
    }
    if (parser_ && !parser_->is_header_done()) method_.clear(), path_.clear();
    busy_ = true;
    const BoardAnswer said = ::refusal(refusal.status, refusal.why);
    response_ = {static_cast<http::status>(said.status), 11};
    response_.set(http::field::content_type, said.type);
    response_.body() = said.body;
    response_.prepare_payload();
    bodyBytes_ = said.body.size();
    send(said.status, said.refusal, false);
}

// After any refusal the connection is closed, so that nothing left of the request is read as
// another one.
void Connection::send(int status, const std::string& why, bool keepAlive) {
    keepAlive = keepAlive && !server_.stopping;
    response_.keep_alive(keepAlive);
    stream_.expires_after(std::chrono::seconds(server_.limits.answerSeconds));
    http::async_write(stream_, response_,
                      [self = shared_from_this(), status, why, keepAlive](const beast::error_code& error, std::size_t) {
                          const double ms = std::chrono::duration<double, std::milli>(Clock::now() - self->started_).count();
                          self->server_.log(logLine(self->client_, self->method_, self->path_, status, self->bodyBytes_,
                                                    ms, why));
                          self->busy_ = false;
                          if (error) return;
                          if (keepAlive) return self->readHeader();
                          if (status >= 400) return self->linger();
                          beast::error_code ignored;
                          self->stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
                      });
}

void Connection::linger() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.expires_after(kLinger);
    drain();
}

void Connection::drain() {
    stream_.async_read_some(asio::buffer(dropped_), [self = shared_from_this()](const beast::error_code& error, std::size_t) {
        if (!error && !self->server_.stopping) self->drain();
    });
}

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

bool Server::listen(const std::string& host, int port, std::string& error) {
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
    mostOpen_ = static_cast<int>(std::max(16LL, std::min<long long>(limits.connections, room)));
    return true;
}

void Server::accept() {
    acceptor_.async_accept(asio::make_strand(io), [this](const beast::error_code& error, tcp::socket socket) {
        if (stopping) return;
        if (error) {
            // Out of files, most likely: wait for connections to close rather than spin.
            auto wait = std::make_shared<asio::steady_timer>(io, std::chrono::milliseconds(50));
            wait->async_wait([this, wait](const beast::error_code&) { accept(); });
            return;
        }
        beast::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        const std::string peer = peerOf(socket);
        if (admit(peer)) {
            auto connection = std::make_shared<Connection>(*this, std::move(socket), peer);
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

bool Server::admit(const std::string& peer) {
    std::lock_guard<std::mutex> hold(lock_);
    const auto found = perAddress_.find(peer);
    const int fromPeer = found == perAddress_.end() ? 0 : found->second;
    if (openCount_ >= mostOpen_ || (fromPeer >= limits.perAddress && !trusted.trusts(peer))) return false;
    ++perAddress_[peer];
    ++openCount_;
    return true;
}

void Server::track(const std::shared_ptr<Connection>& connection) {
    std::lock_guard<std::mutex> hold(lock_);
    open_[connection.get()] = connection;
}

void Server::closed(const std::string& peer, Connection* connection) {
    std::lock_guard<std::mutex> hold(lock_);
    open_.erase(connection);
    const auto found = perAddress_.find(peer);
    if (found != perAddress_.end() && --found->second <= 0) perAddress_.erase(found);
    if (--openCount_ == 0) allClosed_.notify_all();
}

void Server::run() {
    keepRunning_.emplace(io.get_executor());
    accept();
    std::vector<std::thread> threads;
    for (int i = 1; i < limits.ioThreads; ++i) threads.emplace_back([this] { io.run(); });
    io.run();
    for (std::thread& thread : threads) thread.join();
    workers.join();
}

void Server::stop() {
    asio::post(io, [this] {
        stopping = true;
        beast::error_code ignored;
        acceptor_.close(ignored);
        std::lock_guard<std::mutex> hold(lock_);
        for (const auto& [pointer, connection] : open_) {
            if (const auto alive = connection.lock()) alive->stop();
        }
        if (openCount_ == 0) allClosed_.notify_all();
    });
    std::unique_lock<std::mutex> hold(lock_);
    const bool finished = allClosed_.wait_for(hold, std::chrono::seconds(limits.requestSeconds + 5), [this] {
        return stopping && openCount_ == 0;
    });
    keepRunning_.reset();
    if (!finished) io.stop();
}

std::atomic<Server*> running{nullptr};
std::atomic<bool> stopAsked{false};

}  // namespace

bool serveBoard(BoardRoutes& routes, const std::string& host, int port, const HttpLimits& limits,
                const TrustedProxies& trusted, std::string& error) {
    Server server(routes, limits, trusted);
    if (!server.listen(host, port, error)) return false;
    std::fprintf(stderr, "tumbrix-board: listening on %s:%d\n", host.c_str(), port);
    running = &server;
    if (!stopAsked) server.run();
    running = nullptr;
    return true;
}

void stopServing() {
    stopAsked = true;
    if (Server* server = running.load()) server->stop();
}
