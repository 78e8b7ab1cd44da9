// The board as its day grows: ten-minute daily games sent by many clients at once to one or two
// real tumbrix-board processes sharing a database, on an empty day and again once the day holds
// FILL games (added through the store, as the board adds them); games accepted a second, the
// time per request (median, 99th percentile), where a game's time goes (reading, replaying,
// committing), and the database's size per game.
//
//   board_bench BOARD DB_URL CLIENTS SECONDS FILL MOST_BOARDS
#include <httplib.h>
#include <fcntl.h>
#include <libpq-fe.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "board/committer.h"
#include "board/judge.h"
#include "board/ledger.h"
#include "game/recording.h"
#include "tests/board/daily_games.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// Today's game played by the bot looking a while at each piece, long enough that it lasts at
// least ten minutes of its clock before its game over (the days' pieces differ).
Recording tenMinuteGame(long long day) {
    Recording longest;
    for (const int thinkMs : {4000, 3000, 5000, 2500, 6000, 2000, 8000, 1500}) {
        Recording game = daily_games::play(day, 2000, nullptr, thinkMs);
        if (longest.events.empty() || game.events.back().ms > longest.events.back().ms) longest = game;
        if (game.events.back().ms >= 600000) break;
    }
    return longest;
}

// Another play of the game for each n (the board takes the same play once, whatever its best
// line says).
std::string variant(const Recording& game, long long n) {
    return writeRecording(daily_games::variantOf(game, n >= 0 ? 2 * n + 1 : -2 * n));
}

pid_t startBoard(const char* board, const std::string& db, int port) {
    const pid_t pid = fork();
    if (pid == 0) {
        // Its log line per request would fill the terminal.
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 2);
        const std::string listen = "127.0.0.1:" + std::to_string(port);
        // The clients stand for the proxy in front, which the board trusts as its unit does: from
        // any other one address it would take 64 connections at once, not 256.
        execl(board, board, "--listen", listen.c_str(), "--db", db.c_str(), "--rate", "1000000", "--trust-proxy",
              "127.0.0.1", "--page", "/nonexistent", static_cast<char*>(nullptr));
        _exit(127);
    }
    httplib::Client probe("127.0.0.1", port);
    for (int i = 0; i < 1500 && !probe.Get("/api/days/2026-01-01"); ++i) usleep(20000);
    if (!probe.Get("/api/days/2026-01-01")) {
        std::fprintf(stderr, "the board on %s did not start\n", db.c_str());
        std::exit(1);
    }
    return pid;
}

double percentile(std::vector<double>& values, double p) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[std::min(values.size() - 1, static_cast<std::size_t>(p * values.size()))];
}

// Runs `count` copies of `work(thread)` at once and waits for them.
template <typename Work>
void together(int count, Work work) {
    std::vector<std::thread> threads;
    for (int t = 0; t < count; ++t) threads.emplace_back([&work, t] { work(t); });
    for (std::thread& t : threads) t.join();
}

struct Bench {
    const char* board;
    std::string db;
    int clients;
    int seconds;
    Recording game;
    long long now;
    std::atomic<long long> next{0};

    // Games sent over HTTP for `seconds` to `boards` boards on the database, the clients shared
    // out among them, each on its own kept-alive connection with TCP_NODELAY.
    void load(int boards, const char* day) {
        const int port = 20000 + getpid() % 20000;
        std::vector<pid_t> pids;
        for (int b = 0; b < boards; ++b) pids.push_back(startBoard(board, db, port + b));
        std::atomic<int> accepted{0};
        std::mutex lock;
        std::vector<double> latencies;
        std::map<int, int> others;  // answers other than 201 by status, 0 for none in the client's time
        const auto until = Clock::now() + std::chrono::seconds(seconds);
        // BOARD_BENCH_KEY: every game sent with that player's key (the name is then claimed).
        const char* key = std::getenv("BOARD_BENCH_KEY");
        const httplib::Headers withKey = key ? httplib::Headers{{"Authorization", std::string("Bearer ") + key}}
                                             : httplib::Headers{};
        together(clients, [&](int c) {
            httplib::Client client("127.0.0.1", port + c % boards);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            std::vector<double> mine;
            std::map<int, int> myOthers;
            while (Clock::now() < until) {
                const std::string body = variant(game, next++);
                const auto start = Clock::now();
                const auto answer = client.Post("/api/games?name=bench", withKey, body, "text/plain");
                mine.push_back(msSince(start));
                if (answer && answer->status == 201)
                    ++accepted;
                else
                    ++myOthers[answer ? answer->status : 0];
            }
            std::lock_guard<std::mutex> hold(lock);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
            for (const auto& [status, count] : myOthers) others[status] += count;
        });
        for (const pid_t pid : pids) kill(pid, SIGTERM);
        for (const pid_t pid : pids) waitpid(pid, nullptr, 0);
        std::string otherText = others.empty() ? " none" : "";
        for (const auto& [status, count] : others)
            otherText += " " + std::to_string(count) + (status ? " " + std::to_string(status) : " unanswered");
        std::printf("%s day, %d board%s, %d clients, %d s: %d accepted (%.0f a second), other answers:%s; per request "
                    "median %.2f ms, 99th percentile %.2f ms\n",
                    day, boards, boards > 1 ? "s" : "", clients, seconds, accepted.load(),
                    accepted.load() / static_cast<double>(seconds), otherText.c_str(), percentile(latencies, 0.5),
                    percentile(latencies, 0.99));
    }

    // Where a game's time goes, in this process on games of its own: reading, reading and
    // replaying (on one thread, then on every core at once), and committing through one
    // committer with `clients` threads at once, on the day as it is.
    void split(Store& store) {
        const int games = 2000;
        std::vector<std::string> texts;
        for (int i = 0; i < games; ++i) texts.push_back(variant(game, next++));
        auto start = Clock::now();
        for (const std::string& t : texts) {
            Recording r;
            std::string error;
            readRecording(t, r, error);
        }
        const double readMs = msSince(start) / games;
        start = Clock::now();
        std::vector<Judgement> judged(games);
        for (int i = 0; i < games; ++i) judged[i] = judgeRecording(texts[i], now);
        const double judgeMs = msSince(start) / games;
        const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        std::atomic<int> at{0};
        start = Clock::now();
        together(cores, [&](int) {
            for (int i; (i = at++) < games;) judgeRecording(texts[i], now);
        });
        const double judgedAtOnce = games / (msSince(start) / 1000);
        Committer committer(store);
        at = 0;
        start = Clock::now();
        together(clients, [&](int) {
            for (int i; (i = at++) < games;) {
                const Judgement& j = judged[i];
                Added added;
                std::string e;
                committer.add({{j.id, j.day, "split", j.score, j.lines, j.level, 0}, j.canonical}, added, e);
            }
        });
        std::printf("  per game: reading %.3f ms, replaying %.3f ms (one thread; %.0f games judged a second on %d "
                    "threads); committing, %d at once: %.0f games a second\n",
                    readMs, judgeMs - readMs, judgedAtOnce, cores, clients, games / (msSince(start) / 1000));
    }
};

// The database's size in bytes: the SQLite file with its log, or PostgreSQL's database.
long long databaseBytes(const std::string& db) {
    if (db.rfind("sqlite:", 0) == 0) {
        const std::string path = db.substr(7);
        sqlite3* handle = nullptr;
        sqlite3_open(path.c_str(), &handle);
        sqlite3_exec(handle, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close(handle);
        std::error_code error;
        const auto wal = std::filesystem::file_size(path + "-wal", error);
        return static_cast<long long>(std::filesystem::file_size(path) + (error ? 0 : wal));
    }
    PGconn* connection = PQconnectdb(db.c_str());
    PGresult* size = PQexec(connection, "SELECT pg_database_size(current_database())");
    const long long bytes = PQntuples(size) == 1 ? std::atoll(PQgetvalue(size, 0, 0)) : -1;
    PQclear(size);
    PQfinish(connection);
    return bytes;
}

// Before and after the fill: PostgreSQL vacuumed and checkpointed. The fill packs into minutes what a day
// spreads over hours while autovacuum and the checkpointer keep up, so that neither the size nor
// the full day's figures carry a burst's dead rows and unwritten pages. SQLite has neither.
void settle(const std::string& db) {
    if (db.rfind("sqlite:", 0) == 0) return;
    PGconn* connection = PQconnectdb(db.c_str());
    PQclear(PQexec(connection, "VACUUM ANALYZE"));
    PQclear(PQexec(connection, "CHECKPOINT"));
    PQfinish(connection);
}

// `count` games on `day` added through the store a thousand at a time, as the committer adds
// them: scores spread like a day's (many equal), every game the sample's size once packed.
void fill(Store& store, long long day, long long count, const std::string& packed) {
    std::mt19937_64 random(day);
    std::exponential_distribution<double> scores(1.0 / 20000);
    const auto start = Clock::now();
    for (long long from = 0; from < count; from += 1000) {
        std::vector<KeptGame> games;
        for (long long i = from; i < std::min(count, from + 1000); ++i) {
            char id[32];
            std::snprintf(id, sizeof id, "f%015llx", static_cast<unsigned long long>(i) & 0xfffffffffffffffULL);
            KeptGame g{{id, day, "filler", static_cast<int>(scores(random)) / 10 * 10, 100, 10, 0}, ""};
            g.packed = packed;
            games.push_back(std::move(g));
        }
        std::vector<const KeptGame*> pointers;
        for (const KeptGame& g : games) pointers.push_back(&g);
        std::vector<Added> added;
        std::string error;
        if (!store.add(pointers, added, error)) {
            std::fprintf(stderr, "the fill failed: %s\n", error.c_str());
            std::exit(1);
        }
    }
    const double seconds = msSince(start) / 1000;
    std::printf("filled the day with %lld games through the store in %.0f s (%.0f a second)\n", count, seconds,
                count / seconds);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: board_bench BOARD DB_URL CLIENTS SECONDS FILL MOST_BOARDS\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as it comes, into a log too
    Bench bench{argv[1], argv[2], std::atoi(argv[3]), std::atoi(argv[4]), {}, std::time(nullptr)};
    const long long fillCount = std::atoll(argv[5]);
    const int mostBoards = std::atoi(argv[6]);
    const long long day = bench.now / 86400;
    bench.game = tenMinuteGame(day);
    bench.next = bench.now * 1000;
    const std::string sample = writeRecording(bench.game);
    const auto packStart = Clock::now();
    std::string packed = packRecording(sample);
    const double firstPackMs = msSince(packStart);
    const auto packAgain = Clock::now();
    for (int i = 0; i < 1000; ++i) packed = packRecording(sample);
    const double packMs = msSince(packAgain) / 1000;
    std::printf("the game: %.1f minutes, %zu events, %zu bytes, %zu packed (%.3f ms to pack, the thread's first %.3f ms), score %d\n",
                bench.game.events.back().ms / 60000.0, bench.game.events.size(), sample.size(), packed.size(), packMs,
                firstPackMs,
                judgeRecording(sample, bench.now).score);

    for (int boards = 1; boards <= mostBoards; ++boards) bench.load(boards, "empty");
    std::string error;
    auto store = openStore(bench.db, error);
    if (!store) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    bench.split(*store);
    settle(bench.db);
    const long long before = databaseBytes(bench.db);
    fill(*store, day, fillCount, packed);
    settle(bench.db);
    const long long after = databaseBytes(bench.db);
    std::printf("the database: %.1f MB before, %.1f MB after: %.0f bytes a game, %.2f GB per million games\n",
                before / 1e6, after / 1e6, static_cast<double>(after - before) / fillCount,
                static_cast<double>(after - before) / fillCount * 1e6 / 1e9);
    for (int boards = 1; boards <= mostBoards; ++boards) bench.load(boards, "full");
    bench.split(*store);
    return 0;
}
