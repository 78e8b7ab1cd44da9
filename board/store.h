// Where accepted games are kept: one small interface, a file for each database.
#pragma once

#include <memory>
#include <string>
#include <vector>

// A game as the ranking shows it: the replay's figures, never the sender's.
struct Entry {
    std::string id;
    long long day = 0;
    std::string name;
    int score = 0;
    int lines = 0;
    int level = 0;
    int rank = 0;  // 1 for the best score; an equal score ranks by the earlier accepted
};

// A game to keep: its entry (the rank is the store's to find) and its recording.
struct KeptGame {
    Entry entry;
    std::string recording;
    std::string packed = {};  // the recording as stored (packRecording), when the sender packed it already
    std::string nameKey = {};  // the name as names are compared (nameKey); empty: not held to claims
    std::string keyHash = {};  // the hash of the sender's key (keyHash); empty: sent without one
};

// A player's best game of one day, where it stands among the day's games.
struct PlayerDay {
    Entry entry;  // its rank among all of the day's games
    long long of = 0;  // the day's games
};

// What adding one game came to: its entry, and whether it was new.
struct Added {
    Entry entry;
    bool isNew = false;
    long long of = 0;  // the day's games with it, once committed
    bool nameTaken = false;  // refused, and not kept: its name is claimed by another key
};

// A count of games a minute per sender that every board on one database shares, so that a rate
// means the same behind any number of boards.
class SharedRate {
public:
    virtual ~SharedRate() = default;
    // Counts one game from `key`; `taken` false when that is over `perMinute` (and it is not
    // counted). False when the database could not be asked in time: the board then counts alone.
    virtual bool take(const std::string& key, int perMinute, bool& taken) = 0;
    // Takes back one game counted for `key`: it turned out not to count.
    virtual void giveBack(const std::string& key) = 0;
};

// Safe to call from many threads at once. Reads may go to another server than writes (a
// standby); what a send answers comes from the write's own transaction.
class Store {
public:
    virtual ~Store() = default;
    // Keeps those of `games` not kept yet (a game is known by its id), all in one transaction;
    // true only once it is committed. Each game's entry then, with its rank, in `added`.
    virtual bool add(const std::vector<const KeptGame*>& games, std::vector<Added>& added, std::string& error) = 0;
    // The day's best first, at most `most`.
    virtual bool ranking(long long day, int most, std::vector<Entry>& entries, std::string& error) = 0;
    // The best game of each day from `fromDay` to `toDay` under the name compared as `nameKey`
    // (nameKey), oldest first, each with its rank and its day's count.
    virtual bool playerDays(const std::string& nameKey, long long fromDay, long long toDay,
                            std::vector<PlayerDay>& days, std::string& error) = 0;
    // The recording of the game `id`, as text; `found` false when there is none.
    virtual bool recording(const std::string& id, std::string& text, bool& found, std::string& error) = 0;
    // The rate shared with the other boards on this database; null when each board counts its own.
    virtual SharedRate* sharedRate() { return nullptr; }
};

// "sqlite:FILE" or "postgresql://..."; the tables are made when missing. Null, with the reason,
// when the database cannot be opened. PostgreSQL's lists and games are read through `readUrl`
// (empty: `url`), for example a standby, or several hosts with
// target_session_attrs=prefer-standby.
std::unique_ptr<Store> openStore(const std::string& url, const std::string& readUrl, std::string& error);
inline std::unique_ptr<Store> openStore(const std::string& url, std::string& error) { return openStore(url, "", error); }
std::unique_ptr<Store> openSqliteStore(const std::string& path, std::string& error);
std::unique_ptr<Store> openPostgresStore(const std::string& url, const std::string& readUrl, std::string& error);

