#include "engine/core/prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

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
    std::ifstream in(path_, std::ios::binary);
    if (!in) return;  // first launch
    std::stringstream text;
    text << in.rdbuf();
    try {
        const auto doc = nlohmann::json::parse(text.str());
        if (!doc.is_object()) throw std::runtime_error("not a JSON object");
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            if (it->is_number_integer()) {
                values_[it.key()] = int(it->get<long long>());
            } else if (it->is_string()) {
                values_[it.key()] = it->get<std::string>();
            } else {
                logWarning("prefs: key '", it.key(), "' holds neither an int nor a string; ignored");
            }
        }
    } catch (const std::exception& e) {
        values_.clear();
        const std::string aside = path_ + ".corrupt";
        std::error_code ec;
        std::filesystem::rename(path_, aside, ec);
        logWarning("prefs: '", path_, "' cannot be read (", e.what(), "); moved to '", aside,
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

bool Prefs::hasKey(const std::string& key) const { return values_.count(key) > 0; }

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
    const std::string text = doc.dump(2) + "\n";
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
