// A connection's life on the server's threads: every step runs on the connection's own strand,
// and the routes on the owner's workers, so a slow database never holds a network thread.
#include "board/connection.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
// After a refusal, what the client still sends is read and dropped for this long (never parsed),
// so that closing on unread bytes does not reset the connection before the answer is read.
constexpr auto kLinger = std::chrono::seconds(2);

}  // namespace

void HttpConnection::stop() {
    asio::post(stream_.get_executor(), [self = shared_from_this()] {
        if (!self->busy_) self->stream_.socket().close();
    });
}

double HttpConnection::msSinceStart() const {
    return std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
}

// Every request has one deadline, set before its first byte is read: bytes that trickle in do not
// extend it.
void HttpConnection::readHeader() {
    if (owner_.stopping()) return;
    parser_.emplace();
    boundParser(*parser_);
    method_.clear();
    path_.clear();
    client_ = peer_;
    started_ = Clock::now();
    stream_.expires_after(std::chrono::seconds(owner_.limits().requestSeconds));
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](const beast::error_code& error, std::size_t) {
                                self->onHeader(error);
                            });
}

void HttpConnection::onHeader(const beast::error_code& error) {
    if (error) return failed(error);
    const auto& header = parser_->get();
    method_ = std::string(header.method_string());
    path_ = targetPath(std::string(header.target()));
    client_ = clientOf(header, peer_, owner_.trusted());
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

void HttpConnection::readBody() {
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](const beast::error_code& error, std::size_t) { self->onBody(error); });
}

void HttpConnection::onBody(const beast::error_code& error) {
    if (error) return failed(error);
    busy_ = true;
    serve();
}

// The routes run on the owner's workers; the answer is written from the connection's own strand.
void HttpConnection::serve() {
    const http::request<http::string_body>& request = parser_->get();
    const bool keepAlive = request.keep_alive();
    owner_.route(boardRequest(request, client_), [self = shared_from_this(), keepAlive](BoardAnswer answer) {
        asio::post(self->stream_.get_executor(), [self, answer = std::move(answer), keepAlive] {
            self->send(answer, self->parser_->get().method() == http::verb::head, keepAlive && answer.status < 400);
        });
    });
}

// A request that could not be read: refused, or, when its sender ran out of time, logged as cut
// off (the deadline has closed the connection already).
void HttpConnection::failed(const beast::error_code& error) {
    if (error == beast::error::timeout && (parser_->got_some() || buffer_.size() > 0)) {
        owner_.log(logLine(client_, method_, path_, 408, 0, msSinceStart(), "cut off at the request's deadline"));
    }
    refuse(parseRefusal(error));
}

// A request that ends before the routes: answered when there is something to say, then closed.
void HttpConnection::refuse(const HttpRefusal& refusal) {
    if (refusal.status == 0) {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.socket().close(ignored);
        return;
    }
    if (parser_ && !parser_->is_header_done()) method_.clear(), path_.clear();
    busy_ = true;
    send(::refusal(refusal.status, refusal.why), false, false);
}

// The one place an answer is built and written. After any refusal the connection is closed, so
// that nothing left of the request is read as another one.
void HttpConnection::send(const BoardAnswer& answer, bool head, bool keepAlive) {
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
    keepAlive = keepAlive && !owner_.stopping();
    response_.keep_alive(keepAlive);
    stream_.expires_after(std::chrono::seconds(owner_.limits().answerSeconds));
    http::async_write(stream_, response_,
                      [self = shared_from_this(), status = answer.status, why = answer.refusal, keepAlive](
                          const beast::error_code& error, std::size_t) {
                          self->owner_.log(logLine(self->client_, self->method_, self->path_, status, self->bodyBytes_,
                                                   self->msSinceStart(), why));
                          self->busy_ = false;
                          if (error) return;
                          if (keepAlive) return self->readHeader();
                          if (status >= 400) return self->linger();
                          beast::error_code ignored;
                          self->stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
                      });
}

void HttpConnection::linger() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.expires_after(kLinger);
    drain();
}

void HttpConnection::drain() {
    stream_.async_read_some(asio::buffer(dropped_), [self = shared_from_this()](const beast::error_code& error, std::size_t) {
        if (!error && !self->owner_.stopping()) self->drain();
    });
}
