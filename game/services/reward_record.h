#pragma once
#include <string>

namespace ember {

// What a finished rewarded video grants, as the advert service reports it.
struct RewardRecord {
    std::string placementName;
    std::string rewardName;
    int rewardAmount = 0;
};

}  // namespace ember
