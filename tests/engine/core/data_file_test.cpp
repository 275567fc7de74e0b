// The data file reader: defaults for what is missing, warnings naming the
// file and the field for what is wrong, clamping to documented ranges.
#include "engine/core/data_file.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/log.h"

namespace ember::testing {
namespace {

// Checks the reader against one JSON text that sample() parses afresh for each use, so no test
// sees another's state. A test takes a node from root(), reads it through typed getters that carry
// a default and sometimes a range, and compares both the value and the lines a LogCapture gathered
// meanwhile. The capture has to be alive before the read, since it records only while it lives.
// The last tests leave the sample for cut-off text, a missing path, a list at the top level and a
// real file in the temporary folder.
DataFile sample() {
    return DataFile::parse(R"({
        "terrain": {"hillScale": 900, "rows": 65, "seed": 7, "lake": [1, 2], "name": "hills",
                    "flat": true, "sky": [0.1, 0.2, 0.3], "bad": "x", "half": 2.5},
        "levels": [{"time": 3}, 5, {"time": -2}],
        "heights": [1, 2, 3, 4, 5]
    })",
                           "world.json");
}

TEST(DataFile, MissingFieldsKeepTheirDefaultsSilently) {
    LogCapture log;
    DataNode t = sample().root().object("terrain");
    EXPECT_EQ(t.number("nothing", 4.5f), 4.5f);
    EXPECT_EQ(t.integer("nothing", 3), 3);
    EXPECT_EQ(t.text("nothing", "a"), "a");
    EXPECT_EQ(t.vec3("nothing", Vec3(1.f)), Vec3(1.f));
    EXPECT_TRUE(t.list("nothing").empty());
    // A missing object still gives a node that can be read, so a chain such as
    // object("nothing").number("x", 2) falls through to its default without a check in between.
    EXPECT_FALSE(t.object("nothing").isObject());
    EXPECT_EQ(t.object("nothing").number("x", 2.f), 2.f);
    EXPECT_TRUE(log.lines().empty());
}

TEST(DataFile, GoodValuesAreRead) {
    DataNode t = sample().root().object("terrain");
    // 65 lies inside [2, 1025], so it comes back unchanged.
    EXPECT_EQ(t.integer("rows", 0, 2, 1025), 65);
    EXPECT_EQ(t.seed("seed", 0), 7u);
    EXPECT_EQ(t.vec2("lake", Vec2(0.f)), Vec2(1.f, 2.f));
    EXPECT_EQ(t.text("name", ""), "hills");
    EXPECT_TRUE(t.flag("flat", false));
    // A colour without alpha keeps the default's alpha.
    EXPECT_EQ(t.vec4("sky", Vec4(0.f, 0.f, 0.f, 0.5f)), Vec4(0.1f, 0.2f, 0.3f, 0.5f));
    EXPECT_EQ(sample().root().numbers("heights", {}).size(), 5u);
}

// One wrong read of the sample's terrain. The function returns true when the reader gave the
// expected fallback: the default for a wrong type, but the nearest bound for a number out of
// range, as when 900 read within [1, 500] gives 500.
struct BadField {
    const char* what;
    std::function<bool(const DataNode&)> readsDefault;
    const char* message;  // a fragment of the one warning
};

TEST(DataFile, EveryBadFieldWarnsWithFileAndFieldAndKeepsOrClampsTheValue) {
    const std::vector<BadField> cases = {
        {"above range",
         [](const DataNode& t) { return t.number("hillScale", 1.f, 1.f, 500.f) == 500.f; },
         "world.json: 'terrain.hillScale' is 900, outside [1, 500]; clamped to 500"},
        {"below range", [](const DataNode& t) { return t.integer("rows", 0, 100, 200) == 100; },
         "'terrain.rows' is 65, outside [100, 200]; clamped to 100"},
        {"text for a number", [](const DataNode& t) { return t.number("bad", 3.f) == 3.f; },
         "'terrain.bad' is text, not a number; kept 3"},
        {"fraction for a whole number", [](const DataNode& t) { return t.integer("half", 4) == 4; },
         "'terrain.half' is 2.5, not a whole number"},
        {"short vector", [](const DataNode& t) { return t.vec3("lake", Vec3(9.f)) == Vec3(9.f); },
         "'terrain.lake' is not a list of 3 numbers"},
        {"vector component out of range",
         [](const DataNode& t) { return t.vec2("lake", Vec2(0.f), 0.f, 1.5f) == Vec2(1.f, 1.5f); },
         "'terrain.lake[1]' is 2, outside [0, 1.5]"},
        {"number for text", [](const DataNode& t) { return t.text("rows", "d") == "d"; },
         "'terrain.rows' is a number, not text"},
        {"unknown choice",
         [](const DataNode& t) {
             static constexpr std::array<std::string_view, 2> kinds{"tower", "crane"};
             return t.choice("name", "tower", kinds) == "tower";
         },
         "'terrain.name' is \"hills\", not one of \"tower\", \"crane\""},
        {"number for an object", [](const DataNode& t) { return !t.object("rows").isObject(); },
         "'terrain.rows' is 65, not an object"},
    };
    // Each row gets its own capture, so the count of one warning below speaks for that row alone.
    for (const BadField& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        EXPECT_TRUE(c.readsDefault(sample().root().object("terrain")));
        // Stops the test here on a wrong count, because the next lines index the first entry.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::warning);
        EXPECT_NE(log.lines()[0].text.find(c.message), std::string::npos) << log.lines()[0].text;
        EXPECT_NE(log.lines()[0].text.find("world.json"), std::string::npos);
    }
}

// The index in a warning is the position in the data, not in the returned vector. With the 5
// dropped, {"time": -2} is levels[1] here but is still reported as 'levels[2]'.
TEST(DataFile, ListsAreSizedFromTheDataAndNameTheirEntries) {
    LogCapture log;
    const std::vector<DataNode> levels = sample().root().list("levels");
    ASSERT_EQ(levels.size(), 2u);  // the bare 5 is skipped
    EXPECT_TRUE(log.contains("'levels[1]' is 5, not an object; skipped"));
    EXPECT_EQ(levels[0].number("time", 0.f), 3.f);
    // -2 is a number, only too small, so it becomes the lower bound 0.5 and not the default 5.
    EXPECT_EQ(levels[1].number("time", 5.f, 0.5f, 60.f), 0.5f);
    EXPECT_TRUE(log.contains("'levels[2].time' is -2, outside [0.5, 60]"));
}

TEST(DataFile, AnUnreadableFileGivesDefaultsWithOneWarning) {
    LogCapture log;
    DataFile broken = DataFile::parse("{\"appKey\": \"secret\", ", "ads.json");
    EXPECT_FALSE(broken.ok());
    EXPECT_EQ(broken.root().text("appKey", "none"), "none");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("ads.json: not valid JSON"), std::string::npos);
    // Where, never what: the file may hold a key.
    EXPECT_EQ(log.lines()[0].text.find("secret"), std::string::npos);

    // Starts the next part with an empty capture, so a match can only come from that part's own
    // read.
    log.clear();
    const std::string missing =
        (std::filesystem::path(::testing::TempDir()) / "ember_no_such_file.json").string();
    DataFile none = DataFile::load(missing);
    EXPECT_FALSE(none.ok());
    EXPECT_EQ(none.root().number("x", 1.f), 1.f);
    EXPECT_TRUE(log.contains(missing + ": cannot be opened"));

    log.clear();
    // This text is valid JSON, so it takes a different path from the broken one: the warning is
    // about the shape of the top level, and reads still give their defaults.
    DataFile list = DataFile::parse("[1, 2]", "levels.json");
    EXPECT_EQ(list.root().integer("x", 7), 7);
    EXPECT_TRUE(log.contains("levels.json: the top level is not an object"));
}

TEST(DataFile, LoadsFromDisk) {
    const auto path = std::filesystem::path(::testing::TempDir()) / "ember_data_file.json";
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file before load() opens it.
    std::ofstream(path) << R"({"fog": {"start": 180}})";
    DataFile f = DataFile::load(path.string());
    EXPECT_TRUE(f.ok());
    EXPECT_EQ(f.root().object("fog").number("start", 0.f), 180.f);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace ember::testing
