// Judging a recording: the reader, then the replay with the checks that make it one daily game
// from its first piece to its game over, nothing played before or after.
#include "board/judge.h"

#include <openssl/evp.h>

#include <algorithm>

#include "game/daily.h"
#include "game/piece.h"
#include "game/recording.h"
#include "game/replay.h"
#include "game/state.h"

namespace {

// Controls that change nothing (keys while paused, a pause while paused, a move into a wall) a
// game may hold: far more than a player's, far fewer than a padded body's. Past them the game is
// refused, its replay cut short.
constexpr int kMostIdleControls = 5000;

// Everything the rules keep of a game but the clock's last reading, the landing test's result and
// the pivot's cell (each frame sets them before it reads them): two moments alike play on alike.
struct Moment {
    Playfield playfield;
    int counters[8];
    int pose[5];
    bool operator==(const Moment& other) const {
        return playfield == other.playfield && std::equal(counters, counters + 8, other.counters) &&
               std::equal(pose, pose + 5, other.pose);
    }
    bool operator!=(const Moment& other) const { return !(*this == other); }
};

Moment momentOf(const ReplayedGame& game) {
    const GameState& s = game.state();
    const Piece& p = game.piece();
    return {s.playfield,
            {s.fallInterval, s.lastFallTime, s.lines, s.level, s.score, s.highest, s.halted, s.gameOver},
            {p.angle, p.x, p.y, p.type, p.sequence().drawn}};
}

// The id of a play: its day, and the events that make it (those that changed nothing left out),
// the frames on a clock that starts with the game, so that the same play sent again with another
// best score shown, another clock's origin, keys that did nothing or pauses with nothing between
// them is the same game.
// A start longer after the last gravity step than any fall takes plays as one just past it:
// its first frame steps the piece either way.
std::string idOf(const Recording& play) {
    const RecordingStart& start = play.start;
    const long long sinceFall = std::min<long long>(static_cast<long long>(start.clockMs) - start.lastFallTime,
                                                    GameState{}.fallInterval + 1);
    std::string text = "day " + std::to_string(start.day) + "\nsince fall " + std::to_string(sinceFall) + "\n";
    // A frame's time decides when the piece falls; a key's own millisecond decides nothing (it
    // acts on the game as the last frame left it), only its place among the frames.
    for (const RecordedEvent& event : play.events) {
        text += event.frame ? std::to_string(static_cast<long long>(event.ms) - start.clockMs) + " f\n"
                            : std::to_string(static_cast<int>(event.control)) + "\n";
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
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
        const bool early = start.day * kSecondsPerDay > nowSeconds;
        return "the day " + dayText(start.day) + (early ? " is not open yet" : " is closed");
    }
    if (start.piecesDrawn != 1 || start.x != 0 || start.y != 0 || start.angle != 0) {
        return "the game does not start at the day's first piece";
    }
    // The game's clock only runs forward: no gravity step comes after the moment it is read.
    if (start.lastFallTime > start.clockMs) return "the clock line is one no game can have: its last fall is later";
    return {};
}

// Plays the events with the rules taken; why they are not exactly one game to its game over,
// or empty. `kept` gets the events that make the game, up to its game over: each that changed
// the game, and never one that changed nothing, nor a pause taken and left with nothing changed
// in between. Played alone they give the same game.
std::string replayFault(const Recording& recording, Judgement& judgement, std::vector<RecordedEvent>& kept) {
    ReplayedGame game;
    std::string error;
    if (!game.start(recording.start, error)) return error;
    Moment base = momentOf(game);  // the game after the last event kept
    Moment last = base;            // the game after the last event
    std::vector<RecordedEvent> pending;  // since a pause: kept only if the game changed meanwhile
    int idleControls = 0;
    bool over = false;
    for (const RecordedEvent& event : recording.events) {
        if (over && !event.frame && event.control == Control::Resume) return "more than one game: r after the game over";
        if (over) continue;  // the rest of the checks ask nothing of the game
        game.play(event);
        const Moment now = momentOf(game);
        const bool idle = now == last;
        last = now;
        if (idle && !event.frame && ++idleControls > kMostIdleControls) return "too many keys that change nothing";
        if (now == base) {
            pending.clear();
            continue;
        }
        if (idle) continue;
        pending.push_back(event);
        over = game.state().gameOver != 0;
        if (game.state().halted == 0 || over) {
            kept.insert(kept.end(), pending.begin(), pending.end());
            pending.clear();
            base = now;
        }
    }
    if (!over) return "the game is not over";
    judgement.score = game.state().score;
    judgement.lines = game.state().lines;
    judgement.level = game.state().level;
    return {};
}

// Whether `kept` alone plays to the very game the whole recording played to.
bool playsTheSame(const Recording& kept, const Judgement& judgement) {
    ReplayedGame game;
    std::string error;
    if (!game.start(kept.start, error)) return false;
    for (const RecordedEvent& event : kept.events) game.play(event);
    const GameState& s = game.state();
    return s.gameOver != 0 && s.score == judgement.score && s.lines == judgement.lines && s.level == judgement.level;
}

}  // namespace

bool dayIsOpen(long long day, long long nowSeconds) {
    return nowSeconds >= day * kSecondsPerDay && nowSeconds < (day + 2) * kSecondsPerDay;
}

Judgement judgeRecording(std::string_view text, long long nowSeconds) {
    Recording recording;
    std::string error;
    if (!readRecording(text, recording, error)) return refuse(Judgement::NotARecording, "not a recording: " + error);
    std::string fault = startFault(recording.start, nowSeconds);
    if (fault.empty()) {
        Judgement judgement;
        std::vector<RecordedEvent> kept;
        fault = replayFault(recording, judgement, kept);
        if (fault.empty()) {
            judgement.outcome = Judgement::Taken;
            judgement.day = recording.start.day;
            // The game is kept, and named, by the events that make it: what changes nothing,
            // before or after its game over, neither makes a second entry nor weighs on the board.
            recording.events = std::move(kept);
            if (!playsTheSame(recording, judgement)) return refuse(Judgement::NotOneDailyGame, "the game cannot be kept");
            judgement.canonical = writeRecording(recording);
            judgement.id = idOf(recording);
            return judgement;
        }
    }
    return refuse(Judgement::NotOneDailyGame, fault);
}
