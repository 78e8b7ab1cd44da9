// The native random source of the pieces: the C library's own srand and rand.
#include "game/piece_random.h"

#include <cstdlib>

void seedPieceRandom(unsigned seed) { std::srand(seed); }

int nextPieceRandom() { return std::rand(); }
