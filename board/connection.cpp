// A connection's life on the server's threads: every step runs on the connection's own strand,
// and the routes on the owner's workers, so a slow database never holds a network thread.
#include "board/connection.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/write.hpp>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
// After a refusal, what the client still sends is read and dropped for this long (never parsed),
// so that closing on unread bytes does not reset the connection before the answer is read.
constexpr auto kLinger = std::chrono::seconds(2);
const HttpRefusal kGaveWay{503, "too many connections: this one waited longest, and gave way to another"};

}  // namespace

void HttpConnection::enter(Phase phase) {
    phase_ = phase;
    since_ = Clock::now().time_since_epoch().count();
}

void HttpConnection::stop() {
    asio::post(stream_.get_executor(), [self = shared_from_this()] {
        beast::error_code ignored;
        // Bytes the system holds for us are a request begun, though not read yet.
        const bool waiting = self->stream_.socket().is_open() && self->stream_.socket().available(ignored) > 0;
        if (self->phase_ == Phase::Idle && !waiting) self->close();
    });
}

// A request still arriving has a read (or a 100 Continue) under way: it is cancelled, and the 503
// is said when that comes back, so that no second read or write ever runs beside it.
void HttpConnection::yield() {
    yielding_ = true;
    asio::post(stream_.get_executor(), [self = shared_from_this()] {
        if (self->phase_ == Phase::Answering) return;
        beast::error_code ignored;
        const bool waiting = self->stream_.socket().is_open() && self->stream_.socket().available(ignored) > 0;
        if (self->phase_ == Phase::Idle && !waiting) return self->close();
        self->gaveWay_ = true;
        self->stream_.cancel();
    });
}

double HttpConnection::msSinceStart() const {
    return std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
}

// Every request has one deadline, set before its first byte is read: bytes that trickle in do not
// extend it. Bytes left over from the request before are this one's first.
void HttpConnection::readRequest() {
    if (owner_.stopping() && buffer_.size() == 0) return close();
    parser_.emplace();
    boundParser(*parser_);
    method_.clear();
    path_.clear();
    client_ = peer_;
    requestBytes_ = buffer_.size();
    headerSeen_ = false;
    askedToContinue_ = false;
    started_ = Clock::now();
    enter(requestBytes_ > 0 ? Phase::Reading : Phase::Idle);
    stream_.expires_after(std::chrono::seconds(owner_.limits().requestSeconds));
    parse();
}

// Reads on, every byte counted towards the request's bound whatever the parser makes of it: an
// endless chunk extension or trailer ends at the bound as a body does.
void HttpConnection::readMore() {
    if (requestBytes_ > kMostRequestBytes) return refuse(oversizeRefusal(headerSeen_));
    const std::size_t room = std::min<std::size_t>(16 * 1024, kMostRequestBytes + 1 - requestBytes_);
    stream_.async_read_some(buffer_.prepare(room), [self = shared_from_this()](const beast::error_code& error,
                                                                               std::size_t bytes) {
        if (self->gaveWay_) return self->refuse(kGaveWay);
        if (error) return self->failed(error);
        if (self->phase_ == Phase::Idle) self->enter(Phase::Reading);
        self->buffer_.commit(bytes);
        self->requestBytes_ += bytes;
        self->parse();
    });
}

// Feeds the parser what has come, one part at a time (the header, each chunk), and acts on it.
void HttpConnection::parse() {
    while (buffer_.size() > 0) {
        const std::string_view bytes(static_cast<const char*>(buffer_.data().data()), buffer_.size());
        if (!headerSeen_) {
            const std::size_t end = headerEnd(bytes);
            if (end != std::string_view::npos) {
                const HttpRefusal folded = foldedRefusal(bytes.substr(0, end));
                if (folded.status != 0) return refuse(folded);
            }
        }
        beast::error_code error;
        const std::size_t used = parser_->put(buffer_.data(), error);
        buffer_.consume(used);
        if (error == http::error::need_more) break;
        if (error) return failed(error);
        if (!headerSeen_ && parser_->is_header_done()) {
            headerSeen_ = true;
            if (!onHeader()) return;
        }
        if (parser_->is_done()) return serve();
        if (used == 0) break;
    }
    if (headerSeen_ && !askedToContinue_) {
        const auto& header = parser_->get();
        const auto expect = header.find(http::field::expect);
        if (expect != header.end() && beast::iequals(expect->value(), "100-continue")) {
            askedToContinue_ = true;
            asio::async_write(stream_, asio::buffer(kContinue, sizeof kContinue - 1),
                              [self = shared_from_this()](const beast::error_code& error, std::size_t) {
                                  if (self->gaveWay_) return self->refuse(kGaveWay);
                                  if (error) return self->refuse({});
                                  self->readMore();
                              });
            return;
        }
    }
    readMore();
}

// A header read: who sent it and what it asks, or its refusal (false).
bool HttpConnection::onHeader() {
    const auto& header = parser_->get();
    method_ = std::string(header.method_string());
    path_ = targetPath(std::string(header.target()));
    client_ = clientOf(header, peer_, owner_.trusted());
    const HttpRefusal refusal = headerRefusal(header);
    if (refusal.status == 0) return true;
    refuse(refusal);
    return false;
}

// The routes run on the owner's workers; the answer is written from the connection's own strand.
void HttpConnection::serve() {
    const http::request<http::string_body>& request = parser_->get();
    const HttpRefusal trailer = headerRefusal(request);  // a chunked body's trailer adds lines
    if (trailer.status != 0) return refuse(trailer);
    enter(Phase::Answering);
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
    if (error == beast::error::timeout && requestBytes_ > 0) {
        owner_.log(logLine(client_, method_, path_, 408, 0, msSinceStart(), "cut off at the request's deadline"));
    }
    refuse(parseRefusal(error));
}

// A request that ends before the routes: answered when there is something to say, then closed.
void HttpConnection::refuse(const HttpRefusal& refusal) {
    if (refusal.status == 0) return close();
    if (!headerSeen_) method_.clear(), path_.clear();
    enter(Phase::Answering);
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
                          // An answer that was not taken says so, and how much of it went.
                          const std::string said = error ? "the answer was not taken: " + error.message() : why;
                          self->owner_.log(logLine(self->client_, self->method_, self->path_, status,
                                                   error ? 0 : self->bodyBytes_, self->msSinceStart(), said));
                          if (error) return self->close();
                          if (keepAlive) return self->readRequest();
                          if (status >= 400) return self->linger();
                          beast::error_code ignored;
                          self->stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
                      });
}

void HttpConnection::close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.socket().close(ignored);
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
