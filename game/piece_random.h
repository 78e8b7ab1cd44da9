// Where new piece types come from: the platform's random source, chosen when the game is linked.
#pragma once

// Seeds the source once, with the start second; the same second gives the same pieces.
void seedPieceRandom(unsigned seed);

// The next number of the source, from 0 to 2147483647.
int nextPieceRandom();
