#include <gtest/gtest.h>

#include "engine/core/log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests capture the lines they care about; keep the rest off the console.
    ember::Log::setQuiet(true);
    return RUN_ALL_TESTS();
}
