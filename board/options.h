// The board's command line: where it listens, its database, the page it serves and its rate.
#pragma once

#include <string>
#include <vector>

struct BoardOptions {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string db = "sqlite:board.sqlite";
    std::string readDb;   // PostgreSQL only; empty: reads go to db
    std::string pageDir;  // empty: the page installed beside the program
    int rate = 30;        // games a minute judged for one address
    std::vector<std::string> trustedProxies;  // addresses or CIDR blocks, checked
};

enum class OptionsOutcome { Run, Help, Version, Bad };

// Reads argv into `options`; on Bad, `error` is the one line to print before the usage.
OptionsOutcome readBoardOptions(int argc, const char* const* argv, BoardOptions& options, std::string& error);

extern const char kBoardUsage[];
