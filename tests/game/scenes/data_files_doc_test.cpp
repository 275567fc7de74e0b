// docs/data-files.md lists every field of every shipped data file: a field
// added to a file without its range in the document fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace ember {
namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every key that holds a value (not an object), from every entry of a list.
void leafKeys(const nlohmann::json& j, std::vector<std::string>& out) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key().starts_with("_")) continue;  // comments
            if (it->is_object() || (it->is_array() && !it->empty() && (*it)[0].is_object())) {
                leafKeys(*it, out);
                if (it->is_array()) out.push_back(it.key());  // the list itself
            } else {
                out.push_back(it.key());
            }
        }
    } else if (j.is_array()) {
        for (const auto& e : j) leafKeys(e, out);
    }
}

TEST(DataFilesDoc, ListsEveryFieldOfEveryShippedFile) {
    const fs::path root(EMBER_SOURCE_DIR);
    const std::string doc = readText(root / "docs" / "data-files.md");
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root / "assets")) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        const std::string rel = fs::relative(entry.path(), root / "assets").generic_string();
        const size_t start = doc.find("## `" + rel + "`");
        ASSERT_NE(start, std::string::npos) << rel << " has no section";
        const size_t end = doc.find("\n## ", start + 1);
        const std::string section = doc.substr(start, end - start);
        std::vector<std::string> keys;
        leafKeys(nlohmann::json::parse(readText(entry.path())), keys);
        for (const std::string& k : keys) {
            // Widget and site names are the data's own; their fields are listed.
            const bool listed = section.find("`" + k + "`") != std::string::npos ||
                                section.find("." + k + "`") != std::string::npos ||
                                section.find("`" + k + ".") != std::string::npos;
            EXPECT_TRUE(listed) << rel << ": '" << k << "' is not in docs/data-files.md";
        }
    }
    EXPECT_GE(files, 7);
}

}  // namespace
}  // namespace ember
