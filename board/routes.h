// The board's HTTP interface as plain calls: a request in, an answer out. No sockets here, so
// the fuzzer and the tests drive it directly; board/server.cpp puts it on the network.
#pragma once

#include <functional>
#include <string>
#include <vector>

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
    bool hasNames = false;
    std::string names = {};  // the query's names, decoded: a list of players' names split by ','
    bool hasAuthorization = false;
    std::string authorization = {};  // the Authorization header's value (several: joined by ", ")
};

struct BoardAnswer {
    int status = 200;
    std::string type = "application/json";
    std::string body;
    std::string refusal;  // the one line of a refusal, for the log
    std::string allow;    // for a 405: the methods the path takes
};

class BoardRoutes {
public:
    // `now` is the board's clock in seconds since 1970 (UTC); `pageDir` holds the built page.
    // `rate` counts the games judged for each address (taken or refused by the judge); what is
    // refused before judging has a cap ten times that, so that it never uses up a player's games.
    BoardRoutes(Store& store, Committer& committer, RateLimit& rate, std::string pageDir,
                std::function<long long()> now);
    BoardAnswer handle(const BoardRequest& request);

private:
    BoardAnswer postGame(const BoardRequest& request);
    BoardAnswer getDay(const std::string& dayText, const BoardRequest& request);
    // The day's best, or with the request's names each named player's best game that day, ranked
    // among all of the day's games; an answer of status 0 when they were read.
    BoardAnswer dayGames(const std::string& dayText, const BoardRequest& request, long long& day,
                         std::vector<Entry>& entries);
    BoardAnswer getGame(const std::string& id);
    BoardAnswer boardPage(const std::string& dayText, const BoardRequest& request);
    BoardAnswer player(const std::string& name, bool asPage);
    BoardAnswer pageFile(const std::string& name);

    Store& store_;
    Committer& committer_;
    RateLimit& rate_;       // games judged, per address
    RateLimit refusals_;    // games refused before judging, per address: a higher cap of their own
    std::string pageDir_;
    std::function<long long()> now_;
};

// A refusal: its status and {"error": why}.
BoardAnswer refusal(int status, const std::string& why);
