// A request read from the network and held to the board's bounds: Beast's parser with its
// limits, the checks it leaves to us, and the request as the routes take it. No sockets here, so
// the fuzzer feeds raw bytes through exactly what the server uses.
#pragma once

#include <boost/beast/core/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <string>

#include "board/proxy.h"
#include "board/routes.h"

namespace http = boost::beast::http;

constexpr std::size_t kMostHeaderBytes = 16 * 1024;  // the request line and every header line
constexpr std::size_t kMostHeaderLines = 100;
constexpr std::size_t kMostBodyBytes = 1 << 20;     // chunked or not: a day's game is far less
// Every byte a request carries, as it comes over the wire: its header, its body, and a chunked
// body's sizes, extensions and trailer. Room for honest chunk framing beside the two bounds.
constexpr std::size_t kMostRequestBytes = kMostHeaderBytes + kMostBodyBytes + 64 * 1024;

using RequestParser = http::request_parser<http::string_body>;

// A parser with the board's limits on the header and the body.
void boundParser(RequestParser& parser);

// What ends a request before it reaches the routes: its status (0: none) and the reason.
struct HttpRefusal {
    int status = 0;
    std::string why;
};

// A request whose header is read: refused when it has too many lines, more than one length, a
// length beside a transfer encoding, or a transfer encoding other than one "chunked" (two readers
// could then disagree on where it ends). Checked again with a chunked body's trailer.
HttpRefusal headerRefusal(const http::request_header<>& header);

// The bytes of a header as they came, up to and including its empty line: refused when a line is
// folded onto the one before (obsolete, and read differently by different readers).
HttpRefusal foldedRefusal(std::string_view rawHeader);

// Where the header in `bytes` ends (just past its empty line), or npos while it has not.
std::size_t headerEnd(std::string_view bytes);

// A request whose bytes went past kMostRequestBytes: what it is told.
HttpRefusal oversizeRefusal(bool headerRead);

// A parse that failed: the answer it gets, or status 0 when the client just went away or ran out
// of time (nothing to answer).
HttpRefusal parseRefusal(const boost::beast::error_code& error);

// The request for the routes: the path decoded, the query's name, the body, and `client` (the
// sender as the rate counts it).
BoardRequest boardRequest(const http::request<http::string_body>& request, const std::string& client);

// The client of a request from `peer`: its X-Forwarded-For read only from a trusted proxy.
std::string clientOf(const http::request_header<>& header, const std::string& peer, const TrustedProxies& trusted);

// The path of a request target, its escapes decoded: what the routes and the log see.
std::string targetPath(std::string_view target);

// The request's one log line, without its newline: every field escaped and bounded.
std::string logLine(const std::string& client, const std::string& method, const std::string& path, int status,
                    std::size_t bytes, double ms, const std::string& why);
