/*
 * Turns JSON text into typed values, with a default for whatever is missing or unusable. load()
 * and parse() build a DataFile around one shared Doc, and root() hands out the first DataNode,
 * from which object() and list() step down to children. Each node pairs a shared pointer to the
 * Doc with a raw pointer into its tree, so the tree outlives the DataFile for as long as a node
 * exists. Field reads go through find(), where null means "use the default", and complaints go
 * through warn(), which builds the field's full path from where_.
 */
#include "engine/core/data_file.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/file_read.h"
#include "engine/core/log.h"

namespace ember {

using nlohmann::json;

// Held through a pointer to const once loaded, so the addresses that nodes keep into root stay
// valid.
struct DataFile::Doc {
    std::string name;
    json root;
};

namespace {

// A string is what remains once the other kinds that JSON text can produce are ruled out, hence
// the unconditional last return.
const char* kindOf(const json& j) {
    if (j.is_number()) return "a number";
    if (j.is_boolean()) return "true or false";
    if (j.is_array()) return "a list";
    if (j.is_object()) return "an object";
    if (j.is_null()) return "null";
    return "text";
}

// Values in messages: numbers and flags as they are; text only by its kind,
// since a text field may hold a key.
std::string shown(const json& j) {
    if (j.is_number() || j.is_boolean()) return j.dump();
    return kindOf(j);
}

// Both ends of the range are allowed values. With a range of [1, 1000], 0.5 becomes 1 and 2000
// becomes 1000, each with a warning, while 1000 itself passes silently.
template <class T>
T clampWarn(const DataNode& node, std::string_view key, T v, T min, T max) {
    if (v >= min && v <= max) return v;
    const T to = v < min ? min : max;
    node.warn(key, concat("is ", v, ", outside [", min, ", ", max, "]; clamped to ", to));
    return to;
}

}  // namespace

DataFile DataFile::load(const std::string& path) {
    std::string text, problem;
    if (!readRegularFile(path, text, problem)) {
        DataFile f;
        // doc_ must be set even on failure, because name() and root() dereference it unchecked.
        // ok_ stays false, and the empty object makes later lookups come back as missing.
        f.doc_ = std::make_shared<Doc>(Doc{path, json::object()});
        logWarning(path, ": cannot be opened (", problem, "); using the built-in defaults");
        return f;
    }
    return parse(text, path);
}

DataFile DataFile::parse(std::string_view text, const std::string& name) {
    DataFile f;
    auto doc = std::make_shared<Doc>(Doc{name, json::object()});
    try {
        doc->root = json::parse(text);
        f.ok_ = true;
    } catch (const json::parse_error& e) {
        // The byte offset says where without quoting the contents.
        logWarning(name, ": not valid JSON (at byte ", e.byte, "); using the built-in defaults");
        doc->root = json::object();
    } catch (const json::exception&) {
        // A number past what a double holds (1e400) is not a parse error
        // to the parser, but it is one here: the game must still start.
        logWarning(name, ": holds a number too large to read; using the built-in defaults");
        doc->root = json::object();
    }
    f.doc_ = std::move(doc);
    return f;
}

const std::string& DataFile::name() const {
    return doc_->name;
}

// The node shares ownership of the Doc, so it may outlive this DataFile, even a temporary one as
// in DataFile::load(p).root().
DataNode DataFile::root() const {
    DataNode n;
    n.doc_ = doc_;
    n.value_ = &doc_->root;
    // Valid JSON such as [1, 2] parses but has no fields. Nulling value_ makes the root behave as
    // absent, and reads then return their defaults. The ok_ test limits this warning to files that
    // parsed, since a failed load has already logged its own.
    if (ok_ && !doc_->root.is_object()) {
        logWarning(doc_->name, ": the top level is not an object; using the built-in defaults");
        n.value_ = nullptr;
    }
    return n;
}

const std::string& DataNode::fileName() const {
    // Static because the function returns a reference, which must stay valid for a
    // default-constructed node that has no Doc.
    static const std::string none = "(no file)";
    return doc_ ? doc_->name : none;
}

// Joins the node's position and the key: under "levels[3]", the key "name" gives "levels[3].name".
// At the root the key stands alone, and an empty key names the node itself.
std::string DataNode::field(std::string_view key) const {
    if (where_.empty()) return std::string(key);
    if (key.empty()) return where_;
    return concat(where_, ".", key);
}

void DataNode::warn(std::string_view key, std::string_view message) const {
    logWarning(fileName(), ": '", field(key), "' ", message);
}

void DataNode::error(std::string_view key, std::string_view message) const {
    logError(fileName(), ": '", field(key), "' ", message);
}

bool DataNode::isObject() const {
    return value_ && value_->is_object();
}

// Returns null both for a missing key and for a node that is not an object, so callers need one
// test for either. A key whose value is JSON null is found, so has() is true for it and a typed
// read warns about the wrong type.
const json* DataNode::find(std::string_view key) const {
    if (!isObject()) return nullptr;
    auto it = value_->find(key);
    return it == value_->end() ? nullptr : &*it;
}

bool DataNode::has(std::string_view key) const {
    return find(key) != nullptr;
}

float DataNode::number(std::string_view key, float def, float min, float max) const {
    const json* j = find(key);
    if (!j) return def;
    if (!j->is_number()) {
        warn(key, concat("is ", shown(*j), ", not a number; kept ", def));
        return def;
    }
    // Read as double first so that a value too large for float can be noticed. With a range of [0,
    // 10], 1e39 does not fit a float, becomes anyValue and is then clamped to 10 with a warning;
    // -1e39 ends at 0 the same way.
    const double d = j->get<double>();
    // Beyond float's range counts as beyond the field's range.
    const float v = std::isfinite(float(d)) ? float(d) : (d < 0 ? -anyValue : anyValue);
    return clampWarn(*this, key, v, min, max);
}

int DataNode::integer(std::string_view key, int def, int min, int max) const {
    const json* j = find(key);
    if (!j) return def;
    // A number written with a fraction part is accepted if that part is zero: 3.0 reads as 3,
    // while 3.5 keeps the default.
    if (!j->is_number() ||
        (j->is_number_float() && std::trunc(j->get<double>()) != j->get<double>())) {
        warn(key, concat("is ", shown(*j), ", not a whole number; kept ", def));
        return def;
    }
    // The range is compared in double, which holds every 32-bit int exactly, because casting an
    // out-of-range value to int is undefined. With the default range, 1e12 is clamped to
    // 2147483647.
    const double d = j->get<double>();
    if (d >= double(min) && d <= double(max)) return int(d);
    const int to = d < double(min) ? min : max;
    warn(key, concat("is ", j->dump(), ", outside [", min, ", ", max, "]; clamped to ", to));
    return to;
}

unsigned DataNode::seed(std::string_view key, unsigned def) const {
    const json* j = find(key);
    if (!j) return def;
    // Unlike integer(), a value out of range is refused and not clamped. The parser stores only
    // non-negative whole literals as unsigned, so -1 and 3.0 both keep the default.
    if (!j->is_number_unsigned() || j->get<unsigned long long>() > 0xffffffffull) {
        warn(key,
             concat("is ", shown(*j), ", not a whole number from 0 to 4294967295; kept ", def));
        return def;
    }
    return unsigned(j->get<unsigned long long>());
}

bool DataNode::flag(std::string_view key, bool def) const {
    const json* j = find(key);
    if (!j) return def;
    if (!j->is_boolean()) {
        warn(key, concat("is ", shown(*j), ", not true or false; kept ", def ? "true" : "false"));
        return def;
    }
    return j->get<bool>();
}

std::string DataNode::text(std::string_view key, const std::string& def) const {
    const json* j = find(key);
    if (!j) return def;
    if (!j->is_string()) {
        // Text fields may hold keys: say what kind of value, not which.
        warn(key, concat("is ", kindOf(*j), ", not text; kept the default"));
        return def;
    }
    return j->get<std::string>();
}

std::string DataNode::choice(std::string_view key, const std::string& def,
                             std::span<const std::string_view> choices) const {
    // text() already handles a missing or non-text value by returning def, which then goes through
    // the same list check. So def should itself be one of the choices, or a missing key would log
    // a warning too.
    const std::string v = text(key, def);
    for (std::string_view c : choices)
        if (v == c) return v;
    std::string all;
    for (std::string_view c : choices) all += concat(all.empty() ? "" : ", ", "\"", c, "\"");
    warn(key, concat("is \"", v, "\", not one of ", all, "; kept \"", def, "\""));
    return def;
}

// Accepts between minCount and N numbers and returns true only when it has filled `out`. The whole
// list is checked before the first write, so on false `out` is untouched. With a shorter list the
// remaining elements of `out` keep what the caller put there.
template <int N>
bool DataNode::readFloats(std::string_view key, float* out, int minCount, float min,
                          float max) const {
    const json* j = find(key);
    if (!j) return false;
    bool numbers = j->is_array() && int(j->size()) >= minCount && int(j->size()) <= N;
    if (numbers)
        for (const json& v : *j) numbers = numbers && v.is_number();
    if (!numbers) {
        warn(key, minCount == N ? concat("is not a list of ", N, " numbers; kept the default")
                                : concat("is not a list of ", minCount, " or ", N,
                                         " numbers; kept the default"));
        return false;
    }
    for (size_t i = 0; i < j->size(); ++i) {
        // Each component is clamped on its own, and the index in the key makes the warning name
        // the exact one, such as "offset[1]".
        const float v = (*j)[i].get<float>();
        out[i] =
            clampWarn(*this, concat(key, "[", i, "]"), std::isfinite(v) ? v : anyValue, min, max);
    }
    return true;
}

Vec2 DataNode::vec2(std::string_view key, Vec2 def, float min, float max) const {
    Vec2 v = def;
    float f[2] = {def.x, def.y};
    if (readFloats<2>(key, f, 2, min, max)) v = {f[0], f[1]};
    return v;
}

Vec3 DataNode::vec3(std::string_view key, Vec3 def, float min, float max) const {
    Vec3 v = def;
    float f[3] = {def.x, def.y, def.z};
    if (readFloats<3>(key, f, 3, min, max)) v = {f[0], f[1], f[2]};
    return v;
}

Vec4 DataNode::vec4(std::string_view key, Vec4 def, float min, float max) const {
    Vec4 v = def;
    // Prefilled from def because three numbers are enough here: [1, 0, 0] with a default w of 0.5
    // gives (1, 0, 0, 0.5).
    float f[4] = {def.x, def.y, def.z, def.w};
    if (readFloats<4>(key, f, 3, min, max)) v = {f[0], f[1], f[2], f[3]};
    return v;
}

std::vector<float> DataNode::numbers(std::string_view key, const std::vector<float>& def, float min,
                                     float max) const {
    const json* j = find(key);
    if (!j) return def;
    // An empty list passes this check and returns an empty vector, not def, so callers must be
    // ready for zero elements.
    bool ok = j->is_array();
    if (ok)
        for (const json& v : *j) ok = ok && v.is_number();
    if (!ok) {
        warn(key, "is not a list of numbers; kept the default");
        return def;
    }
    std::vector<float> out;
    out.reserve(j->size());
    for (size_t i = 0; i < j->size(); ++i) {
        const float v = (*j)[i].get<float>();
        out.push_back(
            clampWarn(*this, concat(key, "[", i, "]"), std::isfinite(v) ? v : anyValue, min, max));
    }
    return out;
}

DataNode DataNode::object(std::string_view key) const {
    DataNode n;
    n.doc_ = doc_;
    // The position is recorded even when the child turns out absent, so messages a loader logs
    // through that node still name the full path.
    n.where_ = field(key);
    const json* j = find(key);
    // A missing key takes the else branch and leaves value_ null without a warning; only a present
    // value of the wrong kind is reported.
    if (j && !j->is_object())
        warn(key, concat("is ", shown(*j), ", not an object; using the defaults"));
    else
        n.value_ = j;
    return n;
}

std::vector<DataNode> DataNode::list(std::string_view key) const {
    std::vector<DataNode> out;
    const json* j = find(key);
    if (!j) return out;
    if (!j->is_array()) {
        warn(key, concat("is ", shown(*j), ", not a list; using none"));
        return out;
    }
    out.reserve(j->size());
    for (size_t i = 0; i < j->size(); ++i) {
        // The index is the one in the file, not in the result. For [{}, 5, {}] the result has two
        // nodes, placed at [0] and [2], so later messages still point to the right entry.
        const std::string at = concat(key, "[", i, "]");
        if (!(*j)[i].is_object()) {
            // Takes the bare `at`, since warn() adds this node's own position in front.
            warn(at, concat("is ", shown((*j)[i]), ", not an object; skipped"));
            continue;
        }
        DataNode n;
        n.doc_ = doc_;
        n.value_ = &(*j)[i];
        n.where_ = field(at);
        out.push_back(std::move(n));
    }
    return out;
}

std::vector<std::string> DataNode::keys() const {
    std::vector<std::string> out;
    // The check must come first, because the key() of an iterator is valid only for objects.
    if (!isObject()) return out;
    for (auto it = value_->begin(); it != value_->end(); ++it) out.push_back(it.key());
    return out;
}

}  // namespace ember
