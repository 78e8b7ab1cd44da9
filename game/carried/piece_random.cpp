// The random source of the pieces where the C library is not glibc (the browser, Windows): glibc's
// generator, carried along, so that a game started in the same second brings the same pieces.
#include "game/glibc_random.h"
#include "game/piece_random.h"

namespace {

GlibcRandom& source() {
    static GlibcRandom random;
    return random;
}

}  // namespace

void seedPieceRandom(unsigned seed) { source().seed(seed); }

int nextPieceRandom() { return source().next(); }
