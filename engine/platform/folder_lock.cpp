#include "engine/platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace ember {

FolderLock::~FolderLock() {
    release();
}

FolderLock::Outcome FolderLock::take(const std::string& folder, std::string& problem) {
    release();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path = (std::filesystem::path(folder) / kFileName).string();
    // No O_TRUNC and no write: a second game that finds the lock taken has
    // changed nothing, not even the lock file's time.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    // A read-only folder still locks through a lock file that is there.
    if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        problem = "cannot open '" + path + "': " + std::strerror(errno);
        return Outcome::unavailable;
    }
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
        const int error = errno;
        if (error == EINTR) continue;
        ::close(fd);
        if (error == EWOULDBLOCK) return Outcome::heldElsewhere;
        problem = "cannot lock '" + path + "': " + std::strerror(error);
        return Outcome::unavailable;
    }
    fd_ = fd;
    return Outcome::taken;
}

void FolderLock::release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the only descriptor drops the lock
    fd_ = -1;
}

}  // namespace ember
