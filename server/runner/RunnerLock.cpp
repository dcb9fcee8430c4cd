/*
 * Takes an exclusive flock on a private file named after the queue file plus ".runner" and keeps
 * its descriptor open, so the lock is held until the object is destroyed.
 */
#include "runner/RunnerLock.h"

#include "PrivateFiles.h"

#include <nuv/Exception.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace nuv {

TRunnerLock::TRunnerLock(const std::string& queueFile) {
    const std::string name = queueFile + ".runner";
    MakePrivateFolders(std::filesystem::path(name).parent_path().string());
    fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0)
        throw Exception("Cannot open the runner lock " + name + ": " + std::strerror(errno));
    // LOCK_NB makes a held lock fail at once instead of waiting; the descriptor is closed first,
    // so the failed object holds nothing.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd_);
        fd_ = -1;
        throw Exception("Another runner (a running reportcounterd) works on the queue " +
                        queueFile + "; it runs the due jobs itself");
    }
}

TRunnerLock::~TRunnerLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace nuv
