// A sent recording judged: read, played through the game's own rules, and taken only when it is
// one whole daily game of an open day. The score is always the replay's.
#pragma once

#include <string>
#include <string_view>

struct Judgement {
    enum Outcome { Taken, NotARecording, NotOneDailyGame } outcome = NotARecording;
    std::string error;      // one line saying why, when not taken
    std::string canonical;  // the recording as the game writes it: what is kept and identified
    std::string id;         // names the game: the same recording always gets the same id
    long long day = 0;
    int score = 0;
    int lines = 0;
    int level = 0;
};

// A day's game is taken from its first second until the end of the next day (UTC), so that
// every time zone can finish it; `nowSeconds` is the board's clock.
bool dayIsOpen(long long day, long long nowSeconds);

// Reads and replays `text`, on a game of its own: judges run on any number of threads at once,
// each replay a fraction of a millisecond.
Judgement judgeRecording(std::string_view text, long long nowSeconds);
