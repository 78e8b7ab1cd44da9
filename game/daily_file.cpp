// The day's best on the desktop: read from and written to the day's file, the oldest days
// removed as new ones are kept.
#include "game/daily_file.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "game/daily.h"
#include "game/daily_game.h"
#include "game/file_replace.h"
#include "game/recording.h"

namespace {

constexpr char kSuffix[] = ".tumbrix";

long long storedDay = 0;
int storedDayBest = 0;
std::string storedPath;

bool saveDayGame(const std::string& recording, std::string& error) {
    std::error_code made;
    std::filesystem::create_directory(kDailyDirName, made);
    if (!replaceFileWhole(storedPath.c_str(), recording, error)) return false;
    keepLatestDailyFiles(kDailyDirName, kDailyFilesKept, storedDay);
    return true;
}

// The score lives in the kept game: there is nothing to write but that game.
const BestScoreStore dayStore = {
    [] { return storedDayBest; },
    [](int, std::string&) { return true; },
    "the day's file",
    saveDayGame,
    "the day's file",
};

// The day a file of the folder is for; false for any other file.
bool dayOfFile(std::string_view name, long long& day) {
    const std::size_t dateSize = 10;
    return name.size() == dateSize + sizeof kSuffix - 1 && name.substr(dateSize) == kSuffix &&
           readDayText(name.substr(0, dateSize), day);
}

}  // namespace

std::string dailyFilePath(long long day) { return std::string(kDailyDirName) + "/" + dayText(day) + kSuffix; }

void startDailyGameHere(long long day, GameState& state, Piece& piece) {
    storedDay = day;
    storedPath = dailyFilePath(day);
    storedDayBest = 0;
    std::error_code fault;
    if (std::filesystem::exists(storedPath, fault)) {
        Recording kept;
        std::string error;
        if (!readRecordingFile(storedPath.c_str(), kept, error) || !dayBestOf(kept, day, storedDayBest, error)) {
            std::fprintf(stderr, "tumbrix: %s: %s; the day's best starts again from 0\n", storedPath.c_str(),
                         error.c_str());
        }
    }
    startDailyGame(day, dayStore, state, piece);
}

void keepLatestDailyFiles(const std::string& dir, int kept, long long spared) {
    std::vector<long long> days;
    std::error_code fault;
    for (std::filesystem::directory_iterator entry(dir, fault), end; !fault && entry != end; entry.increment(fault)) {
        long long day = 0;
        if (dayOfFile(entry->path().filename().string(), day) && day != spared) days.push_back(day);
    }
    std::sort(days.begin(), days.end());
    // The spared day is one of those kept.
    const std::size_t others = static_cast<std::size_t>(std::max(kept - 1, 0));
    for (std::size_t i = 0; i + others < days.size(); ++i) {
        std::error_code ignored;
        std::filesystem::remove(dir + "/" + dayText(days[i]) + kSuffix, ignored);
    }
}
