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
};

// What adding one game came to: its entry, and whether it was new.
struct Added {
    Entry entry;
    bool isNew = false;
};

// Safe to call from many threads at once.
class Store {
public:
    virtual ~Store() = default;
    // Keeps those of `games` not kept yet (a game is known by its id), all in one transaction;
    // true only once it is committed. Each game's entry then, with its rank, in `added`.
    virtual bool add(const std::vector<const KeptGame*>& games, std::vector<Added>& added, std::string& error) = 0;
    // The day's best first, at most `most`.
    virtual bool ranking(long long day, int most, std::vector<Entry>& entries, std::string& error) = 0;
    // The recording of the game `id`, as text; `found` false when there is none.
    virtual bool recording(const std::string& id, std::string& text, bool& found, std::string& error) = 0;
};

// "sqlite:FILE" or "postgresql://..."; the tables are made when missing. Null, with the reason,
// when the database cannot be opened.
std::unique_ptr<Store> openStore(const std::string& url, std::string& error);
std::unique_ptr<Store> openSqliteStore(const std::string& path, std::string& error);
std::unique_ptr<Store> openPostgresStore(const std::string& url, std::string& error);

