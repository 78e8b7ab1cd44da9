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

using RequestParser = http::request_parser<http::string_body>;

// A parser with the board's limits on the header and the body.
void boundParser(RequestParser& parser);

// What ends a request before it reaches the routes: its status (0: none) and the reason.
struct HttpRefusal {
    int status = 0;
    std::string why;
};

// A request whose header is read: refused when it has too many lines, more than one length, or a
// length beside a transfer encoding (two readers could then disagree on where it ends).
HttpRefusal headerRefusal(const http::request_header<>& header);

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
