// libFuzzer's entry: every byte string is handed to each reader of what the game takes from
// outside, the recording (read, then played without a window) and the best-score text. None may
// crash, hang, leak or read out of bounds, whatever it is given.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/recording.h"
#include "game/replay.h"
#include "game/score_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Recording recording;
    std::string error;
    if (readRecording(text, recording, error)) {
        std::string line;
        checkRecording(recording, line, error);
    }
    parseBestScore(text.c_str());
    return 0;
}
