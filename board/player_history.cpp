// A player's history: the runs of days counted, and the page that shows them.
#include "board/player_history.h"

#include <algorithm>

#include "board/text.h"
#include "game/daily.h"

// Counts runs over day numbers, which must be oldest first. For days 10, 11, 13, 14, 15 the runs
// are 1, 2, 1, 2, 3, so the longest is 3. With today 16 the last day is yesterday, so the streak
// is 3; with today 17 it is 0. A day equal to the one before restarts the run.
PlayerHistory historyOf(const std::vector<PlayerDay>& days, long long today) {
    PlayerHistory history;
    if (days.empty()) return history;
    history.name = days.back().entry.name;
    int run = 0;
    for (std::size_t i = 0; i < days.size(); ++i) {
        run = i > 0 && days[i].entry.day == days[i - 1].entry.day + 1 ? run + 1 : 1;
        history.longest = std::max(history.longest, run);
    }
    history.streak = days.back().entry.day >= today - 1 ? run : 0;
    return history;
}

// Both the name and each game's id pass through htmlText before going into the markup.
std::string playerPage(const PlayerHistory& history, const std::vector<PlayerDay>& days) {
    const std::string name = htmlText(history.name);
    std::string page =
        "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>" +
        name + " on the Tumbrix board</title></head><body>\n<h1>" + name + "</h1>\n<p>" +
        std::to_string(days.size()) + " days played, a streak of " + std::to_string(history.streak) +
        ", the longest " + std::to_string(history.longest) + ". <a href=\"/board\">Today's board</a></p>\n"
        "<table><tr><th>Day</th><th>Score</th><th>Rank</th></tr>\n";
    // Iterated in reverse so that the newest day is listed first.
    for (auto d = days.rbegin(); d != days.rend(); ++d) {
        const std::string day = dayText(d->entry.day);
        page += "<tr><td><a href=\"/board/" + day + "\">" + day + "</a></td><td><a href=\"/tumbrix.html#game=" +
                htmlText(d->entry.id) + "\">" + std::to_string(d->entry.score) + "</a></td><td>" +
                std::to_string(d->entry.rank) + " of " + std::to_string(d->of) + "</td></tr>\n";
    }
    return page + "</table>\n</body></html>\n";
}
