// The board on the network: HTTP/1.1 read strictly and within bounds, every request held to a
// deadline, the routes behind it, and one log line per request on standard error.
#pragma once

#include <string>

#include "board/proxy.h"
#include "board/routes.h"

struct HttpLimits {
    int requestSeconds = 10;   // the longest a request may take to arrive, whatever its sender does
    int answerSeconds = 10;    // and its answer to be taken
    int connections = 4096;    // open at once; fewer when the process may not open that many files
    int perAddress = 64;       // open at once from one address (a trusted proxy has no cap)
    int ioThreads = 2;         // reading and writing every connection
    int workers = 64;          // requests served at once: most wait for a shared commit
};

// Serves until `stopServing` is called (from another thread); false with the reason when it
// cannot listen there. Requests from a `trusted` proxy are counted for the client it names.
bool serveBoard(BoardRoutes& routes, const std::string& host, int port, const HttpLimits& limits,
                const TrustedProxies& trusted, std::string& error);
// Stops taking connections, finishes the requests under way, and makes serveBoard return.
void stopServing();
