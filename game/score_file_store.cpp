// The desktop's best-score store: score.dat in the working directory, and the best game beside it.
#include "game/file_replace.h"
#include "game/score_file.h"

const BestScoreStore platformBestScoreStore = {
    [] { return readBestScore(kScoreFileName); },
    [](int best, std::string& error) { return writeBestScore(kScoreFileName, best, error); },
    kScoreFileName,
    [](const std::string& recording, std::string& error) {
        return replaceFileWhole(kBestGameFileName, recording, error);
    },
    kBestGameFileName,
};
