#pragma once
// Comparing points and directions in tests, axis by axis, so that a failure
// names the axis that is off.
//
//   ExpectNear(camera->Position(), {-2, 6, 1});
#include <gtest/gtest.h>

#include "platform/world.h"

namespace sr::testing {

// Each axis of `a` within `eps` of the same axis of `b`.
inline void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace sr::testing
