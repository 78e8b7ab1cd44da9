// The board on the network: connections accepted under the caps, each one's requests handed to
// the routes on a pool of workers, and a stop that finishes what is under way. Beast's HTTP/1.1
// on Asio: a few threads do every connection's reading and writing, so a thousand slow senders
// cost buffers, not threads.
#pragma once

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/thread_pool.hpp>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "board/connection.h"
#include "board/proxy.h"
#include "board/routes.h"

class BoardServer : private ConnectionOwner {
public:
    // Requests from a `trusted` proxy are counted for the client it names.
    BoardServer(BoardRoutes& routes, const HttpLimits& limits, const TrustedProxies& trusted);
    ~BoardServer() override;
    BoardServer(const BoardServer&) = delete;
    BoardServer& operator=(const BoardServer&) = delete;

    // False with the reason when it cannot listen there.
    bool listen(const std::string& host, int port, std::string& error);
    // Serves until stop(); returns at once when stop() came first.
    void run();
    // From any thread: stops taking connections, finishes the requests under way, and makes run()
    // return.
    void stop();

private:
    const HttpLimits& limits() const override { return limits_; }
    const TrustedProxies& trusted() const override { return trusted_; }
    bool stopping() const override { return stopping_; }
    void route(BoardRequest request, std::function<void(BoardAnswer)> done) override;
    void log(const std::string& line) override;
    void closed(HttpConnection* connection, const std::string& peer) override;

    void accept();
    // Whether a new connection from `peer` fits under the caps; counts it when it does.
    bool admit(const std::string& peer);
    static std::shared_ptr<HttpConnection> longestWaiting(const std::vector<std::weak_ptr<HttpConnection>>& open);
    void track(const std::shared_ptr<HttpConnection>& connection);
    void closeEveryIdle();

    BoardRoutes& routes_;
    const HttpLimits limits_;
    const TrustedProxies& trusted_;
    boost::asio::io_context io_;
    boost::asio::thread_pool workers_;
    boost::asio::ip::tcp::acceptor acceptor_{io_};
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> keepRunning_;
    std::atomic<bool> stopping_{false};

    std::mutex lock_;
    bool stopAsked_ = false;
    bool running_ = false;
    std::condition_variable allClosed_;
    std::unordered_map<std::string, int> perAddress_;
    std::unordered_map<HttpConnection*, std::weak_ptr<HttpConnection>> open_;
    int openCount_ = 0;
    int mostOpen_ = 0;
};
