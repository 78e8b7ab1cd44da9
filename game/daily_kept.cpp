// The day's best on every platform: read from and written to the day's kept game, the oldest
// days removed as new ones are kept.
#include "game/daily_kept.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "game/daily.h"
#include "game/daily_game.h"
#include "game/recording.h"
#include "game/shared_values.h"

namespace {

constexpr char kFolder[] = "daily/";
constexpr char kSuffix[] = ".tumbrix";
// How the desktop's messages name the day's kept game.
constexpr char kDayFilePlace[] = "the day's file";

KeptTexts* storedTexts = nullptr;
long long storedDay = 0;
int storedDayBest = 0;

bool saveDayGame(const std::string& recording, std::string& error) {
    if (!storedTexts->write(dayGameName(storedDay), recording, error)) return false;
    keepLatestDays(*storedTexts, kDaysKept, storedDay);
    return true;
}

// The score lives in the kept game: there is nothing to write but that game. Its names are
// the platform's, set when the day's game starts.
BestScoreStore dayStore = {
    [] { return storedDayBest; },
    [](int, std::string&) { return true; },
    kDayFilePlace,
    saveDayGame,
    kDayFilePlace,
};

// The day a kept text is the game of; false for any other text.
bool dayOfName(std::string_view name, long long& day) {
    const std::size_t folderSize = sizeof kFolder - 1, dateSize = 10, suffixSize = sizeof kSuffix - 1;
    return name.size() == folderSize + dateSize + suffixSize && name.substr(0, folderSize) == kFolder &&
           name.substr(folderSize + dateSize) == kSuffix && readDayText(name.substr(folderSize, dateSize), day);
}

// The best of the day's kept game; 0 when there is none, and 0 with the reason said when it is
// damaged or not that day's.
int keptDayBest(KeptTexts& texts, long long day) {
    const std::string name = dayGameName(day);
    std::string text, error;
    const Kept found = texts.read(name, text, error);
    if (found == Kept::none) return 0;
    int best = 0;
    Recording kept;
    if (found == Kept::text) {
        if (text.empty()) {
            error = "is empty";
        } else if (readRecording(text, kept, error) && dayBestOf(kept, day, best, error)) {
            return best;
        }
    }
    // Put together without printf, whose formatting the page would otherwise carry for this line.
    const std::string line = "tumbrix: " + name + ": " + error + "; the day's best starts again from 0\n";
    std::fputs(line.c_str(), stderr);
    return 0;
}

}  // namespace

std::string dayGameName(long long day) { return kFolder + dayText(day) + kSuffix; }

void startKeptDailyGame(long long day, KeptTexts& texts, GameState& state, Piece& piece) {
    storedTexts = &texts;
    storedDay = day;
    storedDayBest = keptDayBest(texts, day);
    dayStore.name = dayStore.gameName = texts.placeOf(kDayFilePlace);
    startDailyGame(day, dayStore, state, piece);
}

void keepLatestDays(KeptTexts& texts, int kept, long long spared) {
    std::vector<long long> days;
    for (const std::string& name : texts.list(kFolder)) {
        long long day = 0;
        if (dayOfName(name, day) && day != spared) days.push_back(day);
    }
    // The spared day is one of those kept. The oldest go one at a time: a month of days is few,
    // and a sort would bring its code into the page for them.
    const std::size_t others = static_cast<std::size_t>(std::max(kept - 1, 0));
    while (days.size() > others) {
        const auto oldest = std::min_element(days.begin(), days.end());
        texts.remove(dayGameName(*oldest));
        days.erase(oldest);
    }
}
