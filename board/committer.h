// Games from many requests committed together: each request waits for the commit that holds its
// game, and one commit serves every game that came while the one before it was written.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "board/store.h"

class Committer {
public:
    explicit Committer(Store& store);
    ~Committer();  // commits what is waiting, then stops
    Committer(const Committer&) = delete;
    Committer& operator=(const Committer&) = delete;

    // Returns once `game` is committed (or was kept already), with its entry; false with the
    // reason when the database failed.
    bool add(const KeptGame& game, Added& added, std::string& error);

private:
    struct Waiting {
        const KeptGame* game;
        Added* added;
        std::string* error;
        bool done = false;
        bool good = false;
    };
    void run();

    Store& store_;
    std::mutex lock_;
    std::condition_variable queued_;
    std::condition_variable committed_;
    std::deque<Waiting*> waiting_;
    bool stopping_ = false;
    std::thread writer_;
};
