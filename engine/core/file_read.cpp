/*
 * Reads a regular file into a string, checking the type and size on the open descriptor before
 * copying it in blocks. On failure it returns false with a reason in `problem`, and `text` may
 * then hold the part read so far.
 */
#include "engine/core/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ember {

bool readRegularFile(const std::string& path, std::string& text, std::string& problem,
                     size_t maxBytes) {
    text.clear();
    // O_NONBLOCK keeps the open from waiting for a writer on a FIFO, before fstat can tell what
    // was opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        problem = std::strerror(errno);
        return false;
    }
    // Zeroed so that the S_ISDIR test below reads a defined value even when fstat itself fails.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        problem = S_ISDIR(info.st_mode) ? "a folder, not a regular file" : "not a regular file";
        return false;
    }
    if (size_t(info.st_size) > maxBytes) {
        ::close(fd);
        problem = "larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    char buffer[1 << 14];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            // Taken before close(), which may change errno.
            problem = std::strerror(errno);
            ::close(fd);
            return false;
        }
        text.append(buffer, size_t(n));
        // The file grew while being read.
        if (text.size() > maxBytes) {
            ::close(fd);
            problem = "larger than " + std::to_string(maxBytes) + " bytes";
            return false;
        }
    }
    ::close(fd);
    return true;
}

}  // namespace ember
