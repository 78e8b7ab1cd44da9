// The games kept in PostgreSQL, which several boards can share: a connection that writes, one
// that reads (perhaps from a standby) and one that counts the shared rate, each opened again
// when its server was lost; a transaction that lost a deadlock, or found the connection gone, is
// run again. Every call has a deadline, so that a stalled server answers 503, never hangs.
#include <chrono>
#include <mutex>
#include <thread>

#include "board/ledger.h"
#include "board/player_key.h"
#include "board/postgres_store_connection.h"
#include "board/store.h"

namespace {

// Boards started together take turns through a lock held until the tables are committed.
constexpr char kLockSchema[] = "BEGIN; SELECT pg_advisory_xact_lock(80851)";
constexpr char kGames[] =
    "CREATE TABLE IF NOT EXISTS games (seq BIGSERIAL PRIMARY KEY, id TEXT NOT NULL UNIQUE,"
    " day BIGINT NOT NULL, name TEXT NOT NULL, score INTEGER NOT NULL, lines INTEGER NOT NULL,"
    " level INTEGER NOT NULL, recording BYTEA NOT NULL, tie BIGINT NOT NULL DEFAULT 0, name_key TEXT)";
// The shared rate's counts: unlogged, as they matter for a minute only, so that counting a game
// never waits on the disk or on a synchronous standby (a promoted standby starts them afresh).
constexpr char kRateCounts[] =
    "CREATE UNLOGGED TABLE IF NOT EXISTS rate_counts (key TEXT NOT NULL, minute BIGINT NOT NULL,"
    " games INTEGER NOT NULL, PRIMARY KEY (key, minute))";
constexpr char kHasTies[] =
    "SELECT 1 FROM information_schema.columns WHERE table_schema = current_schema() AND table_name = 'games'"
    " AND column_name = 'tie'";
constexpr char kHasRankIndex[] =
    "SELECT 1 FROM pg_indexes WHERE schemaname = current_schema() AND indexname = 'games_by_rank'";
constexpr char kHasNameKeys[] =
    "SELECT 1 FROM information_schema.columns WHERE table_schema = current_schema() AND table_name = 'games'"
    " AND column_name = 'name_key'";
constexpr char kHasPlayerIndex[] =
    "SELECT 1 FROM pg_indexes WHERE schemaname = current_schema() AND indexname = 'games_by_player'";
constexpr char kNamesToCompare[] = "SELECT seq, name FROM games WHERE name_key IS NULL";
constexpr char kNameCompared[] = "UPDATE games SET name_key = $1 WHERE seq = $2";
constexpr char kRecordingsPacked[] =
    "ALTER TABLE games ALTER COLUMN recording TYPE BYTEA USING convert_to(recording, 'UTF8')";
// One game counted in the database's own minute (the boards' clocks need not agree); the
// minute's count after it, the minute before's, and how far into its minute the database is.
constexpr char kCountGame[] =
    "INSERT INTO rate_counts (key, minute, games)"
    " VALUES ($1, floor(extract(epoch FROM clock_timestamp()) / 60)::bigint, 1)"
    " ON CONFLICT (key, minute) DO UPDATE SET games = rate_counts.games + 1"
    " RETURNING games, minute, coalesce((SELECT p.games FROM rate_counts p WHERE p.key = $1"
    " AND p.minute = rate_counts.minute - 1), 0), extract(epoch FROM clock_timestamp())::numeric % 60";
constexpr char kUncountGame[] =
    "UPDATE rate_counts SET games = games - 1 WHERE key = $1 AND minute = $2 AND games > 0";
constexpr char kForgetOldCounts[] = "DELETE FROM rate_counts WHERE minute < $1 - 1";

// A deadlock lost, or a serialization failure: the transaction may simply run again.
bool mayRunAgain(const std::string& state) { return state == "40P01" || state == "40001"; }
constexpr int kMostTries = 8;
// How long a database call may take, from the request's first wait for the connection. A batch
// of games may be slow under load; a read or a count should never be.
constexpr auto kWriteDeadline = std::chrono::seconds(8);
constexpr auto kReadDeadline = std::chrono::seconds(4);
constexpr auto kRateDeadline = std::chrono::seconds(2);
constexpr int kConnectSeconds = 3;

// The writer as the shared steps of keeping games use it; keeps the last failure's SQLSTATE.
class PostgresRunner : public SqlRunner {
public:
    PostgresRunner(PostgresConnection& connection, StoreClock::time_point deadline) : connection_(connection), deadline_(deadline) {}
    bool run(const char* sql, const std::vector<SqlValue>& values, std::vector<std::string>* row) override {
        Result result(connection_.run(sql, values, deadline_));
        if (!result.ok()) {
            state = result.state();
            return false;
        }
        if (row) {
            row->clear();
            for (int c = 0; result.rows() > 0 && c < result.columns(); ++c) row->push_back(result.text(0, c));
        }
        return true;
    }
    std::string state;

private:
    PostgresConnection& connection_;
    StoreClock::time_point deadline_;
};

// The rate's counts, on a connection of their own to the primary.
class PostgresRate : public SharedRate {
public:
    bool open(const std::string& url) { return counter_.open(url, kConnectSeconds); }

    bool take(const std::string& key, int perMinute, bool& taken) override {
        const auto deadline = StoreClock::now() + kRateDeadline;
        std::unique_lock<std::timed_mutex> hold(lock_, deadline);
        if (!hold.owns_lock() || !counter_.regain()) return false;
        Result counted(counter_.run(kCountGame, {SqlValue::of(key)}, deadline));
        if (!counted.ok() || counted.rows() != 1) return false;
        const long long minute = counted.number(0, 1);
        // A sliding minute, as each board's own window is: the minute before weighs as much
        // of it as is still inside the last sixty seconds.
        const double into = std::stod(counted.text(0, 3)) / 60;
        const double games = counted.number(0, 0) + counted.number(0, 2) * (1 - into);
        taken = games <= perMinute;
        if (!taken) Result(counter_.run(kUncountGame, {SqlValue::of(key), SqlValue::of(minute)}, deadline));
        if (minute != lastSwept_) {
            lastSwept_ = minute;
            Result(counter_.run(kForgetOldCounts, {SqlValue::of(minute)}, deadline));
        }
        if (taken) lastMinute_ = minute;
        return true;
    }

    void giveBack(const std::string& key) override {
        const auto deadline = StoreClock::now() + kRateDeadline;
        std::unique_lock<std::timed_mutex> hold(lock_, deadline);
        if (hold.owns_lock() && counter_.regain()) {
            Result(counter_.run(kUncountGame, {SqlValue::of(key), SqlValue::of(lastMinute_)}, deadline));
        }
    }

private:
    PostgresConnection counter_;
    std::timed_mutex lock_;
    long long lastSwept_ = -1;
    long long lastMinute_ = 0;
};

class PostgresStore : public Store {
public:
    bool open(const std::string& url, const std::string& readUrl, std::string& error) {
        if (!writer_.open(url, kConnectSeconds)) {
            error = "cannot connect to the database: " + writer_.error();
            return false;
        }
        if (!makeTables()) {
            error = "cannot make the tables: " + writer_.error();
            Result(writer_.script("ROLLBACK"));
            return false;
        }
        // The reader and the rate may start later: a standby that is down now is found again
        // by the first read that needs it.
        reader_.open(readUrl.empty() ? url : readUrl, kConnectSeconds);
        rate_.open(url);
        return true;
    }

    bool add(const std::vector<const KeptGame*>& games, std::vector<Added>& added, std::string& error) override {
        const auto deadline = StoreClock::now() + kWriteDeadline;
        std::unique_lock<std::timed_mutex> hold(writeLock_, deadline);
        if (!hold.owns_lock()) {
            error = "the database did not answer in time";
            return false;
        }
        for (int tries = 1;; ++tries) {
            PostgresRunner runner(writer_, deadline);
            if (writer_.regain() && runner.run("BEGIN", {}, nullptr) && keepGames(runner, games, added) &&
                runner.run("COMMIT", {}, nullptr)) {
                return true;
            }
            error = "the database refused the games: " + writer_.error();
            const bool lost = writer_.lost();
            if (!lost) Result(writer_.run("ROLLBACK", {}, deadline));
            // A lost connection is tried once more on a new one; a lost deadlock until it wins.
            if (tries >= kMostTries || StoreClock::now() >= deadline ||
                !(lost ? tries == 1 : mayRunAgain(runner.state))) {
                return false;
            }
            if (!lost) std::this_thread::sleep_for(std::chrono::milliseconds(tries));
        }
    }

    bool ranking(long long day, int most, std::vector<Entry>& entries, std::string& error) override {
        entries.clear();
        return read(kRanking, {SqlValue::of(day), SqlValue::of(most)}, false, error, [&](const Result& select) {
            for (int row = 0; row < select.rows(); ++row) {
                Entry entry;
                entry.id = select.text(row, 0);
                entry.day = select.number(row, 1);
                entry.name = select.text(row, 2);
                entry.score = static_cast<int>(select.number(row, 3));
                entry.lines = static_cast<int>(select.number(row, 4));
                entry.level = static_cast<int>(select.number(row, 5));
                entry.rank = row + 1;
                entries.push_back(entry);
            }
            return true;
        });
    }

    bool playerDays(const std::string& nameKey, long long fromDay, long long toDay, std::vector<PlayerDay>& days,
                    std::string& error) override {
        return read(kPlayerGames, {SqlValue::of(nameKey), SqlValue::of(fromDay), SqlValue::of(toDay)}, false, error, [&](const Result& select) {
            std::vector<std::vector<std::string>> games(select.rows());
            for (int row = 0; row < select.rows(); ++row) {
                for (int c = 0; c < 7; ++c) games[row].push_back(select.text(row, c));
            }
            PostgresRunner runner(reader_, StoreClock::now() + kReadDeadline);
            if (playerDaysOf(runner, games, days)) return true;
            error = "the database failed: " + reader_.error();
            return false;
        });
    }

    bool recording(const std::string& id, std::string& text, bool& found, std::string& error) override {
        return read(kRecording, {SqlValue::of(id)}, true, error, [&](const Result& select) {
            found = select.rows() == 1;
            if (found && !unpackRecording(select.text(0, 0), text)) {
                error = "the recording of " + id + " is damaged";
                return false;
            }
            return true;
        });
    }

    SharedRate* sharedRate() override { return &rate_; }

private:
    // The tables, and a database made before the counts brought up to them, by one board at a
    // time. Run once at the start, where waiting is right: the board is not serving yet.
    bool makeTables() {
        const auto ok = [&](const char* sql) { return Result(writer_.script(sql)).ok(); };
        if (!ok(kLockSchema) || !ok(kGames) || !ok(kRateCounts) || !ok(kCountTables) || !ok(kPlayerTables)) return false;
        Result hasTies(writer_.script(kHasTies));
        if (!hasTies.ok()) return false;
        if (hasTies.rows() == 0 && !(ok(kRecordingsPacked) && ok(kCountsFromGames))) return false;
        // Made only when missing: making it takes a lock that waits for every board's writes.
        Result hasIndex(writer_.script(kHasRankIndex));
        return hasIndex.ok() && (hasIndex.rows() == 1 || ok(kRankIndex)) && namesCompared() && ok("COMMIT");
    }

    // A database made before names were compared: each game's name as compared.
    bool namesCompared() {
        const auto ok = [&](const char* sql) { return Result(writer_.script(sql)).ok(); };
        Result hasNameKeys(writer_.script(kHasNameKeys));
        if (!hasNameKeys.ok() || (hasNameKeys.rows() == 0 && !ok("ALTER TABLE games ADD COLUMN name_key TEXT"))) {
            return false;
        }
        Result hasIndex(writer_.script(kHasPlayerIndex));
        if (!hasIndex.ok() || (hasIndex.rows() == 0 && !ok(kPlayerIndex))) return false;
        const auto deadline = StoreClock::now() + std::chrono::hours(1);  // once, before serving
        Result names(writer_.run(kNamesToCompare, {}, deadline));
        for (int row = 0; names.ok() && row < names.rows(); ++row) {
            const std::string key = nameKey(names.text(row, 1));
            if (!Result(writer_.run(kNameCompared, {SqlValue::of(key), SqlValue::of(names.number(row, 0))}, deadline)).ok()) {
                return false;
            }
        }
        return names.ok();
    }

    // A read, run again at once on a new connection (the URL's next host, when it names several)
    // when its server was lost; `take` reads the result.
    template <typename Take>
    bool read(const char* sql, const std::vector<SqlValue>& values, bool bytes, std::string& error, Take take) {
        const auto deadline = StoreClock::now() + kReadDeadline;
        std::unique_lock<std::timed_mutex> hold(readLock_, deadline);
        if (!hold.owns_lock()) {
            error = "the database did not answer in time";
            return false;
        }
        for (int tries = 1; tries <= 2 && StoreClock::now() < deadline; ++tries) {
            if (reader_.regain()) {
                Result result(reader_.run(sql, values, deadline, bytes));
                if (result.ok()) return take(result);
            }
            if (!reader_.lost()) break;
        }
        error = "the database failed: " + reader_.error();
        return false;
    }

    PostgresConnection writer_;
    PostgresConnection reader_;
    PostgresRate rate_;
    std::timed_mutex writeLock_;
    std::timed_mutex readLock_;
};

}  // namespace

std::unique_ptr<Store> openPostgresStore(const std::string& url, const std::string& readUrl, std::string& error) {
    auto store = std::make_unique<PostgresStore>();
    if (!store->open(url, readUrl, error)) return nullptr;
    return store;
}

std::unique_ptr<Store> openStore(const std::string& url, const std::string& readUrl, std::string& error) {
    if (url.rfind("sqlite:", 0) == 0) return openSqliteStore(url.substr(7), error);
    return openPostgresStore(url, readUrl, error);
}
