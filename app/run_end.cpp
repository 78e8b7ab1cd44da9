// The desktop game's last act before it goes: the best score kept and the run written down.
#include "app/run_end.h"

#include <cstdio>
#include <string>

#include "app/desktop/file_replace.h"
#include "app/window_game.h"
#include "game/recording.h"
#include "game/run_state.h"

namespace {

const char* recordPath = nullptr;

}  // namespace

void recordRunTo(const char* path) { recordPath = path; }

void keepTheRun() {
    keepBestScore(windowGame.state);
    if (recordPath == nullptr) return;
    std::string error;
    if (!replaceFileWhole(recordPath, writeRecording(windowGame.recorder.runRecording()), error)) {
        std::fprintf(stderr, "tumbrix: the run not recorded to %s: %s\n", recordPath, error.c_str());
    }
}
