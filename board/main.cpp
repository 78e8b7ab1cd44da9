// tumbrix-board: ranks the day's games, each score found by replaying the game sent. A thin main
// over the options, the store and the server; SIGTERM and SIGINT end it cleanly.
#include <csignal>
#include <cstdio>
#include <ctime>
#include <thread>

#include <limits.h>
#include <unistd.h>

#include "board/committer.h"
#include "board/options.h"
#include "board/proxy.h"
#include "board/rate.h"
#include "board/routes.h"
#include "board/server.h"
#include "board/store.h"

namespace {

// The page installed with the board: share/tumbrix-board/page beside the program's bin/.
std::string installedPage() {
    char path[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string exe = length > 0 ? std::string(path, length) : "";
    const std::size_t slash = exe.rfind('/');
    return (slash == std::string::npos ? std::string(".") : exe.substr(0, slash)) + "/../share/tumbrix-board/page";
}

}  // namespace

int main(int argc, char** argv) {
    BoardOptions options;
    std::string error;
    switch (readBoardOptions(argc, argv, options, error)) {
        case OptionsOutcome::Help: std::fputs(kBoardUsage, stdout); return 0;
        case OptionsOutcome::Version: std::printf("tumbrix-board %s\n", TUMBRIX_VERSION); return 0;
        case OptionsOutcome::Bad: std::fprintf(stderr, "tumbrix-board: %s\n%s", error.c_str(), kBoardUsage); return 2;
        case OptionsOutcome::Run: break;
    }
    if (options.pageDir.empty()) options.pageDir = installedPage();

    // The signals are taken by one thread of their own, which stops the server: the requests
    // under way are finished, then main commits what waits and returns.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<Store> store = openStore(options.db, options.readDb, error);
    if (!store) {
        std::fprintf(stderr, "tumbrix-board: %s\n", error.c_str());
        return 1;
    }
    RateLimit rate(options.rate);
    TrustedProxies trusted;
    for (const std::string& proxy : options.trustedProxies) trusted.add(proxy);
    int exitStatus = 0;
    {
        Committer committer(*store);
        BoardRoutes routes(*store, committer, rate, options.pageDir, [] { return static_cast<long long>(std::time(nullptr)); });
        BoardServer server(routes, HttpLimits{}, trusted);
        std::thread signals([&stopSignals, &server] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            if (signal != 0) std::fprintf(stderr, "tumbrix-board: stopping\n");
            server.stop();
        });
        if (server.listen(options.host, options.port, error)) {
            std::fprintf(stderr, "tumbrix-board: listening on %s:%d\n", options.host.c_str(), options.port);
            server.run();
        } else {
            std::fprintf(stderr, "tumbrix-board: %s\n", error.c_str());
            exitStatus = 1;
            pthread_kill(signals.native_handle(), SIGTERM);
        }
        signals.join();
    }
    std::fprintf(stderr, "tumbrix-board: stopped\n");
    return exitStatus;
}
