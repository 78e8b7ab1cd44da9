// One client's connection to the board: its requests read one after another within their
// bounds and deadline, each sent to the routes and its answer written, one log line each. What
// a connection needs of the server that holds it is ConnectionOwner; it knows nothing else.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "board/http_request.h"

struct HttpLimits {
    int requestSeconds = 10;   // the longest a request may take to arrive, whatever its sender does
    int answerSeconds = 10;    // and its answer to be taken
    int connections = 4096;    // open at once; fewer when the process may not open that many files
    int perAddress = 64;       // open at once from one address or IPv6 /64 (a trusted proxy has no cap)
    int ioThreads = 2;         // reading and writing every connection
    int workers = 64;          // requests served at once: most wait for a shared commit
};

class HttpConnection;

// The server as its connections see it.
class ConnectionOwner {
public:
    virtual ~ConnectionOwner() = default;
    virtual const HttpLimits& limits() const = 0;
    virtual const TrustedProxies& trusted() const = 0;
    virtual bool stopping() const = 0;
    // Runs the routes on `request` away from the connections' threads, then `done` with the answer.
    virtual void route(BoardRequest request, std::function<void(BoardAnswer)> done) = 0;
    virtual void log(const std::string& line) = 0;
    // The connection is gone: it no longer counts under the caps.
    virtual void closed(HttpConnection* connection, const std::string& peer) = 0;
};

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    using Clock = std::chrono::steady_clock;
    // Where a connection is, as the server sees it from its own thread.
    enum class Phase { Idle, Reading, Answering };

    HttpConnection(ConnectionOwner& owner, boost::asio::ip::tcp::socket socket, std::string peer)
        : owner_(owner), stream_(std::move(socket)), peer_(std::move(peer)) {}
    ~HttpConnection() { owner_.closed(this, peer_); }
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    void start() { readRequest(); }
    // The board stops: a connection waiting for a request is closed now; one whose request has
    // begun to arrive is read to its end (within its deadline), answered, then closed.
    void stop();
    // Another client needs the room: an idle connection is closed, a request still arriving is
    // told 503; one being answered finishes. Called once at most.
    void yield();

    Phase phase() const { return phase_; }
    // Since when the connection is in its phase.
    Clock::time_point since() const { return Clock::time_point(Clock::duration(since_.load())); }
    const std::string& peer() const { return peer_; }
    bool yielding() const { return yielding_; }

private:
    void readRequest();
    void readMore();
    void parse();
    bool onHeader();
    void serve();
    void failed(const boost::beast::error_code& error);
    void refuse(const HttpRefusal& refusal);
    void send(const BoardAnswer& answer, bool head, bool keepAlive);
    void close();
    void linger();
    void drain();
    double msSinceStart() const;
    void enter(Phase phase);

    ConnectionOwner& owner_;
    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    std::optional<RequestParser> parser_;
    std::string peer_, client_, method_, path_;
    Clock::time_point started_;
    std::size_t requestBytes_ = 0;  // of the request being read, as they came
    bool headerSeen_ = false;
    bool askedToContinue_ = false;
    std::atomic<Phase> phase_{Phase::Idle};
    std::atomic<Clock::rep> since_{Clock::now().time_since_epoch().count()};
    std::atomic<bool> yielding_{false};
    bool gaveWay_ = false;  // on the strand: the request under way is to be told 503 when its read returns
    http::response<http::string_body> response_;
    std::size_t bodyBytes_ = 0;
    std::array<char, 4096> dropped_{};
};
