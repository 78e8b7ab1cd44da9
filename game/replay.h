// Playing a recording back through the same rules: from its start, one event at a time.
#pragma once

#include <string>

#include "game/recording.h"

// Sets the one game to where the recording starts: the pieces drawn so far, the best score
// shown, the falling piece, the clock and whether it is a daily game; the field empty and the
// counters 0. From then on the
// game's clock is the replay's and its best score is kept nowhere. False, with the reason, when
// no game can start there.
bool startReplay(const RecordingStart& start, std::string& error);

// Runs one event: a control through the rules, or a frame through `frame` (the rules, drawn or
// not), with the game's clock at the event's time.
void playEvent(const RecordedEvent& event, void (*frame)());

// One frame's rules without a picture: the full rows go, then the piece takes its step.
void runRules();

// The line that sums the game up: "score S lines L level V highest H frames F", and for a daily
// game " daily YYYY-MM-DD" after it.
std::string checkLine(int frames);

// Plays the whole recording without a picture, as fast as the rules go: its check line, or
// false with the reason it cannot be played.
bool checkRecording(const Recording& recording, std::string& line, std::string& error);
