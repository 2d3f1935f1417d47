#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

// Ends the test program with a failure when the scope it guards does not end in time: a loop
// that never ends then fails the run instead of blocking it. Code under test keeps running on
// the test's own thread, so database connections stay where they were opened.
class TimeLimit {
public:
    TimeLimit(std::string what, std::chrono::milliseconds limit)
        : what_(std::move(what)), watchdog_([this, limit] { Watch(limit); }) {}
    ~TimeLimit() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        watchdog_.join();
    }
    TimeLimit(const TimeLimit&) = delete;
    TimeLimit& operator=(const TimeLimit&) = delete;

private:
    void Watch(std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (ended_.wait_for(lock, limit, [this] { return done_; })) return;
        std::fprintf(stderr, "FAILED: %s did not end within %lld ms\n", what_.c_str(),
                     static_cast<long long>(limit.count()));
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }

    std::string what_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread watchdog_;  // last: it starts once the members it uses exist
};
