// The steps of keeping games that both databases share: ranks kept as counts, so that a game's
// rank costs the same on an empty day and on a day of ten million games, and recordings packed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "board/store.h"

// Scores are counted one by one and by bands of this many, so that the games above a score are
// a sum over at most a thousand bands and a band's scores, whatever the day's size.
constexpr long long kScoreBand = 1024;

// A value bound to a statement's $N.
struct SqlValue {
    enum Kind { Number, Text, Bytes } kind = Number;
    long long number = 0;
    std::string text;  // Text and Bytes
    static SqlValue of(long long n) { return {Number, n, {}}; }
    static SqlValue of(std::string t, Kind kind = Text) { return {kind, 0, std::move(t)}; }
};

// A database's connection as the shared steps use it: runs one statement with `values` bound
// to $1, $2, ... in order; `row` gets the first row's columns as text (empty when there is none).
class SqlRunner {
public:
    virtual ~SqlRunner() = default;
    virtual bool run(const char* sql, const std::vector<SqlValue>& values, std::vector<std::string>* row) = 0;
};

// The counts' tables, the same on both databases.
extern const char kCountTables[];
// The players' names claimed by a key: the name as compared, as first sent, and the key's hash.
extern const char kPlayerTables[];
// The index the ranking reads, made once the games have their places among equals.
extern const char kRankIndex[];
// A day's games best first ($1 the day, $2 how many), and a game's stored recording ($1 its id).
extern const char kRanking[];
extern const char kRecording[];
// A player's games of some days ($1 the name as compared, $2 to $3 the days), each day's best first:
// id, day, name, score, lines, level, tie.
extern const char kPlayerGames[];
// The index kPlayerGames reads.
extern const char kPlayerIndex[];
// Brings a database made before the counts up to them: the counts taken from its games, each
// game's place among its equals, its recordings kept as they were (read back by unpackRecording).
extern const char kCountsFromGames[];

// Inside a transaction the caller opened and commits: keeps those of `games` not kept yet,
// counts them, and gives every game's entry with its rank and its day's count. A game under a
// name another key claimed is refused (nameTaken); the first game with a key claims its name. Rows are taken in one order (the
// scores' counts by day and score, the games, then the bands' counts), so that boards sharing a
// database never wait on each other in a circle.
bool keepGames(SqlRunner& db, const std::vector<const KeptGame*>& games, std::vector<Added>& added);

// The best game of each day among `games` (rows of kPlayerGames, read as text) with its rank and
// its day's count, asked of the counts.
bool playerDaysOf(SqlRunner& db, const std::vector<std::vector<std::string>>& games, std::vector<PlayerDay>& days);

// A recording as it is stored: compressed (a ten-minute game's text shrinks about fivefold).
std::string packRecording(std::string_view text);
// The stored bytes back as text; a recording stored as plain text before packing is given as it
// is. False when the bytes are neither.
bool unpackRecording(std::string_view stored, std::string& text);
