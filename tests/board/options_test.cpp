// The board's command line: each option's value, and what is refused.
#include <gtest/gtest.h>

#include <vector>

#include "board/options.h"

namespace {

// The vector is taken by value, and a program name is put first as argv[0], so the cases list only
// their options. The literals are static, so args.data() stays valid for the call.
OptionsOutcome read(std::vector<const char*> args, BoardOptions& options, std::string& error) {
    args.insert(args.begin(), "tumbrix-board");
    return readBoardOptions(static_cast<int>(args.size()), args.data(), options, error);
}

TEST(BoardOptions, ReadsEachOption) {
    BoardOptions o;
    std::string error;
    // All options are given at once, and --trust-proxy twice, to check that repeated values are
    // kept in the order given.
    ASSERT_EQ(read({"--listen", "0.0.0.0:9000", "--db", "postgresql://board@db/board", "--read-db",
                    "postgresql://board@db1,db2/board?target_session_attrs=prefer-standby", "--page", "/srv/page",
                    "--rate", "5", "--trust-proxy", "127.0.0.1", "--trust-proxy", "fd00::/8"},
                   o, error),
              OptionsOutcome::Run);
    EXPECT_EQ(o.host, "0.0.0.0");
    EXPECT_EQ(o.port, 9000);
    EXPECT_EQ(o.db, "postgresql://board@db/board");
    EXPECT_EQ(o.readDb, "postgresql://board@db1,db2/board?target_session_attrs=prefer-standby");
    EXPECT_EQ(o.pageDir, "/srv/page");
    EXPECT_EQ(o.rate, 5);
    EXPECT_EQ(o.trustedProxies, (std::vector<std::string>{"127.0.0.1", "fd00::/8"}));
    BoardOptions v6;
    // A bracketed IPv6 address is accepted, and the host is stored without its brackets.
    ASSERT_EQ(read({"--listen", "[::1]:8081"}, v6, error), OptionsOutcome::Run);
    EXPECT_EQ(v6.host, "::1");
    BoardOptions defaults;
    ASSERT_EQ(read({}, defaults, error), OptionsOutcome::Run);
    EXPECT_EQ(defaults.host + ":" + std::to_string(defaults.port), "127.0.0.1:8080");
    EXPECT_EQ(defaults.db, "sqlite:board.sqlite");
    EXPECT_EQ(defaults.readDb, "");
    EXPECT_EQ(defaults.rate, 30);
}

TEST(BoardOptions, RefusesWhatItCannotUse) {
    // Each case gives the outcome and the exact error text. Help and Version are not errors, so
    // they leave the error empty.
    const struct {
        std::vector<const char*> args;
        OptionsOutcome outcome;
        const char* error;
    } cases[] = {
        {{"--help"}, OptionsOutcome::Help, ""},
        {{"--version"}, OptionsOutcome::Version, ""},
        {{"--port", "80"}, OptionsOutcome::Bad, "unknown option: --port"},
        {{"--listen"}, OptionsOutcome::Bad, "--listen needs a value"},
        {{"--listen", "8080"}, OptionsOutcome::Bad, "bad value for --listen: 8080"},
        {{"--listen", "host:0"}, OptionsOutcome::Bad, "bad value for --listen: host:0"},
        {{"--listen", "host:65536"}, OptionsOutcome::Bad, "bad value for --listen: host:65536"},
        {{"--db", "mysql://x"}, OptionsOutcome::Bad, "bad value for --db: mysql://x"},
        {{"--trust-proxy", "proxy.example"}, OptionsOutcome::Bad, "bad value for --trust-proxy: proxy.example"},
        {{"--trust-proxy", "10.0.0.0/33"}, OptionsOutcome::Bad, "bad value for --trust-proxy: 10.0.0.0/33"},
        {{"--trust-proxy", "10.0.0.0/"}, OptionsOutcome::Bad, "bad value for --trust-proxy: 10.0.0.0/"},
        {{"--db", "sqlite:"}, OptionsOutcome::Bad, "bad value for --db: sqlite:"},
        {{"--rate", "0"}, OptionsOutcome::Bad, "bad value for --rate: 0"},
        {{"--rate", "ten"}, OptionsOutcome::Bad, "bad value for --rate: ten"},
        {{"--read-db", "sqlite:other.sqlite"}, OptionsOutcome::Bad, "bad value for --read-db: sqlite:other.sqlite"},
        {{"--read-db", "postgresql://db/board"}, OptionsOutcome::Bad, "--read-db needs a PostgreSQL --db"},
        {{"--db", "sqlite:b.sqlite", "--read-db", "postgresql://db/board"}, OptionsOutcome::Bad,
         "--read-db needs a PostgreSQL --db"},
    };
    for (const auto& c : cases) {
        BoardOptions o;
        std::string error;
        // Failures are labelled with the first argument, which tells the cases apart.
        EXPECT_EQ(read(c.args, o, error), c.outcome) << c.args[0];
        EXPECT_EQ(error, c.error) << c.args[0];
    }
}

}  // namespace
