// RunnerLock: only one runner works on a queue file at a time. The lock is a file beside the
// queue, locked with flock: the system releases it when the process dies, so a crash leaves no
// stale lock behind.
#pragma once

#include <string>

namespace nuv {

class TRunnerLock {
public:
    // Takes the lock or raises Exception saying that another runner holds it.
    explicit TRunnerLock(const std::string& queueFile);
    ~TRunnerLock();
    TRunnerLock(const TRunnerLock&) = delete;
    TRunnerLock& operator=(const TRunnerLock&) = delete;

private:
    int fd_ = -1;
};

} // namespace nuv
