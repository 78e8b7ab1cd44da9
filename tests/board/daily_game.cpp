// Writes a whole daily game's recording to standard output, for the board's server tests.
//
//   daily_game YYYY-MM-DD PIECES [THINK_MS]
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "tests/board/daily_games.h"

int main(int argc, char** argv) {
    long long day = 0;
    if (argc < 3 || argc > 4 || !readDayText(argv[1], day)) {
        std::fprintf(stderr, "usage: daily_game YYYY-MM-DD PIECES [THINK_MS]\n");
        return 2;
    }
    const int thinkMs = argc == 4 ? std::atoi(argv[3]) : 150;
    std::cout << writeRecording(daily_games::play(day, std::atoi(argv[2]), nullptr, thinkMs));
    return 0;
}
