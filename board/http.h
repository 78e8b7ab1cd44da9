// The board on the network: cpp-httplib's server with the routes behind it, every request held
// to a deadline, and one log line per request on standard error.
#pragma once

#include <string>

#include "board/routes.h"

struct HttpLimits {
    int requestSeconds = 10;     // the longest a request may take, whatever its sender does
    int readSeconds = 5;         // the longest wait for the next bytes
    int threads = 256;           // requests served at once: most wait for a shared commit
};

// Serves until `stopServing` is called (from another thread); false with the reason when it
// cannot listen there.
bool serveBoard(BoardRoutes& routes, const std::string& host, int port, const HttpLimits& limits,
                std::string& error);
void stopServing();
