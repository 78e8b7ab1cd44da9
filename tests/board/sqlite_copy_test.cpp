// SQLite's online copy, as the README gives it, taken while the board commits.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "board/store.h"

namespace {

std::string idOf(int n) {
    char id[17];
    std::snprintf(id, sizeof id, "%016x", n);
    return id;
}

// The online copy the README gives for SQLite: VACUUM INTO from a connection of its own finishes
// while the board goes on committing, and the copy is one consistent moment (its games and its
// counts agree).
TEST(SqliteOnlineCopy, FinishesWhileGamesAreCommittedAndIsConsistent) {
    std::string name = (std::filesystem::temp_directory_path() / "tumbrix-copy-XXXXXX").string();
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    const std::filesystem::path dir = name;
    std::string error;
    std::unique_ptr<Store> store = openStore("sqlite:" + (dir / "board.sqlite").string(), error);
    ASSERT_TRUE(store) << error;
    // Enough rows that the copy takes a while, then one game after another beside it.
    std::vector<KeptGame> many;
    for (int i = 0; i < 20000; ++i) {
        many.push_back({{idOf(i), 40000, "n", i % 997 * 10, 1, 1, 0}, "tumbrix recording 1\n" + std::to_string(i)});
    }
    for (std::size_t at = 0; at < many.size(); at += 1000) {
        std::vector<const KeptGame*> batch;
        for (std::size_t i = at; i < at + 1000; ++i) batch.push_back(&many[i]);
        std::vector<Added> added;
        ASSERT_TRUE(store->add(batch, added, error)) << error;
    }
    std::atomic<bool> copied{false};
    std::atomic<int> committed{0};
    std::thread writer([&] {
        for (int i = 20000; !copied; ++i) {
            KeptGame game{{idOf(i), 40000, "w", i % 997 * 10, 1, 1, 0}, "tumbrix recording 1\n" + std::to_string(i)};
            std::vector<Added> added;
            std::string why;
            if (!store->add({&game}, added, why)) ADD_FAILURE() << why;
            ++committed;
        }
    });
    while (committed < 5) std::this_thread::yield();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "board.sqlite").c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 10000);
    const std::string copy = (dir / "copy.sqlite").string();
    const int result = sqlite3_exec(db, ("VACUUM INTO '" + copy + "'").c_str(), nullptr, nullptr, nullptr);
    const int committedAfter = committed;
    copied = true;
    writer.join();
    sqlite3_close(db);
    ASSERT_EQ(result, SQLITE_OK);
    ASSERT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT (SELECT count(*) FROM games),"
                                 " (SELECT sum(games) FROM day_scores), (SELECT sum(games) FROM day_bands)",
                                 -1, &count, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    const int games = sqlite3_column_int(count, 0);
    EXPECT_GE(games, 20005);
    EXPECT_LE(games, 20000 + committedAfter);
    EXPECT_EQ(sqlite3_column_int(count, 1), games);
    EXPECT_EQ(sqlite3_column_int(count, 2), games);
    sqlite3_finalize(count);
    sqlite3_close(db);
    store.reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
