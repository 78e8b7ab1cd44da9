// libFuzzer's entry for the board's HTTP reading: raw bytes as a client would send them, fed in
// pieces (the first byte sets their size) through the parser the server uses with its bounds; a
// header read goes through the checks, the client's address from X-Forwarded-For, and a whole
// request becomes what the routes take and its log line. None may crash, leak, read out of
// bounds, hold more than the bounds, or make a log line of more than one line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <boost/beast/http/error.hpp>

#include "board/http_request.h"
#include "board/player_key.h"

namespace {

const TrustedProxies& proxies() {
    static const TrustedProxies trusted = [] {
        TrustedProxies t;
        t.add("127.0.0.1");
        t.add("10.0.0.0/8");
        return t;
    }();
    return trusted;
}

void checkLine(const std::string& line) {
    if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos || line.size() > 1024) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = 1 + data[0] % 97;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    RequestParser parser;
    boundParser(parser);
    std::string pending;
    boost::beast::error_code error;
    std::size_t fed = 0;
    bool checked = false;
    while (!parser.is_done()) {
        if (fed < input.size()) {
            const std::size_t more = std::min(piece, input.size() - fed);
            pending.append(input.substr(fed, more));
            fed += more;
        }
        if (!parser.is_header_done()) {
            // The raw header's own check, as the server makes it before the parser sees it.
            const std::size_t end = headerEnd(pending);
            if (end != std::string::npos && end > pending.size()) std::abort();
            if (end != std::string::npos && foldedRefusal(std::string_view(pending).substr(0, end)).status != 0) return 0;
        }
        error = {};
        const std::size_t used = parser.put(boost::asio::buffer(pending), error);
        pending.erase(0, used);
        if (error == boost::beast::http::error::need_more) {
            if (fed == input.size()) break;
            continue;
        }
        if (error) break;
        if (parser.is_header_done() && !checked) {
            checked = true;
            if (headerRefusal(parser.get()).status != 0) return 0;
            checkLine(logLine(clientOf(parser.get(), "127.0.0.1", proxies()), std::string(parser.get().method_string()),
                              targetPath(std::string(parser.get().target())), 200, 0, 0.0, ""));
        }
        if (used == 0 && fed == input.size()) break;
    }
    if (error && error != boost::beast::http::error::need_more) {
        const HttpRefusal refusal = parseRefusal(error);
        if (refusal.status != 0 && refusal.status != 400 && refusal.status != 413 && refusal.status != 431) std::abort();
        return 0;
    }
    if (!parser.is_done()) return 0;
    if (parser.get().body().size() > kMostBodyBytes) std::abort();
    const BoardRequest request = boardRequest(parser.get(), "10.1.2.3");
    checkLine(logLine(request.address, request.method, request.path, 404, request.body.size(), 1.5, request.name));
    // A key read from the header is the header's own text, and never longer than a key may be.
    std::string key, why;
    if (request.hasAuthorization && readKey(request.authorization, key, why) &&
        (key.size() > 128 || request.authorization.find(key) == std::string::npos)) {
        std::abort();
    }
    return 0;
}
