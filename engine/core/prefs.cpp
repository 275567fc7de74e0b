#include "engine/core/prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/file_read.h"
#include "engine/core/log.h"

namespace ember {
namespace {

bool writeAll(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= size_t(n);
    }
    return true;
}

// Far above any real store; a bigger file is not one of ours.
constexpr size_t kMaxStoreBytes = size_t(4) << 20;

bool fitsInt(const nlohmann::json& value) {
    if (value.is_number_unsigned()) return value.get<unsigned long long>() <= INT_MAX;
    const long long v = value.get<long long>();
    return v >= INT_MIN && v <= INT_MAX;
}

bool syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

Prefs::Prefs(std::string folder) : folder_(std::move(folder)) {
    if (!folder_.empty()) {
        path_ = (std::filesystem::path(folder_) / "prefs.json").string();
        backupPath_ = path_ + ".bak";
    }
    load();
}

void Prefs::reload() {
    values_.clear();
    load();
}

void Prefs::load() {
    if (path_.empty()) return;
    std::string problem;
    switch (readStore(path_, problem)) {
        case Read::ok:
            return;
        case Read::missing:
            // First launch, unless a damaged store was set aside and the
            // copy put back could not be written then.
            if (readStore(backupPath_, problem) != Read::ok) return;
            logWarning("prefs: '", path_, "' is missing; loaded the last good copy '", backupPath_,
                       "'");
            save();
            return;
        case Read::damaged:
            break;
    }
    setAside(problem);
    std::string backupProblem;
    if (readStore(backupPath_, backupProblem) == Read::ok) {
        logWarning("prefs: loaded the last good copy '", backupPath_, "'");
        // The store is whole again on disk, not only in memory.
        save();
        return;
    }
    logWarning("prefs: no usable last good copy '", backupPath_, "' (",
               backupProblem.empty() ? std::string("missing") : backupProblem, "); starting empty");
}

Prefs::Read Prefs::readStore(const std::string& path, std::string& problem) {
    values_.clear();
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 && errno == ENOENT) return Read::missing;
    std::string text;
    if (!readRegularFile(path, text, problem, kMaxStoreBytes)) return Read::damaged;
    try {
        const auto doc = nlohmann::json::parse(text);
        if (!doc.is_object()) throw std::runtime_error("not a JSON object");
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            if (it->is_number_integer() && fitsInt(*it)) {
                values_[it.key()] = int(it->get<long long>());
            } else if (it->is_string()) {
                values_[it.key()] = it->get<std::string>();
            } else {
                logWarning("prefs: key '", it.key(),
                           "' holds neither an int nor a string; ignored");
            }
        }
    } catch (const std::exception& e) {
        values_.clear();
        problem = e.what();
        return Read::damaged;
    }
    return Read::ok;
}

// The broken file is kept for a look later; the next write creates a fresh
// one.
void Prefs::setAside(const std::string& problem) {
    const std::string aside = path_ + ".corrupt";
    std::error_code ec;
    std::filesystem::remove_all(aside, ec);
    std::filesystem::rename(path_, aside, ec);
    if (ec) {
        logWarning("prefs: '", path_, "' cannot be read (", problem, ") nor moved aside (",
                   ec.message(), ")");
    } else {
        logWarning("prefs: '", path_, "' cannot be read (", problem, "); moved to '", aside, "'");
    }
}

int Prefs::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (const int* v = std::get_if<int>(&it->second)) return *v;
    return fallback;
}

std::string Prefs::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    return fallback;
}

bool Prefs::hasKey(const std::string& key) const {
    return values_.count(key) > 0;
}

void Prefs::setInt(const std::string& key, int value) {
    values_[key] = value;
    save();
}

void Prefs::setString(const std::string& key, const std::string& value) {
    values_[key] = value;
    save();
}

// Temp file, fsync, rename over the old file, fsync the folder: after a
// crash at any point the file is the old one or the new one. The last good
// copy is written the same way first, so a store damaged later (a bad disk
// block, an editor) still has a whole copy beside it.
void Prefs::save() const {
    if (path_.empty()) return;
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [key, value] : values_) {
        if (const int* v = std::get_if<int>(&value)) {
            doc[key] = *v;
        } else {
            doc[key] = std::get<std::string>(value);
        }
    }
    // Text that is not UTF-8 is stored with replacement characters rather
    // than failing the write.
    const std::string text =
        doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::string problem;
    if (!replaceDurably(backupPath_, text, problem) || !replaceDurably(path_, text, problem)) {
        // Every failure is said: progress that is not saved must not look saved.
        logError("prefs: progress not saved to '", path_, "': ", problem);
    }
}

bool Prefs::replaceDurably(const std::string& path, const std::string& text,
                           std::string& problem) const {
    const std::string temp = path + ".tmp";
    // Whatever lies in the temp file's place (a FIFO, a link) goes first.
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        problem = "cannot create '" + temp + "': " + std::strerror(errno);
        return false;
    }
    bool ok = writeAll(fd, text);
    if (ok && ::fsync(fd) != 0) ok = false;
    const int error = errno;
    ::close(fd);
    if (!ok) {
        problem = "cannot write '" + temp + "': " + std::strerror(error);
        ::unlink(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        problem = "cannot replace '" + path + "': " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    if (!syncFolder(folder_)) logWarning("prefs: cannot sync folder '", folder_, "'");
    return true;
}

}  // namespace ember
