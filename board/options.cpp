// The board's command line, read strictly: an unknown or incomplete option is refused.
#include "board/options.h"

#include "board/proxy.h"

#include <charconv>
#include <cstring>

// Printed whole for --help, and after the one error line when the options are Bad.
const char kBoardUsage[] =
    "usage: tumbrix-board [--listen HOST:PORT] [--db URL] [--read-db URL] [--page DIR]\n"
    "                     [--rate N] [--trust-proxy ADDRESS]...\n"
    "       tumbrix-board --help | --version\n"
    "  --listen HOST:PORT  where to take requests (default 127.0.0.1:8080)\n"
    "  --db URL            sqlite:FILE (default sqlite:board.sqlite) or postgresql://...\n"
    "  --read-db URL       postgresql://... through which the day's lists, pages and games are\n"
    "                      read, e.g. its hosts with target_session_attrs=prefer-standby\n"
    "                      (default: --db)\n"
    "  --page DIR          the folder of the built page (default: the one installed with the board)\n"
    "  --rate N            games a minute judged for one address (default 30), counted by all\n"
    "                      the boards on one PostgreSQL together\n"
    "  --trust-proxy ADDRESS\n"
    "                      a proxy (address or CIDR block) whose X-Forwarded-For names the\n"
    "                      client; may be repeated\n";

namespace {

// True only when the whole text is a decimal int in [low, high]: "8080x" stops before the x, "+80"
// is refused, a value past int's range fails in from_chars, and empty text fails the first test.
bool readInt(const char* text, int low, int high, int& value) {
    const char* end = text + std::strlen(text);
    const auto [stop, fault] = std::from_chars(text, end, value);
    return *text != '\0' && fault == std::errc() && stop == end && value >= low && value <= high;
}

// Splits at the last colon, so "[::1]:8080" gives host "::1" (brackets stripped) and port 8080;
// ":8080" is refused because the host would be empty. Options are written only when both halves
// are good.
bool readListen(const std::string& text, BoardOptions& options) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    int port = 0;
    if (!readInt(text.c_str() + colon + 1, 1, 65535, port)) return false;
    options.host = host;
    options.port = port;
    return true;
}

bool isPostgresUrl(const std::string& url) {
    return url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0;
}

// A bare "sqlite:" is refused: it needs at least one character of file name after the prefix.
bool isSupportedDb(const std::string& url) { return (url.rfind("sqlite:", 0) == 0 && url.size() > 7) || isPostgresUrl(url); }

}  // namespace

// Options are read left to right and the first --help or --version ends the reading. A bad option
// met before it returns Bad instead, and nothing after it is checked. A repeated option overrides
// the earlier one, except --trust-proxy, which adds to the list.
OptionsOutcome readBoardOptions(int argc, const char* const* argv, BoardOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help") return OptionsOutcome::Help;
        if (option == "--version") return OptionsOutcome::Version;
        // Every option besides --help and --version takes the next argument as its value.
        const bool takesValue = option == "--listen" || option == "--db" || option == "--read-db" || option == "--page" || option == "--rate" ||
                                option == "--trust-proxy";
        if (!takesValue) {
            error = "unknown option: " + option;
            return OptionsOutcome::Bad;
        }
        if (i + 1 >= argc) {
            error = option + " needs a value";
            return OptionsOutcome::Bad;
        }
        const std::string value = argv[++i];
        bool good = true;
        // Only one of these tests matches a given option, so `good` is set once per value.
        if (option == "--listen") good = readListen(value, options);
        if (option == "--db") good = isSupportedDb(value);
        if (option == "--db" && good) options.db = value;
        if (option == "--read-db") good = isPostgresUrl(value);
        if (option == "--read-db" && good) options.readDb = value;
        if (option == "--page") good = !value.empty();
        if (option == "--page" && good) options.pageDir = value;
        // A throwaway TrustedProxies only checks that the address or block parses. The text is
        // kept and added again to the real set in main.
        if (option == "--trust-proxy") good = TrustedProxies().add(value);
        if (option == "--trust-proxy" && good) options.trustedProxies.push_back(value);
        if (option == "--rate") good = readInt(value.c_str(), 1, 1000000, options.rate);
        if (!good) {
            error = "bad value for " + option + ": " + value;
            return OptionsOutcome::Bad;
        }
    }
    // An SQLite file is read where it is written.
    if (!options.readDb.empty() && !isPostgresUrl(options.db)) {
        error = "--read-db needs a PostgreSQL --db";
        return OptionsOutcome::Bad;
    }
    return OptionsOutcome::Run;
}
