#pragma once
// Component-wise closeness of vectors for tests. A file makes one checker
// with its usual tolerance and calls it like a function:
//   constexpr testsupport::VecNear ExpectNear{1e-4f};
//   ExpectNear(got, want);  ExpectNear(got, want, 1e-2f);  ExpectNear(got, want, "case");

#include <gtest/gtest.h>

#include <string_view>

#include "engine/math/Math.h"

namespace testsupport {

struct VecNear {
    float tolerance;

    void operator()(const engine::Vec3& got, const engine::Vec3& want, float tol,
                    std::string_view what = {}) const {
        EXPECT_NEAR(got.x, want.x, tol) << what << " x";
        EXPECT_NEAR(got.y, want.y, tol) << what << " y";
        EXPECT_NEAR(got.z, want.z, tol) << what << " z";
    }
    void operator()(const engine::Vec3& got, const engine::Vec3& want, std::string_view what = {}) const {
        (*this)(got, want, tolerance, what);
    }
    void operator()(const engine::Vec2& got, const engine::Vec2& want, std::string_view what = {}) const {
        EXPECT_NEAR(got.x, want.x, tolerance) << what << " x";
        EXPECT_NEAR(got.y, want.y, tolerance) << what << " y";
    }
};

}  // namespace testsupport
