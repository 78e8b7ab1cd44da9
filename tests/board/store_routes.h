// The board's routes on a real store named by the test's parameter: "sqlite" (a file of the
// test's own) or "postgres" (the server TUMBRIX_TEST_POSTGRES names; skipped without one).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "board/committer.h"
#include "board/routes.h"

class StoreRoutes : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        std::string name = (std::filesystem::temp_directory_path() / "tumbrix-routes-XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        dir_ = name;
        std::string url = "sqlite:" + (dir_ / "board.sqlite").string();
        if (GetParam() == "postgres") {
            const char* given = std::getenv("TUMBRIX_TEST_POSTGRES");
            if (given == nullptr) GTEST_SKIP() << "no PostgreSQL given (TUMBRIX_TEST_POSTGRES)";
            url = given;
        }
        std::string error;
        store_ = openStore(url, error);
        ASSERT_TRUE(store_) << error;
        committer_ = std::make_unique<Committer>(*store_);
        routes_ = std::make_unique<BoardRoutes>(*store_, *committer_, rate_, dir_.string(), [this] { return now_; });
    }
    void TearDown() override {
        routes_.reset();
        committer_.reset();
        store_.reset();
        std::filesystem::remove_all(dir_);
    }
    // `recording` sent under `name`, with the Authorization header's value when there is one.
    BoardAnswer post(const std::string& recording, const std::string& name, const std::string* authorization = nullptr) {
        BoardRequest request{"POST", "/api/games", true, name, recording, "10.0.0.1"};
        request.hasAuthorization = authorization != nullptr;
        if (authorization) request.authorization = *authorization;
        return routes_->handle(request);
    }
    BoardAnswer get(const std::string& path) { return routes_->handle({"GET", path, false, "", "", "10.0.0.1"}); }

    long long now_ = 0;  // the board's clock
    std::filesystem::path dir_;
    RateLimit rate_{1000000};
    std::unique_ptr<Store> store_;
    std::unique_ptr<Committer> committer_;
    std::unique_ptr<BoardRoutes> routes_;
};
