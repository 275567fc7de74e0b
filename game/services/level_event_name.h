#pragma once
#include <string>

namespace ember {

// "Start" and level 7 give "Start_Level_07"; level 12 gives "Start_Level_12".
std::string levelEventName(const std::string& name, int level);

}  // namespace ember
