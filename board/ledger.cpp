// Keeping games with their ranks counted as they come: the counts per score and per band are
// updated in the transaction that adds the games, and a game's place among equal scores is kept
// with it, so that a rank is a few sums of counts, never a count of rows.
#include "board/ledger.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

const char kCountTables[] =
    "CREATE TABLE IF NOT EXISTS day_scores (day BIGINT NOT NULL, score INTEGER NOT NULL, games BIGINT NOT NULL,"
    " PRIMARY KEY (day, score));"
    "CREATE TABLE IF NOT EXISTS day_bands (day BIGINT NOT NULL, band INTEGER NOT NULL, games BIGINT NOT NULL,"
    " PRIMARY KEY (day, band));";
const char kPlayerTables[] =
    "CREATE TABLE IF NOT EXISTS players (name_key TEXT PRIMARY KEY, name TEXT NOT NULL, key_hash TEXT NOT NULL)";
const char kPlayerGames[] =
    "SELECT id, day, name, score, lines, level, tie FROM games WHERE name_key = $1 AND day >= $2 AND day <= $3"
    " ORDER BY day, score DESC, tie";
const char kPlayerIndex[] = "CREATE INDEX IF NOT EXISTS games_by_player ON games (name_key, day)";
const char kRankIndex[] = "CREATE INDEX IF NOT EXISTS games_by_rank ON games (day, score DESC, tie)";
const char kRanking[] =
    "SELECT id, day, name, score, lines, level FROM games WHERE day = $1 ORDER BY score DESC, tie LIMIT $2";
const char kRecording[] = "SELECT recording FROM games WHERE id = $1";
const char kCountsFromGames[] =
    "ALTER TABLE games ADD COLUMN tie BIGINT NOT NULL DEFAULT 0;"
    "UPDATE games SET tie = placed.tie FROM (SELECT seq, row_number() OVER (PARTITION BY day, score ORDER BY seq) - 1"
    " AS tie FROM games) AS placed WHERE games.seq = placed.seq;"
    "INSERT INTO day_scores (day, score, games) SELECT day, score, count(*) FROM games GROUP BY day, score;"
    "INSERT INTO day_bands (day, band, games) SELECT day, score / 1024, count(*) FROM games GROUP BY day, score / 1024;"
    "DROP INDEX IF EXISTS games_ranked;";

namespace {

constexpr char kExists[] = "SELECT 1 FROM games WHERE id = $1";
constexpr char kInsert[] =
    "INSERT INTO games (id, day, name, score, lines, level, recording, tie, name_key)"
    " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)"
    " ON CONFLICT (id) DO NOTHING RETURNING seq";
constexpr char kCountScore[] =
    "INSERT INTO day_scores (day, score, games) VALUES ($1, $2, $3)"
    " ON CONFLICT (day, score) DO UPDATE SET games = day_scores.games + excluded.games RETURNING games";
constexpr char kCountBand[] =
    "INSERT INTO day_bands (day, band, games) VALUES ($1, $2, $3)"
    " ON CONFLICT (day, band) DO UPDATE SET games = day_bands.games + excluded.games RETURNING games";
constexpr char kEntry[] = "SELECT id, day, name, score, lines, level, tie FROM games WHERE id = $1";
// The games above a score: whole bands above its band, then its band's higher scores.
constexpr char kAbove[] =
    "SELECT (SELECT coalesce(sum(games), 0) FROM day_bands WHERE day = $1 AND band > $2)"
    " + (SELECT coalesce(sum(games), 0) FROM day_scores WHERE day = $1 AND score > $3 AND score < $4)";
// A claim is never changed once made, so it is read without a lock; a new one is written only
// when there is none (a board that claims it meanwhile wins, and is read after).
constexpr char kClaim[] =
    "INSERT INTO players (name_key, name, key_hash) VALUES ($1, $2, $3) ON CONFLICT (name_key) DO NOTHING";
constexpr char kClaimOf[] = "SELECT key_hash FROM players WHERE name_key = $1";
// The day's games: a sum over at most a thousand bands.
constexpr char kDayGames[] = "SELECT coalesce(sum(games), 0) FROM day_bands WHERE day = $1";

// Longer than any recording the board takes (1 MB), with room: a bound on what a damaged row
// can make us allocate.
constexpr std::size_t kMostUnpacked = 16 << 20;

using DayScore = std::pair<long long, long long>;

long long number(const std::string& text) { return std::atoll(text.c_str()); }

// Adds `games` to the count of `key` on `day`; the count after it.
bool countSome(SqlRunner& db, const char* sql, DayScore key, long long games, long long& count) {
    std::vector<std::string> row;
    if (!db.run(sql, {SqlValue::of(key.first), SqlValue::of(key.second), SqlValue::of(games)}, &row) ||
        row.size() != 1) {
        return false;
    }
    count = number(row[0]);
    return true;
}

// The games of `day` scoring more than `score`, asked once per score in a batch.
bool gamesAbove(SqlRunner& db, DayScore key, std::map<DayScore, long long>& known, long long& above) {
    if (known.count(key)) {
        above = known[key];
        return true;
    }
    const long long band = key.second / kScoreBand;
    std::vector<std::string> row;
    if (!db.run(kAbove,
                {SqlValue::of(key.first), SqlValue::of(band), SqlValue::of(key.second),
                 SqlValue::of((band + 1) * kScoreBand)},
                &row) ||
        row.size() != 1) {
        return false;
    }
    above = known[key] = number(row[0]);
    return true;
}

// A game kept before: its entry as stored, and its place among equal scores.
bool keptEntry(SqlRunner& db, const std::string& id, Entry& entry, long long& tie) {
    std::vector<std::string> row;
    if (!db.run(kEntry, {SqlValue::of(id)}, &row) || row.size() != 7) return false;
    entry = {row[0], number(row[1]), row[2], static_cast<int>(number(row[3])), static_cast<int>(number(row[4])),
             static_cast<int>(number(row[5])), 0};
    tie = number(row[6]);
    return true;
}

// Which of `games` their names' claims refuse, in the order they came: a claimed name takes only
// its key's games; a name's first game with a key claims it. A game costs one read of its name's
// claim, with a key or without; only the first claim writes.
bool claimsRefuse(SqlRunner& db, const std::vector<const KeptGame*>& games, std::vector<bool>& refused) {
    std::map<std::string, std::vector<std::size_t>> byName;
    for (std::size_t i = 0; i < games.size(); ++i) {
        if (!games[i]->nameKey.empty()) byName[games[i]->nameKey].push_back(i);
    }
    for (const auto& named : byName) {
        const std::string& name = named.first;  // a lambda takes no structured binding in C++17
        std::string owner;
        const auto readOwner = [&] {
            std::vector<std::string> row;
            if (!db.run(kClaimOf, {SqlValue::of(name)}, &row)) return false;
            owner = row.empty() ? "" : row[0];
            return true;
        };
        if (!readOwner()) return false;
        for (const std::size_t i : named.second) {
            const std::string& hash = games[i]->keyHash;
            if (owner.empty() && !hash.empty() &&
                !(db.run(kClaim, {SqlValue::of(name), SqlValue::of(games[i]->entry.name), SqlValue::of(hash)}, nullptr) &&
                  readOwner() && !owner.empty())) {
                return false;
            }
            refused[i] = !owner.empty() && owner != hash;
        }
    }
    return true;
}

}  // namespace

bool keepGames(SqlRunner& db, const std::vector<const KeptGame*>& games, std::vector<Added>& added) {
    added.assign(games.size(), Added{});
    std::vector<bool> refused(games.size(), false);
    if (!claimsRefuse(db, games, refused)) return false;
    std::vector<std::size_t> byId;
    for (std::size_t i = 0; i < games.size(); ++i) {
        if (!refused[i]) byId.push_back(i);
        added[i].entry = games[i]->entry;
        added[i].nameTaken = refused[i];
    }
    std::sort(byId.begin(), byId.end(), [&](std::size_t a, std::size_t b) { return games[a]->entry.id < games[b]->entry.id; });
    // The batch's games of each day's score, in the order the counts' rows are taken.
    std::map<DayScore, std::vector<std::size_t>> byScore;
    for (const std::size_t i : byId) byScore[{games[i]->entry.day, games[i]->entry.score}].push_back(i);
    // The scores' rows first, each read as it is taken. A game's id comes from its play, so a
    // board adding the same game takes the same row: once the row is ours, that game is either in
    // (and seen below) or not begun, and each game is written once, with its place among its
    // equals, never written again to add it.
    std::map<DayScore, long long> countedBefore;
    for (const auto& [key, members] : byScore) {
        if (!countSome(db, kCountScore, key, 0, countedBefore[key])) return false;
    }
    std::map<DayScore, long long> byBand;
    std::vector<long long> ties(games.size(), 0);
    std::vector<std::size_t> kept;  // kept before, or earlier in this batch
    std::set<std::string> inBatch;
    for (const auto& [key, members] : byScore) {
        long long tie = countedBefore[key];
        long long fresh = 0;
        for (const std::size_t i : members) {
            const KeptGame& game = *games[i];
            const Entry& e = game.entry;
            std::vector<std::string> row;
            if (!inBatch.insert(e.id).second) {
                kept.push_back(i);
                continue;
            }
            if (!db.run(kExists, {SqlValue::of(e.id)}, &row)) return false;
            if (!row.empty()) {
                kept.push_back(i);
                continue;
            }
            const std::string packed = game.packed.empty() ? packRecording(game.recording) : game.packed;
            if (!db.run(kInsert,
                        {SqlValue::of(e.id), SqlValue::of(e.day), SqlValue::of(e.name), SqlValue::of(e.score),
                         SqlValue::of(e.lines), SqlValue::of(e.level), SqlValue::of(packed, SqlValue::Bytes),
                         SqlValue::of(tie), SqlValue::of(game.nameKey)},
                        &row) ||
                row.empty()) {
                return false;  // taken meanwhile, which the row held above rules out
            }
            added[i] = {e, true};
            ties[i] = tie++;
            ++fresh;
        }
        if (fresh == 0) continue;
        long long count = 0;
        if (!countSome(db, kCountScore, key, fresh, count)) return false;
        byBand[{key.first, key.second / kScoreBand}] += fresh;
    }
    long long count = 0;
    for (const auto& [key, fresh] : byBand) {
        if (!countSome(db, kCountBand, key, fresh, count)) return false;
    }
    for (const std::size_t i : kept) {
        if (!keptEntry(db, games[i]->entry.id, added[i].entry, ties[i])) return false;
    }
    // The ranks once the whole batch is in: what the ranking shows after the commit.
    std::map<DayScore, long long> above;
    std::map<long long, long long> dayGames;
    for (const std::size_t i : byId) {
        Entry& entry = added[i].entry;
        long long better = 0;
        if (!gamesAbove(db, {entry.day, entry.score}, above, better)) return false;
        entry.rank = static_cast<int>(1 + better + ties[i]);
        if (!dayGames.count(entry.day)) {
            std::vector<std::string> row;
            if (!db.run(kDayGames, {SqlValue::of(entry.day)}, &row) || row.size() != 1) return false;
            dayGames[entry.day] = number(row[0]);
        }
        added[i].of = dayGames[entry.day];
    }
    return true;
}

bool playerDaysOf(SqlRunner& db, const std::vector<std::vector<std::string>>& games, std::vector<PlayerDay>& days) {
    days.clear();
    std::map<DayScore, long long> above;
    for (const std::vector<std::string>& row : games) {
        if (row.size() != 7) return false;
        const long long day = number(row[1]);
        if (!days.empty() && days.back().entry.day == day) continue;  // the day's best came first
        PlayerDay best;
        best.entry = {row[0], day, row[2], static_cast<int>(number(row[3])), static_cast<int>(number(row[4])),
                      static_cast<int>(number(row[5])), 0};
        long long better = 0;
        std::vector<std::string> count;
        if (!gamesAbove(db, {day, best.entry.score}, above, better) ||
            !db.run(kDayGames, {SqlValue::of(day)}, &count) || count.size() != 1) {
            return false;
        }
        best.entry.rank = static_cast<int>(1 + better + number(row[6]));
        best.of = number(count[0]);
        days.push_back(best);
    }
    return true;
}

std::string packRecording(std::string_view text) {
    // One compressor a thread, reset for each game: opening one costs a third of a millisecond
    // (a quarter of a megabyte allocated and cleared), ten times the packing of a game itself.
    // zlib's default level: a ten-minute game packs within 1 % of the best level's bytes in less
    // than half its time (0.05 ms against 0.13), and a fresh stream's bytes are the same.
    struct Deflater {
        z_stream stream{};
        bool ready = deflateInit(&stream, Z_DEFAULT_COMPRESSION) == Z_OK;
        ~Deflater() {
            if (ready) deflateEnd(&stream);
        }
    };
    thread_local Deflater deflater;
    z_stream& stream = deflater.stream;
    std::string packed(compressBound(text.size()), '\0');
    if (!deflater.ready || deflateReset(&stream) != Z_OK) return std::string(text);  // kept plain: unpackRecording reads both
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) return std::string(text);
    packed.resize(packed.size() - stream.avail_out);
    return packed;
}

bool unpackRecording(std::string_view stored, std::string& text) {
    // A recording's text begins with its name line; zlib's streams begin with 0x78.
    if (stored.empty() || stored[0] != '\x78') {
        text.assign(stored);
        return stored.rfind("tumbrix", 0) == 0;
    }
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stored.data()));
    stream.avail_in = static_cast<uInt>(stored.size());
    text.clear();
    char chunk[16384];
    int status = Z_OK;
    while (status == Z_OK && text.size() <= kMostUnpacked) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        text.append(chunk, sizeof chunk - stream.avail_out);
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END;
}
