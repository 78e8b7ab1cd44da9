// libFuzzer's entry for the board's request handler: every byte string becomes a request (a
// method, a path, a name, perhaps an Authorization header, and a body, split at the first
// newlines) handed to the real routes on a real SQLite file. None may crash, hang, leak or read out of bounds, and every answer is
// a status the interface has.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "board/committer.h"
#include "board/routes.h"

namespace {

constexpr long long kNoon = 20526LL * 86400 + 12 * 3600;  // 2026-03-14, the seeds' day

struct Board {
    Board() {
        if (mkdtemp(dir) == nullptr) std::abort();
        std::string error;
        store = openStore(std::string("sqlite:") + dir + "/board.sqlite", error);
        if (!store) std::abort();
        committer = std::make_unique<Committer>(*store);
        routes = std::make_unique<BoardRoutes>(*store, *committer, rate, dir, [] { return kNoon; });
    }
    // The database's folder goes with the fuzzer.
    ~Board() {
        routes.reset();
        committer.reset();
        store.reset();
        std::filesystem::remove_all(dir);
    }
    char dir[32] = "/tmp/tumbrix-board-fuzz-XXXXXX";
    RateLimit rate{1000000000};
    std::unique_ptr<Store> store;
    std::unique_ptr<Committer> committer;
    std::unique_ptr<BoardRoutes> routes;
};

std::string upTo(std::string& rest) {
    const std::size_t end = rest.find('\n');
    std::string part = rest.substr(0, end);
    rest.erase(0, end == std::string::npos ? rest.size() : end + 1);
    return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Board board;
    if (size == 0) return 0;
    static const char* const methods[] = {"GET", "POST", "HEAD", "PUT"};
    std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    BoardRequest request;
    request.method = methods[data[0] % 4];
    request.path = upTo(rest);
    request.name = upTo(rest);
    request.hasName = (data[0] & 4) != 0;
    // The name's line is the list of names too, which the day's lists read (a friends' list).
    request.hasNames = request.hasName;
    request.names = request.name;
    // A line for the Authorization header when the first byte's high bit says so.
    request.hasAuthorization = (data[0] & 0x80) != 0;
    if (request.hasAuthorization) request.authorization = upTo(rest);
    request.body = rest;
    request.address = "fuzz";
    const BoardAnswer answer = board.routes->handle(request);
    switch (answer.status) {
        case 200: case 201: case 400: case 404: case 405: case 409: case 422: case 429: return 0;
        default: std::abort();
    }
}
