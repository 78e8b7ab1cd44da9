// What the judge's tests play: a day, its noon on the board's clock, and that day's whole game of
// 40 pieces, played once.
#pragma once

#include "tests/board/daily_games.h"

namespace judge_games {

constexpr long long kDay = 20526;  // 2026-03-14
constexpr long long kNoon = kDay * 86400 + 12 * 3600;

inline const Recording& wholeGame() {
    static const Recording recording = daily_games::play(kDay, 40);
    return recording;
}

}  // namespace judge_games
