// Writes a whole daily game's recording to standard output, for the board's server tests.
//
//   daily_game YYYY-MM-DD PIECES
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "tests/board/daily_games.h"

int main(int argc, char** argv) {
    long long day = 0;
    if (argc != 3 || !readDayText(argv[1], day)) {
        std::fprintf(stderr, "usage: daily_game YYYY-MM-DD PIECES\n");
        return 2;
    }
    std::cout << daily_games::text(day, std::atoi(argv[2]));
    return 0;
}
