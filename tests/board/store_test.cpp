// The stores' ranks held against a plain count: days of many games and many equal scores, added
// one at a time and in batches, on a real SQLite file and (when the suite gives one) a real
// PostgreSQL server.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

#include "board/ledger.h"
#include "board/player_key.h"
#include "board/store.h"

namespace {

// A day's games: `games` scores drawn from `distinct` values `step` apart (so that scores repeat
// and cross the bands of counts), added `batch` at a time, on `days` days at once.
struct DayCase {
    const char* name;
    int games;
    int distinct;
    int step;
    int batch;
    int days;
};

constexpr DayCase kCases[] = {
    {"all_equal_one_by_one", 120, 1, 0, 1, 1},
    {"few_scores_one_by_one", 200, 7, 1000, 1, 1},
    {"band_edges", 300, 6, 1023, 16, 1},
    {"many_scores_in_batches", 1500, 400, 37, 64, 1},
    {"two_days_interleaved", 600, 20, 511, 32, 2},
};

std::string idOf(int n) {
    char id[17];
    std::snprintf(id, sizeof id, "%016x", n);
    return id;
}

// PostgreSQL's address when the suite started a server for these tests.
std::string postgresUrl() {
    const char* url = std::getenv("TUMBRIX_TEST_POSTGRES");
    return url ? url : "";
}

class Stores : public ::testing::TestWithParam<std::tuple<std::string, DayCase>> {
protected:
    void SetUp() override {
        std::string name = (std::filesystem::temp_directory_path() / "tumbrix-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        dir_ = name;
        std::string url = "sqlite:" + (dir_ / "board.sqlite").string();
        if (std::get<0>(GetParam()) == "postgres") {
            if (postgresUrl().empty()) GTEST_SKIP() << "no PostgreSQL given (TUMBRIX_TEST_POSTGRES)";
            url = postgresUrl();
        }
        std::string error;
        store_ = openStore(url, error);
        ASSERT_TRUE(store_) << error;
        // Each case on days of its own, so that cases can share a PostgreSQL database.
        for (const DayCase& c : kCases) {
            if (std::string(c.name) == std::get<1>(GetParam()).name) firstDay_ = 30000 + 10 * (&c - kCases);
        }
    }
    void TearDown() override {
        store_.reset();
        std::filesystem::remove_all(dir_);
    }

    bool add(const std::vector<KeptGame>& games, std::vector<Added>& added) {
        std::vector<const KeptGame*> pointers;
        for (const KeptGame& g : games) pointers.push_back(&g);
        std::string error;
        const bool good = store_->add(pointers, added, error);
        EXPECT_TRUE(good) << error;
        return good;
    }

    std::filesystem::path dir_;
    std::unique_ptr<Store> store_;
    long long firstDay_ = 0;
};

TEST_P(Stores, RanksAreTheCountOfBetterAndEarlierGames) {
    const DayCase& c = std::get<1>(GetParam());
    std::mt19937 random(c.games);
    std::vector<KeptGame> all;
    for (int n = 0; n < c.games; ++n) {
        KeptGame game;
        game.entry = {idOf(n + 1000 * c.games), firstDay_ + n % c.days, "p" + std::to_string(n),
                      static_cast<int>(random() % c.distinct) * c.step, n % 50, n % 9, 0};
        game.recording = "tumbrix recording 1\nseed " + std::to_string(n) + "\n";
        all.push_back(game);
    }
    // Each game's score and its order among the day's equal scores, as committed.
    std::map<long long, std::vector<std::pair<int, int>>> seen;  // day: (score, arrival)
    for (int from = 0; from < c.games; from += c.batch) {
        std::vector<KeptGame> batch(all.begin() + from, all.begin() + std::min(c.games, from + c.batch));
        // A game sent twice at once is one entry, with one rank.
        if (c.batch > 1) batch.push_back(batch.front());
        std::vector<Added> added;
        ASSERT_TRUE(add(batch, added));
        if (c.batch > 1) {
            EXPECT_FALSE(added.back().isNew);
            EXPECT_EQ(added.back().entry.rank, added.front().entry.rank);
            batch.pop_back();
        }
        for (std::size_t i = 0; i < batch.size(); ++i) {
            ASSERT_TRUE(added[i].isNew);
            seen[batch[i].entry.day].push_back({batch[i].entry.score, from + static_cast<int>(i)});
        }
        // Each game's count of its day is the day's games once the whole batch is in.
        for (std::size_t i = 0; i < batch.size(); ++i) {
            ASSERT_EQ(added[i].of, static_cast<long long>(seen[batch[i].entry.day].size())) << "game " << from + i;
        }
        if (c.batch == 1) {
            // One at a time, a new game ranks after every game of its day scoring as much or more.
            const auto& day = seen[batch[0].entry.day];
            const long long atLeast =
                std::count_if(day.begin(), day.end(), [&](const auto& g) { return g.first >= batch[0].entry.score; });
            ASSERT_EQ(added[0].entry.rank, atLeast) << "game " << from;
        }
    }
    // Sent again, every game keeps its entry: its rank is 1 + the day's better scores + the equal
    // scores ahead of it, its place among equals as the day's list shows it.
    std::vector<Added> again;
    ASSERT_TRUE(add(all, again));
    for (int d = 0; d < c.days; ++d) {
        const long long day = firstDay_ + d;
        std::vector<Entry> list;
        std::string error;
        ASSERT_TRUE(store_->ranking(day, 100, list, error)) << error;
        ASSERT_EQ(list.size(), std::min<std::size_t>(100, seen[day].size()));
        std::map<std::string, int> listed;
        for (const Entry& e : list) listed[e.id] = e.rank;
        std::vector<int> ranks;
        std::map<int, std::vector<int>> equalRanks;
        for (int i = 0; i < c.games; ++i) {
            if (all[i].entry.day != day) continue;
            ASSERT_FALSE(again[i].isNew);
            const Entry& e = again[i].entry;
            const auto& games = seen[day];
            const long long better =
                std::count_if(games.begin(), games.end(), [&](const auto& g) { return g.first > e.score; });
            const long long equal =
                std::count_if(games.begin(), games.end(), [&](const auto& g) { return g.first == e.score; });
            EXPECT_GT(e.rank, better) << e.id;
            EXPECT_LE(e.rank, better + equal) << e.id;
            if (listed.count(e.id)) {
                EXPECT_EQ(listed[e.id], e.rank) << e.id;
            }
            EXPECT_EQ(e.name, all[i].entry.name);
            ranks.push_back(e.rank);
        }
        // No two games of a day share a rank: the equal scores are told apart.
        std::sort(ranks.begin(), ranks.end());
        for (std::size_t r = 0; r < ranks.size(); ++r) ASSERT_EQ(ranks[r], static_cast<int>(r) + 1);
    }
    std::string text, error;
    bool found = false;
    ASSERT_TRUE(store_->recording(all.back().entry.id, text, found, error)) << error;
    EXPECT_TRUE(found);
    EXPECT_EQ(text, all.back().recording);
}

INSTANTIATE_TEST_SUITE_P(Days, Stores,
                         ::testing::Combine(::testing::Values("sqlite", "postgres"), ::testing::ValuesIn(kCases)),
                         [](const auto& info) { return std::get<0>(info.param) + "_" + std::get<1>(info.param).name; });

// A file written before the ranks were counted: its games keep their ranks and recordings.
TEST(SqliteStore, AFileFromBeforeTheCountsKeepsItsGames) {
    std::string name = (std::filesystem::temp_directory_path() / "tumbrix-store-XXXXXX").string();
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    const std::string path = name + "/board.sqlite";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE games (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,"
                           " day INTEGER NOT NULL, name TEXT NOT NULL, score INTEGER NOT NULL, lines INTEGER NOT NULL,"
                           " level INTEGER NOT NULL, recording TEXT NOT NULL);"
                           "CREATE INDEX games_ranked ON games (day, score DESC, seq);"
                           "INSERT INTO games (id, day, name, score, lines, level, recording) VALUES"
                           " ('000000000000000a', 7, 'a', 500, 1, 1, 'tumbrix recording 1\nA\n'),"
                           " ('000000000000000b', 7, 'b', 900, 1, 1, 'tumbrix recording 1\nB\n'),"
                           " ('000000000000000c', 7, 'c', 500, 1, 1, 'tumbrix recording 1\nC\n');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    std::string error;
    std::unique_ptr<Store> store = openStore("sqlite:" + path, error);
    ASSERT_TRUE(store) << error;
    KeptGame later{{"000000000000000d", 7, "d", 500, 1, 1, 0}, "tumbrix recording 1\nD\n"};
    KeptGame first{{"000000000000000a", 7, "x", 0, 0, 0, 0}, "ignored"};
    std::vector<Added> added;
    ASSERT_TRUE(store->add({&later, &first}, added, error)) << error;
    EXPECT_EQ(added[0].entry.rank, 4);  // after b, then a and c that came before it
    EXPECT_EQ(added[1].entry.rank, 2);
    std::vector<Entry> list;
    ASSERT_TRUE(store->ranking(7, 10, list, error)) << error;
    std::string names;
    for (const Entry& e : list) names += e.name;
    EXPECT_EQ(names, "bacd");
    std::string text;
    bool found = false;
    ASSERT_TRUE(store->recording("000000000000000c", text, found, error)) << error;
    EXPECT_EQ(text, "tumbrix recording 1\nC\n");
    // Its games are found under their names as compared.
    std::vector<PlayerDay> days;
    ASSERT_TRUE(store->playerDays(nameKey(" B "), 0, 7, days, error)) << error;
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(days[0].entry.id, "000000000000000b");
    EXPECT_EQ(days[0].of, 4);
    store.reset();
    std::filesystem::remove_all(name);
}

// A recording as stored: packed with the bytes a fresh compressor gives (nothing of one game left in
// the compressor the next one reuses), read back whole, on several threads at once.
TEST(PackedRecording, ComesBackWholeWithTheSameBytesOnEveryThread) {
    std::string text = "tumbrix recording 1\n";
    for (int i = 0; i < 400; ++i) text += std::to_string(i * 37 % 1000) + " " + "LRDUP"[i % 5] + "\n";
    uLongf size = compressBound(text.size());
    std::string once(size, '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(once.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                        text.size(), Z_DEFAULT_COMPRESSION),
              Z_OK);
    once.resize(size);
    const std::string empty = "tumbrix recording 1\n";
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                const std::string& sent = i % 2 ? text : empty;
                const std::string packed = packRecording(sent);
                std::string back;
                if ((i % 2 && packed != once) || !unpackRecording(packed, back) || back != sent) ++wrong;
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
    std::string back;
    EXPECT_FALSE(unpackRecording(once.substr(0, once.size() / 2), back)) << "a cut stream is no recording";
}

}  // namespace
