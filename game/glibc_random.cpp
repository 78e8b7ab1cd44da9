// glibc's TYPE_3 random generator, word for word in what it returns.
#include "game/glibc_random.h"

void GlibcRandom::seed_(unsigned seed) {
    // glibc keeps the seed as a signed 32-bit word; 0 would make every word 0.
    std::int32_t word = static_cast<std::int32_t>(seed == 0 ? 1u : seed);
    state_[0] = static_cast<std::uint32_t>(word);
    for (int i = 1; i < kDegree; ++i) {
        // 16807 * word % 2147483647 without overflow (Schrage's method), on signed words
        // whose division truncates toward zero, as glibc computes it.
        const std::int64_t hi = word / 127773;
        const std::int64_t lo = word % 127773;
        std::int64_t next = 16807 * lo - 2836 * hi;
        if (next < 0) next += 2147483647;
        word = static_cast<std::int32_t>(next);
        state_[i] = static_cast<std::uint32_t>(word);
    }
    front_ = kSeparation;
    rear_ = 0;
    for (int i = 0; i < 10 * kDegree; ++i) next();
}

int GlibcRandom::next() {
    state_[front_] += state_[rear_];
    const int result = static_cast<int>(state_[front_] >> 1);
    front_ = (front_ + 1) % kDegree;
    rear_ = (rear_ + 1) % kDegree;
    return result;
}
