// SPDX-License-Identifier: MIT
#include "editor/geometry/image_fit.h"

#include <gtest/gtest.h>

namespace quorvia {
namespace {

TEST(FitImageDisplaySize, CapsTheLongerSideAndRoundsEachSide) {
    const struct {
        const char* name;
        double width, height, limit;
        ImageDisplaySize expected;
    } cases[] = {
        {"within the limit: unchanged", 800, 600, 1200, {800, 600}},
        {"exactly the limit: unchanged", 1200, 1200, 1200, {1200, 1200}},
        {"wide", 3000, 1500, 1200, {1200, 600}},
        {"tall", 1000, 4000, 1200, {300, 1200}},
        {"a thin strip keeps one unit", 5000, 1, 1200, {1200, 1}},
        {"rounded to the nearest unit", 2401, 1000, 1200, {1200, 500}},
        {"a half rounds up", 2400, 1001, 1200, {1200, 501}},
        {"another limit", 300, 150, 100, {100, 50}},
    };
    // The longer side is scaled to the limit and the other by the same factor, rounded to the
    // nearest unit with halves up. 1000 × 1200/2401 ≈ 499.8 gives 500, 1001 × 0.5 = 500.5 gives
    // 501, and a 5000 × 1 strip would shrink to 0.24 but keeps 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fitImageDisplaySize(c.width, c.height, c.limit), c.expected);
    }
    // With no limit given, 6000 × 4000 fits as if the limit were 1200.
    EXPECT_EQ(fitImageDisplaySize(6000, 4000), (ImageDisplaySize{1200, 800}));
}

} // namespace
} // namespace quorvia
