// The bounds a request is read within, and what the routes and the log see of it.
#include "board/http_request.h"

#include <boost/asio/error.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>

#include <cstdio>

#include "board/text.h"

// Both limits are set before any bytes are fed, so Beast stops with header_limit or body_limit,
// which parseRefusal turns into 431 or 413.
void boundParser(RequestParser& parser) {
    parser.header_limit(kMostHeaderBytes);
    parser.body_limit(kMostBodyBytes);
}

HttpRefusal headerRefusal(const http::request_header<>& header) {
    // One pass over the fields counts every line, each Content-Length and each Transfer-Encoding.
    // onlyChunked stays true only while every Transfer-Encoding value equals "chunked", ignoring
    // case.
    std::size_t lines = 0, lengths = 0, encodings = 0;
    bool onlyChunked = true;
    for (const auto& field : header) {
        ++lines;
        lengths += field.name() == http::field::content_length;
        if (field.name() == http::field::transfer_encoding) {
            ++encodings;
            onlyChunked = onlyChunked && boost::beast::iequals(field.value(), "chunked");
        }
    }
    // The order of the checks decides the status: 101 lines get 431 even when they also carry two
    // lengths.
    if (lines > kMostHeaderLines) return {431, "more than 100 header lines"};
    if (lengths > 1) return {400, "more than one Content-Length"};
    if (lengths > 0 && encodings > 0) return {400, "a Content-Length beside a Transfer-Encoding"};
    // Two "Transfer-Encoding: chunked" lines are refused as well, and a single "gzip, chunked"
    // fails the iequals test.
    if (encodings > 1 || !onlyChunked) return {400, "a Transfer-Encoding other than chunked"};
    return {};
}

// For example, "GET / HTTP/1.1\r\n\r\n" gives 14 + 4 = 18. npos passes through unchanged while the
// blank line has not come.
std::size_t headerEnd(std::string_view bytes) {
    const std::size_t blank = bytes.find("\r\n\r\n");
    return blank == std::string_view::npos ? blank : blank + 4;
}

HttpRefusal foldedRefusal(std::string_view rawHeader) {
    // Each line break is checked for a space or tab right after it. A break at the very end has
    // nothing after it, so the closing blank line is not taken for a fold.
    for (std::size_t at = rawHeader.find("\r\n"); at != std::string_view::npos; at = rawHeader.find("\r\n", at + 2)) {
        if (at + 2 < rawHeader.size() && (rawHeader[at + 2] == ' ' || rawHeader[at + 2] == '\t')) {
            return {400, "a folded header line"};
        }
    }
    return {};
}

HttpRefusal oversizeRefusal(bool headerRead) {
    if (!headerRead) return {431, "the request's header is over 16 KB"};
    return {413, "the recording is over 1 MB"};
}

HttpRefusal parseRefusal(const boost::beast::error_code& error) {
    // A client that closed, reset, timed out or was aborted gets status 0, so nothing is written
    // back.
    if (error == http::error::end_of_stream || error == boost::beast::error::timeout ||
        error == boost::asio::error::eof || error == boost::asio::error::connection_reset ||
        error == boost::asio::error::operation_aborted) {
        return {};
    }
    if (error == http::error::header_limit) return {431, "the request's header is over 16 KB"};
    if (error == http::error::body_limit) return {413, "the recording is over 1 MB"};
    if (error == http::error::partial_message) return {};
    return {400, "a request the board cannot read: " + error.message()};
}

// The query is cut off before decoding, so an escaped "%3F" becomes part of the path rather than
// starting a query.
std::string targetPath(std::string_view target) { return percentDecoded(target.substr(0, target.find('?')), false); }

BoardRequest boardRequest(const http::request<http::string_body>& request, const std::string& client) {
    const std::string target(request.target());
    const std::size_t mark = target.find('?');
    BoardRequest r;
    r.method = std::string(request.method_string());
    r.path = targetPath(target);
    // Without a '?', name and names stay as BoardRequest starts them.
    if (mark != std::string::npos) {
        r.hasName = queryValue(std::string_view(target).substr(mark + 1), "name", r.name);
        r.hasNames = queryValue(std::string_view(target).substr(mark + 1), "names", r.names);
    }
    r.body = request.body();
    r.address = client;
    // Every Authorization line is joined with ", ", so two lines reach the routes as one value.
    for (const auto& field : request) {
        if (field.name() != http::field::authorization) continue;
        if (r.hasAuthorization) r.authorization += ", ";  // more than one key is no key: refused
        r.authorization += std::string(field.value());
        r.hasAuthorization = true;
    }
    return r;
}

// An untrusted peer is its own client, whatever headers it sends. The X-Forwarded-For lines are
// matched case-insensitively and joined with commas into one list for trusted.client.
std::string clientOf(const http::request_header<>& header, const std::string& peer, const TrustedProxies& trusted) {
    if (!trusted.trusts(peer)) return peer;
    std::string forwarded;
    for (const auto& field : header) {
        if (!boost::beast::iequals(field.name_string(), "X-Forwarded-For")) continue;
        if (!forwarded.empty()) forwarded += ',';
        forwarded += std::string(field.value());
    }
    return trusted.client(peer, forwarded);
}

std::string logLine(const std::string& client, const std::string& method, const std::string& path, int status,
                    std::size_t bytes, double ms, const std::string& why) {
    char figures[96];
    // This gives, for example, " 200 512 bytes 3.4 ms". snprintf cuts the text at 96 bytes rather
    // than writing past them.
    std::snprintf(figures, sizeof figures, " %d %zu bytes %.1f ms", status, bytes, ms);
    // logText bounds each field: client to 64, method to 16 and path to 256. An empty method or
    // path is logged as "-".
    std::string line = logText(client, 64) + " " + (method.empty() ? "-" : logText(method, 16)) + " " +
                       (path.empty() ? "-" : logText(path, 256)) + figures;
    if (!why.empty()) line += ": " + logText(why, 200, false);
    return line;
}
