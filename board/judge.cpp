// Judging a recording: the reader, then the replay with the checks that make it one daily game
// from its first piece to its game over, nothing played before or after.
#include "board/judge.h"

#include <openssl/evp.h>

#include "game/daily.h"
#include "game/recording.h"
#include "game/replay.h"

namespace {

constexpr long long kDaySeconds = 86400;

std::string idOf(const std::string& canonical) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_Digest(canonical.data(), canonical.size(), digest, &length, EVP_sha256(), nullptr);
    static const char hex[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 8; ++i) {
        id += hex[digest[i] >> 4];
        id += hex[digest[i] & 15];
    }
    return id;
}

Judgement refuse(Judgement::Outcome outcome, std::string error) {
    Judgement judgement;
    judgement.outcome = outcome;
    judgement.error = std::move(error);
    return judgement;
}

// Why the start is not that of a day's game as the game deals it, or empty.
std::string startFault(const RecordingStart& start, long long nowSeconds) {
    if (!start.daily) return "not a daily game";
    if (start.seed != dailySeed(start.day)) return "the seed is not that of the day " + dayText(start.day);
    if (!dayIsOpen(start.day, nowSeconds)) {
        const bool early = start.day * kDaySeconds > nowSeconds;
        return "the day " + dayText(start.day) + (early ? " is not open yet" : " is closed");
    }
    if (start.piecesDrawn != 1 || start.x != 0 || start.y != 0 || start.angle != 0) {
        return "the game does not start at the day's first piece";
    }
    return {};
}

// Plays the events with the rules taken; why they are not exactly one game to its game over,
// or empty.
// `played` is set to the number of events up to the one that ended the game.
std::string replayFault(const Recording& recording, Judgement& judgement, std::size_t& played) {
    ReplayedGame game;
    std::string error;
    if (!game.start(recording.start, error)) return error;
    played = 0;
    for (const RecordedEvent& event : recording.events) {
        if (game.state().gameOver != 0 && !event.frame && event.control == Control::Resume) {
            return "more than one game: r after the game over";
        }
        game.play(event);
        if (played == 0 && game.state().gameOver != 0) {
            played = static_cast<std::size_t>(&event - recording.events.data()) + 1;
        }
    }
    if (game.state().gameOver == 0) return "the game is not over";
    judgement.score = game.state().score;
    judgement.lines = game.state().lines;
    judgement.level = game.state().level;
    return {};
}

}  // namespace

bool dayIsOpen(long long day, long long nowSeconds) {
    return nowSeconds >= day * kDaySeconds && nowSeconds < (day + 2) * kDaySeconds;
}

Judgement judgeRecording(std::string_view text, long long nowSeconds) {
    Recording recording;
    std::string error;
    if (!readRecording(text, recording, error)) return refuse(Judgement::NotARecording, "not a recording: " + error);
    std::string fault = startFault(recording.start, nowSeconds);
    if (fault.empty()) {
        Judgement judgement;
        std::size_t played = 0;
        fault = replayFault(recording, judgement, played);
        if (fault.empty()) {
            judgement.outcome = Judgement::Taken;
            judgement.day = recording.start.day;
            judgement.canonical = writeRecording(recording);
            // The id names the game to its game over: keys pressed after it change nothing, so
            // they make no second entry of the same game.
            Recording play = recording;
            play.events.resize(played);
            judgement.id = idOf(writeRecording(play));
            return judgement;
        }
    }
    return refuse(Judgement::NotOneDailyGame, fault);
}
