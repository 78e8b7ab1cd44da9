// The GNU C library's rand() and srand() as a plain object, for platforms whose C library has
// another generator: the same seed gives the same numbers as on a GNU/Linux desktop.
#pragma once

#include <cstdint>

// The additive feedback generator behind glibc's random_r with its default 128-byte state:
// 31 words seeded by a Lehmer generator, then warmed up by 310 discarded draws.
class GlibcRandom {
public:
    explicit GlibcRandom(unsigned seed = 1) { seed_(seed); }
    void seed(unsigned seed) { seed_(seed); }
    // The next number, from 0 to 2147483647, as rand() returns it.
    int next();

private:
    static constexpr int kDegree = 31;
    static constexpr int kSeparation = 3;
    void seed_(unsigned seed);

    std::uint32_t state_[kDegree] = {};
    int front_ = kSeparation;
    int rear_ = 0;
};
