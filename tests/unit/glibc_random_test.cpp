// The carried generator against the C library's own rand(), seed by seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "game/glibc_random.h"

namespace {

// Seeds around the edges of glibc's arithmetic (0, 1, the signed-word boundary, the top) and
// start seconds of the years the game is played in, each followed far enough to wrap the state
// many times.
TEST(GlibcRandom, GivesTheSameNumbersAsTheCLibrary) {
    std::vector<unsigned> seeds = {0u, 1u, 2u, 127773u, 2147483646u, 2147483647u,
                                   2147483648u, 4294967295u, 1767225600u};
    for (unsigned s = 1700000000u; s < 1900000000u; s += 2000003u) seeds.push_back(s);
    for (unsigned s = 3u; s < 4294967295u - 42949673u; s += 42949673u) seeds.push_back(s);
    for (unsigned seed : seeds) {
        std::srand(seed);
        GlibcRandom carried(seed);
        for (int i = 0; i < 1000; ++i) {
            const int expected = std::rand();
            ASSERT_EQ(carried.next(), expected) << "seed " << seed << ", draw " << i;
        }
    }
}

TEST(GlibcRandom, ReseedingStartsTheSequenceAgain) {
    GlibcRandom random(1767225600u);
    const int first = random.next();
    random.next();
    random.seed(1767225600u);
    EXPECT_EQ(random.next(), first);
}

}  // namespace
