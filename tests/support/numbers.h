// SPDX-License-Identifier: MIT
#pragma once

#include "editor/model/geometry_types.h"

#include <gtest/gtest.h>
#include <limits>

namespace quorvia::test {

// Non-finite values for tests that feed geometry code infinite or NaN inputs.
inline constexpr double kInfinity = std::numeric_limits<double>::infinity();
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Each coordinate is checked separately against an absolute tolerance, so a failure names the axis
// that is off.
inline void expectPointNear(Point actual, Point expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

} // namespace quorvia::test
