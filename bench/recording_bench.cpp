// What recordings cost: the size of a ten-minute game written down and packed in a link, the time
// to check it without a window and to seek to its last moment, and what writing each frame down
// adds to a frame's rules, allocations included. No window: the rules and the recorder alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/alloc_count.h"
#include "game/link.h"
#include "game/moment.h"
#include "game/recorder.h"
#include "game/recording.h"
#include "game/replay.h"
#include "game/watching.h"
#include "tests/support/bot.h"
#include "tests/support/played_run.h"

namespace {

constexpr int kTenMinutesMs = 10 * 60 * 1000;

// Ten minutes of play at a person's pace: most of a second to look at each piece, moves a tenth
// of a second apart; a game that ends is followed by r and the next.
const Recording& tenMinutes() {
    static const Recording recording = [] {
        played::start(1767225600);
        while (played::clockMs < kTenMinutesMs) {
            if (game.gameOver != 0) played::control(Control::Resume, 1500);
            bot::playGame(1 << 30, 1, false, 800, 120);
        }
        return playedGame.recorder.runRecording();
    }();
    return recording;
}

int framesIn(const Recording& recording) {
    return static_cast<int>(std::count_if(recording.events.begin(), recording.events.end(),
                                          [](const RecordedEvent& e) { return e.frame; }));
}

void checkTenMinutes(benchmark::State& state) {
    const Recording& recording = tenMinutes();
    std::string line, error;
    for (auto _ : state) {
        checkRecording(recording, line, error);
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(checkTenMinutes)->Unit(benchmark::kMillisecond);

void writeTenMinutes(benchmark::State& state) {
    const Recording& recording = tenMinutes();
    for (auto _ : state) benchmark::DoNotOptimize(writeRecording(recording));
}
BENCHMARK(writeTenMinutes)->Unit(benchmark::kMicrosecond);

// A running game between two gravity steps: its frames change nothing, as most frames do.
void quietGame() {
    played::start(1767225600);
    played::clockMs = 10;
    game.lastFallTime = 0;
    game.fallInterval = 1 << 30;
}

void frameRules(benchmark::State& state) {
    quietGame();
    for (auto _ : state) runRules(game, piece);
}
BENCHMARK(frameRules);

void frameRulesWrittenDown(benchmark::State& state) {
    quietGame();
    const AllocCounts before = allocCounts();
    for (auto _ : state) playedGame.recorder.runRecordedFrame(runRules);
    const AllocCounts after = allocCounts();
    state.counters["malloc/frame"] = benchmark::Counter(
        static_cast<double>(after.cMalloc - before.cMalloc) / static_cast<double>(state.iterations()));
}
BENCHMARK(frameRulesWrittenDown);

// The longest move a watching makes: to the last picture, replayed from the start.
void seekTenMinutesToTheEnd(benchmark::State& state) {
    const Recording& recording = tenMinutes();
    Watching watching;
    std::string error;
    watching.begin(recording, 0, error);
    for (auto _ : state) watching.toEnd(0);
}
BENCHMARK(seekTenMinutesToTheEnd)->Unit(benchmark::kMillisecond);

template <typename Run>
double medianMs(const Run& run) {
    std::vector<double> ms;
    for (int i = 0; i < 21; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(ms.begin(), ms.begin() + 10, ms.end());
    return ms[10];
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const Recording& recording = tenMinutes();
    const std::string text = writeRecording(recording);
    std::string line, error;
    checkRecording(recording, line, error);
    std::printf("INFO  ten minutes of play: %zu events (%d frames that changed the game), %s\n",
                recording.events.size(), framesIn(recording), line.c_str());
    std::printf("INFO  ten minutes of play written down: %zu bytes; in a link: %zu characters\n", text.size(),
                replayFragment(text).size());
    const double ms = medianMs([&] { checkRecording(recording, line, error); });
    std::printf("%s  a ten-minute game checks in %.2f ms without a window (target: under 100 ms)\n",
                ms < 100 ? "PASS" : "FAIL", ms);
    // A watching's move must leave the rest of a 60 Hz frame for the picture.
    Watching watching;
    watching.begin(recording, 0, error);
    const double seekMs = medianMs([&] { watching.toEnd(0); });
    std::printf("%s  the longest seek of a ten-minute game takes %.3f ms (target: under 4 ms, a quarter "
                "of a frame)\n",
                seekMs < 4 ? "PASS" : "FAIL", seekMs);
    return 0;
}
