#pragma once
// The preferences store: ints and strings by key, persisted in one flat JSON
// file (prefs.json) in the data folder. Every write replaces the file
// atomically and durably, so a crash at any moment leaves either the old or
// the new store, never a broken one. A last good copy (prefs.json.bak) is
// written before each replace and loaded when prefs.json does not parse.
#include <map>
#include <string>
#include <variant>

namespace ember {

class Prefs {
  public:
    // An empty folder keeps the store in memory only.
    explicit Prefs(std::string folder = {});

    int getInt(const std::string& key, int fallback = 0) const;
    std::string getString(const std::string& key, const std::string& fallback = {}) const;
    bool hasKey(const std::string& key) const;
    void setInt(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);

    const std::string& filePath() const { return path_; }
    const std::string& backupPath() const { return backupPath_; }
    // Re-reads the file (tests and tools; the game reads once at start).
    void reload();

  private:
    using Value = std::variant<int, std::string>;
    enum class Read { ok, missing, damaged };
    void load();
    Read readStore(const std::string& path, std::string& problem);
    void setAside(const std::string& problem);
    void save() const;
    bool replaceDurably(const std::string& path, const std::string& text,
                        std::string& problem) const;

    std::string folder_;
    std::string path_;
    std::string backupPath_;
    std::map<std::string, Value> values_;
};

}  // namespace ember
