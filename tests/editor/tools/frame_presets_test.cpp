// SPDX-License-Identifier: MIT
// The frame the frame tool places for each preset, read from the one preset table.
#include "editor/tools/canvas_settings.h"

#include <gtest/gtest.h>

namespace quorvia {
namespace {

TEST(FramePresets, EachPlacesAFrameOfItsNameAndSize) {
    const struct {
        FramePresetId preset;
        const char* name;
        double width, height;
    } cases[] = {
        {FramePresetId::IPhone, "iPhone 15", 393, 852},
        {FramePresetId::Tablet, "Tablet", 820, 1180},
        {FramePresetId::Desktop, "Desktop", 1440, 900},
        // Custom places nothing: the tool drags the frame out instead.
        {FramePresetId::Custom, "Custom", 0, 0},
    };
    for (const auto& c : cases) {
        const DocumentStore::FramePreset frame = framePreset(c.preset);
        EXPECT_EQ(frame.name, c.name);
        EXPECT_EQ(frame.width, c.width) << c.name;
        EXPECT_EQ(frame.height, c.height) << c.name;
    }
}

} // namespace
} // namespace quorvia
