#pragma once
// The one reader for the game's JSON data files (assets/...). Every loader
// reads through it so every file follows one policy:
//   - a missing field keeps its default, silently;
//   - a field of the wrong type, or a file that cannot be read, keeps the
//     default and logs a warning that names the file and the field;
//   - a number outside its documented range is clamped, with a warning
//     naming the file, the field, the value and the range.
// So a designer's typo never stops the game, and the log says where it is.
//
//   DataFile file = DataFile::load(world.assetPath("world/world.json"));
//   DataNode terrain = file.root().object("terrain");
//   s.hillScale = terrain.number("hillScale", s.hillScale, 1.f, 1000.f);
//   for (DataNode level : file.root().list("levels")) ...
#include <limits>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace ember {

class DataNode;

class DataFile {
  public:
    // Reads and parses `path`. A missing or broken file logs a warning
    // (where, never what: some files hold keys) and gives an empty root, so
    // every read returns its default.
    static DataFile load(const std::string& path);
    // Parses text already in memory; `name` stands for the file in messages.
    static DataFile parse(std::string_view text, const std::string& name);

    // True when the file was read and parsed.
    bool ok() const { return ok_; }
    const std::string& name() const;
    DataNode root() const;

  private:
    struct Doc;
    std::shared_ptr<const Doc> doc_;
    bool ok_ = false;
    friend class DataNode;
};

// A view on one value inside a data file. Cheap to copy; keeps the file
// alive. A node that is absent (missing key, wrong type) answers every read
// with its default.
class DataNode {
  public:
    static constexpr float anyValue = std::numeric_limits<float>::max();

    bool has(std::string_view key) const;
    // True when this node is an object (a node to read fields from).
    bool isObject() const;

    float number(std::string_view key, float def, float min = -anyValue,
                 float max = anyValue) const;
    int integer(std::string_view key, int def, int min = std::numeric_limits<int>::min(),
                int max = std::numeric_limits<int>::max()) const;
    unsigned seed(std::string_view key, unsigned def) const;
    bool flag(std::string_view key, bool def) const;
    std::string text(std::string_view key, const std::string& def) const;
    // One of `choices`; anything else keeps `def` with a warning.
    std::string choice(std::string_view key, const std::string& def,
                       std::span<const std::string_view> choices) const;

    // Fixed-size lists of numbers; every component is clamped to [min, max].
    Vec2 vec2(std::string_view key, Vec2 def, float min = -anyValue, float max = anyValue) const;
    Vec3 vec3(std::string_view key, Vec3 def, float min = -anyValue, float max = anyValue) const;
    // Colours may leave out alpha: three numbers keep the default's alpha.
    Vec4 vec4(std::string_view key, Vec4 def, float min = -anyValue, float max = anyValue) const;
    // A list of numbers of any length, sized from the data.
    std::vector<float> numbers(std::string_view key, const std::vector<float>& def,
                               float min = -anyValue, float max = anyValue) const;

    // A child object; absent (with a warning if present but not an object)
    // when it is not one.
    DataNode object(std::string_view key) const;
    // The entries of a list, sized from the data; entries that are not
    // objects are skipped with a warning.
    std::vector<DataNode> list(std::string_view key) const;
    // The keys of an object (sorted), for files keyed by preset name.
    std::vector<std::string> keys() const;

    // Where this node sits, e.g. "levels[3].hurdles[0]"; empty at the root.
    const std::string& where() const { return where_; }
    const std::string& fileName() const;
    // Messages naming the file and `key` under this node, for the checks a
    // loader makes beyond type and range (counts the rules fix, links).
    void warn(std::string_view key, std::string_view message) const;
    void error(std::string_view key, std::string_view message) const;

  private:
    friend class DataFile;
    const nlohmann::json* find(std::string_view key) const;
    std::string field(std::string_view key) const;
    template <int N>
    bool readFloats(std::string_view key, float* out, int minCount, float min, float max) const;

    std::shared_ptr<const DataFile::Doc> doc_;
    const nlohmann::json* value_ = nullptr;
    std::string where_;
};

}  // namespace ember
