// The board's HTTP interface as plain calls: a request in, an answer out. No sockets here, so
// the fuzzer and the tests drive it directly; board/http.cpp puts it on the network.
#pragma once

#include <functional>
#include <string>

#include "board/committer.h"
#include "board/rate.h"
#include "board/store.h"

struct BoardRequest {
    std::string method;   // "GET", "POST", ...
    std::string path;     // without the query
    bool hasName = false;
    std::string name;     // the query's name, decoded
    std::string body;
    std::string address;  // the sender's, for the rate
};

struct BoardAnswer {
    int status = 200;
    std::string type = "application/json";
    std::string body;
    std::string refusal;  // the one line of a refusal, for the log
};

class BoardRoutes {
public:
    // `now` is the board's clock in seconds since 1970 (UTC); `pageDir` holds the built page.
    BoardRoutes(Store& store, Committer& committer, RateLimit& rate, std::string pageDir,
                std::function<long long()> now);
    BoardAnswer handle(const BoardRequest& request);

private:
    BoardAnswer postGame(const BoardRequest& request);
    BoardAnswer getDay(const std::string& dayText);
    BoardAnswer getGame(const std::string& id);
    BoardAnswer boardPage(const std::string& dayText);
    BoardAnswer pageFile(const std::string& name);

    Store& store_;
    Committer& committer_;
    RateLimit& rate_;
    std::string pageDir_;
    std::function<long long()> now_;
};

// A refusal: its status and {"error": why}.
BoardAnswer refusal(int status, const std::string& why);
