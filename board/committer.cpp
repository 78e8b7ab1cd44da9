// The board's one writer: takes every game waiting, commits them in one transaction, and wakes
// their requests; a 201 is sent only after that.
#include "board/committer.h"

#include "board/ledger.h"

namespace {
// Caps the games in one transaction. Any games past this stay queued and form the next batch on
// the loop's next pass.
constexpr std::size_t kMostPerCommit = 256;
}

// writer_ is declared last, so every other member is built before the thread starts run.
Committer::Committer(Store& store) : store_(store), writer_([this] { run(); }) {}

Committer::~Committer() {
    {
        // stopping_ is set under the lock so that run's wait sees it. run still commits whatever
        // is queued before it returns, and join waits for that.
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    queued_.notify_all();
    writer_.join();
}

bool Committer::add(const KeptGame& game, Added& added, std::string& error) {
    // Packed here, on the request's own thread, so that the one writer only writes.
    KeptGame packed;
    const KeptGame* kept = &game;
    if (game.packed.empty()) {
        packed.entry = game.entry;
        packed.nameKey = game.nameKey;
        packed.keyHash = game.keyHash;
        packed.packed = packRecording(game.recording);
        kept = &packed;
    }
    // `waiting` lives on this thread's stack. It stays valid because add does not return until the
    // writer has set done.
    Waiting waiting{kept, &added, &error};
    std::unique_lock<std::mutex> hold(lock_);
    waiting_.push_back(&waiting);
    queued_.notify_one();
    // notify_all wakes every waiter, and each one goes back to sleep until its own entry is marked
    // done.
    committed_.wait(hold, [&] { return waiting.done; });
    return waiting.good;
}

void Committer::run() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        queued_.wait(hold, [&] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty()) return;
        std::vector<Waiting*> batch;
        while (!waiting_.empty() && batch.size() < kMostPerCommit) {
            batch.push_back(waiting_.front());
            waiting_.pop_front();
        }
        // The lock is released during the commit, so requests that arrive meanwhile queue up for
        // the next batch.
        hold.unlock();
        std::vector<const KeptGame*> games;
        for (const Waiting* w : batch) games.push_back(w->game);
        std::vector<Added> added;
        std::string error;
        // One transaction covers the whole batch. A failure gives every game in it the same error,
        // and on success added[i] belongs to games[i].
        const bool good = store_.add(games, added, error);
        hold.lock();
        for (std::size_t i = 0; i < batch.size(); ++i) {
            batch[i]->good = good;
            if (good) *batch[i]->added = added[i];
            if (!good) *batch[i]->error = error;
            batch[i]->done = true;
        }
        committed_.notify_all();
    }
}
