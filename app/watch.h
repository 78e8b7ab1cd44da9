// Watching a recorded game in the game's window, at its own pace.
#pragma once

#include <string>

#include "game/recording.h"

// Sets the game to the recording's start and shows its events as they come due, each frame the
// picture the player saw; p pauses the watching and r resumes it, . and , step to the next event
// and the one before, Right and Left go 5 s on or back, Home to the start and End to the last
// picture, + and - double and halve the pace; the title says where the watching stands. At the
// end the last picture stays. Called once the window is open, in place of playing. False, with the reason, when no
// game can start where the recording does.
bool watchRecording(const Recording& recording, std::string& error);
