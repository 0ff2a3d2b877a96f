// SPDX-License-Identifier: MIT
// Test entry point for the suites that need no Qt.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
