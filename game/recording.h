// A game written down: where it starts, then every control taken and every frame that changed
// it, each at its game-clock millisecond; and the text file that holds it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/controls.h"

// The newest version this build reads. A free game is written as version 1 and a daily game,
// whose header names its day, as version 2, so that files of free games stay as they always were.
constexpr int kRecordingVersion = 2;
constexpr int kFreeGameVersion = 1;

// What a recording plays back from: a game's first moment. The field is empty and the counters
// are 0 then; the rest is here.
struct RecordingStart {
    unsigned seed = 0;        // the start second that seeded the pieces
    int piecesDrawn = 1;      // pieces drawn from that seed so far, the falling one included
    int best = 0;             // the best score shown at the start
    int x = 0;                // the falling piece's pose
    int y = 0;
    int angle = 0;
    int clockMs = 0;          // the game clock at the start
    int lastFallTime = 0;     // and at the last gravity step before it
    bool daily = false;       // a daily game: its seed is the day's, and r deals that day again
    long long day = 0;        // the day, counted from 1970-01-01 (game/daily.h)
};

// One thing that happened: a control taken, or a frame that changed the game. Frames that
// changed nothing are left out: they did nothing to replay.
struct RecordedEvent {
    int ms = 0;  // the game clock when it happened
    bool frame = false;
    Control control = Control::MoveLeft;  // when not a frame

    bool operator==(const RecordedEvent& other) const {
        return ms == other.ms && frame == other.frame && (frame || control == other.control);
    }
};

struct Recording {
    RecordingStart start;
    std::vector<RecordedEvent> events;
};

// The limits a reader holds a file to, so that no file can make it run long or take much memory:
// far beyond a day's play.
constexpr std::size_t kMostRecordingBytes = 64u << 20;
constexpr std::size_t kMostEvents = 4000000;  // some two weeks of play
constexpr int kMostPiecesDrawn = 1000000;

// The file's text: a header of named lines, one line per event, and an end line that counts the
// events, so that a cut file shows as one.
std::string writeRecording(const Recording& recording);

// Reads a recording's text. On a fault returns false and says in `error` what is wrong and on
// which line; `recording` is then left as it was.
bool readRecording(std::string_view text, Recording& recording, std::string& error);

// The recording file at `path`, read whole through the platform's kept texts (game/kept_texts.h);
// false with the reason when it cannot be read or is not a recording.
bool readRecordingFile(const char* path, Recording& recording, std::string& error);
