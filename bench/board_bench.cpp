// The board under load: ten-minute daily games sent by many clients at once to a real
// tumbrix-board, on SQLite or PostgreSQL; games accepted a second and the time per request
// (median, 99th percentile), then where a game's time goes (reading, replaying, committing),
// measured in this process on the same games.
//
//   board_bench BOARD DB_URL CLIENTS SECONDS
#include <httplib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

#include "board/committer.h"
#include "board/judge.h"
#include "game/recording.h"
#include "tests/board/daily_games.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// Today's game, played by the bot looking four seconds at each piece: it lasts some ten and a
// half minutes of its clock before its game over.
Recording tenMinuteGame(long long day) { return daily_games::play(day, 2000, nullptr, 4000); }

// Another play of the game for each n (the board takes the same play once, whatever its best
// line says).
std::string variant(const Recording& game, long long n) {
    return writeRecording(daily_games::variantOf(game, n >= 0 ? 2 * n + 1 : -2 * n));
}

pid_t startBoard(const char* board, const char* db, int port) {
    const pid_t pid = fork();
    if (pid == 0) {
        // Its log line per request would fill the terminal.
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 2);
        const std::string listen = "127.0.0.1:" + std::to_string(port);
        execl(board, board, "--listen", listen.c_str(), "--db", db, "--rate", "1000000", "--page", "/nonexistent",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    httplib::Client probe("127.0.0.1", port);
    for (int i = 0; i < 300 && !probe.Get("/api/days/2026-01-01"); ++i) usleep(20000);
    return pid;
}

double percentile(std::vector<double>& values, double p) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[std::min(values.size() - 1, static_cast<std::size_t>(p * values.size()))];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: board_bench BOARD DB_URL CLIENTS SECONDS\n");
        return 2;
    }
    const int clients = std::atoi(argv[3]);
    const int seconds = std::atoi(argv[4]);
    const long long now = std::time(nullptr);
    const Recording game = tenMinuteGame(now / 86400);
    const std::string sample = writeRecording(game);
    std::printf("the game: %.1f minutes, %zu events, %zu bytes, score %d\n", game.events.back().ms / 60000.0,
                game.events.size(), sample.size(), judgeRecording(sample, now).score);

    const int port = 20000 + getpid() % 20000;
    const pid_t board = startBoard(argv[1], argv[2], port);
    std::atomic<long long> next{static_cast<long long>(now) * 1000};
    std::atomic<int> accepted{0}, other{0};
    std::mutex lock;
    std::vector<double> latencies;
    const auto until = Clock::now() + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            std::vector<double> mine;
            while (Clock::now() < until) {
                const std::string body = variant(game, next++);
                const auto start = Clock::now();
                const auto answer = client.Post("/api/games?name=bench", body, "text/plain");
                mine.push_back(msSince(start));
                (answer && answer->status == 201 ? accepted : other)++;
            }
            std::lock_guard<std::mutex> hold(lock);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
        });
    }
    for (std::thread& t : threads) t.join();
    kill(board, SIGTERM);
    waitpid(board, nullptr, 0);
    std::printf("%d clients, %d s: %d accepted (%.0f a second), %d other answers; per request median %.2f ms, "
                "99th percentile %.2f ms\n",
                clients, seconds, accepted.load(), accepted.load() / static_cast<double>(seconds), other.load(),
                percentile(latencies, 0.5), percentile(latencies, 0.99));

    // The split, in this process: reading alone, reading and replaying, and the commits of the
    // same number of games sent by `clients` threads at once through one committer.
    const int games = 2000;
    std::vector<std::string> texts;
    for (int i = 0; i < games; ++i) texts.push_back(variant(game, -1 - i));
    auto start = Clock::now();
    for (const std::string& t : texts) {
        Recording r;
        std::string error;
        readRecording(t, r, error);
    }
    const double readMs = msSince(start) / games;
    start = Clock::now();
    std::vector<Judgement> judged;
    for (const std::string& t : texts) judged.push_back(judgeRecording(t, now));
    const double replayMs = msSince(start) / games - readMs;
    std::string error;
    const std::string db = std::string(argv[2]);
    auto store = openStore(db, error);
    if (!store) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    Committer committer(*store);
    std::atomic<int> at{0};
    start = Clock::now();
    threads.clear();
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&] {
            for (int i; (i = at++) < games;) {
                const Judgement& j = judged[i];
                Added added;
                std::string e;
                committer.add({{j.id, j.day, "split", j.score, j.lines, j.level}, j.canonical}, added, e);
            }
        });
    }
    for (std::thread& t : threads) t.join();
    const double commitSeconds = msSince(start) / 1000;
    std::printf("per game: reading %.3f ms, replaying %.3f ms (one at a time); committing, %d at once: %.0f games "
                "a second\n",
                readMs, replayMs, clients, games / commitSeconds);
    return 0;
}
