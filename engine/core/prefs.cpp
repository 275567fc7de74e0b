#include "engine/core/prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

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

bool readWhole(const std::string& path, std::string& text, std::string& problem) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        problem = std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        problem = "not a regular file";
        return false;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            problem = std::strerror(errno);
            ::close(fd);
            return false;
        }
        text.append(buffer, size_t(n));
    }
    ::close(fd);
    return true;
}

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
    if (!folder_.empty()) path_ = (std::filesystem::path(folder_) / "prefs.json").string();
    load();
}

void Prefs::reload() {
    values_.clear();
    load();
}

void Prefs::load() {
    if (path_.empty()) return;
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec) && !ec) return;  // first launch
    std::string text, problem;
    if (!readWhole(path_, text, problem)) {
        setAside(problem);
        return;
    }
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
        setAside(e.what());
    }
}

// The broken file is kept for a look later; the store starts empty and the
// next write creates a fresh file.
void Prefs::setAside(const std::string& problem) {
    const std::string aside = path_ + ".corrupt";
    std::error_code ec;
    std::filesystem::rename(path_, aside, ec);
    if (ec) {
        logWarning("prefs: '", path_, "' cannot be read (", problem, ") nor moved aside (",
                   ec.message(), "); starting empty");
    } else {
        logWarning("prefs: '", path_, "' cannot be read (", problem, "); moved to '", aside,
                   "' and starting empty");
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
// crash at any point the store is the old one or the new one.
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
    const std::string temp = path_ + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        logError("prefs: cannot write '", temp, "': ", std::strerror(errno));
        return;
    }
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || std::rename(temp.c_str(), path_.c_str()) != 0) {
        logError("prefs: saving '", path_, "' failed: ", std::strerror(errno));
        ::unlink(temp.c_str());
        return;
    }
    if (!syncFolder(folder_)) logWarning("prefs: cannot sync folder '", folder_, "'");
}

}  // namespace ember
