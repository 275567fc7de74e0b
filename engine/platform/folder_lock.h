#pragma once
// One game per data folder: two games writing one store each rewrite it from
// what they read at start, and the later write loses the other's progress.
// The lock is an flock on a file in the folder; the system drops it when the
// process ends, however it ends.
#include <string>

namespace ember {

class FolderLock {
  public:
    enum class Outcome { taken, heldElsewhere, unavailable };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Creates the folder and the lock file when missing. heldElsewhere
    // leaves every file as it was; unavailable (a read-only folder, say)
    // sets `problem`.
    Outcome take(const std::string& folder, std::string& problem);
    void release();
    bool held() const { return fd_ >= 0; }

    static constexpr const char* kFileName = "instance.lock";

  private:
    int fd_ = -1;
};

}  // namespace ember
