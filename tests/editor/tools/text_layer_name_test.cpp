// SPDX-License-Identifier: MIT
#include "editor/tools/canvas_gestures.h"

#include <gtest/gtest.h>
#include <string>

namespace quorvia {
namespace {

TEST(TextLayerName, KeepsTheFirstTwentyFourUtf16Units) {
    EXPECT_EQ(textLayerName("short"), "short");
    EXPECT_EQ(textLayerName("abcdefghijklmnopqrstuvwxyz0123"), "abcdefghijklmnopqrstuvwx");
    // "é" is one unit in two bytes; an emoji is two units in four bytes.
    EXPECT_EQ(textLayerName(std::string(23, 'e') + "é" + "zz"), std::string(23, 'e') + "é");
    EXPECT_EQ(textLayerName(std::string(22, 'a') + "😀" + "b"), std::string(22, 'a') + "😀");
    EXPECT_EQ(textLayerName(std::string(23, 'a') + "😀"), std::string(23, 'a'));
}

} // namespace
} // namespace quorvia
