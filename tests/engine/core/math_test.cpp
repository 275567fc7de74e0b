// Euler helpers in the game's convention: degrees; roll about forward, then
// pitch about right, then yaw about up; left-handed, y up, z forward.
#include "engine/core/math.h"

#include <gtest/gtest.h>

namespace ember::testing {
namespace {

// Checks the angle helpers in three ways: by where single turns send the axes, against a rotation
// composed by hand, and by converting to angles and back. Vectors are compared per component,
// while rotations go through rotationGap, because different angles or quaternions can stand for
// one rotation.
void expectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// For unit quaternions this is 0 when the rotations match and grows with the angle between them;
// 90 degrees apart gives about 0.29. The absolute value is needed because q and -q are the same
// rotation.
float rotationGap(const Quat& a, const Quat& b) {
    return 1.f - std::fabs(glm::dot(a, b));
}

TEST(Euler, SingleAxesFollowTheConvention) {
    expectNear(fromEuler({0.f, 90.f, 0.f}) * kForward, kRight);    // yaw turns forward to +x
    expectNear(fromEuler({90.f, 0.f, 0.f}) * kForward, -kUp);      // pitch turns it to -y
    expectNear(fromEuler({0.f, 0.f, 90.f}) * kRight, kUp);         // roll turns right to +y
    expectNear(fromEuler({0.f, 0.f, 90.f}) * kForward, kForward);  // roll keeps forward
}

TEST(Euler, RollIsAppliedFirstThenPitchThenYaw) {
    const Vec3 e{30.f, 50.f, 70.f};
    // The rightmost factor acts first, so this product rolls, then pitches, then yaws.
    const Quat composed = glm::angleAxis(glm::radians(e.y), kUp) *
                          glm::angleAxis(glm::radians(e.x), kRight) *
                          glm::angleAxis(glm::radians(e.z), kForward);
    EXPECT_LT(rotationGap(fromEuler(e), composed), 1e-6f);
}

TEST(Euler, AnglesRoundTripAwayFromTheVerticalPitch) {
    // Pitches from 90 to 270 are left out: another set of angles gives the same rotation there, so
    // the input need not come back.
    for (float pitch : {0.f, 15.f, 45.f, 85.f, 89.5f, 275.f, 330.f})
        for (float yaw : {0.f, 10.f, 135.f, 270.f, 359.f})
            for (float roll : {0.f, 5.f, 90.f, 181.f, 300.f}) {
                const Vec3 e{pitch, yaw, roll};
                const Vec3 back = toEuler(fromEuler(e));
                // Wrapping the difference lets 359.99 match 0, as the gap becomes -0.01.
                for (int i = 0; i < 3; ++i)
                    EXPECT_NEAR(wrapAngle(back[i] - e[i]), 0.f, 0.05f)
                        << "pitch " << pitch << " yaw " << yaw << " roll " << roll << " axis " << i;
            }
}

TEST(Euler, RotationsRoundTripEverywhereIncludingStraightUpOrDown) {
    // At a vertical pitch yaw and roll turn about the same line, so only the rotation is compared,
    // not the angles.
    for (float pitch : {-90.f, 90.f, 270.f, 0.f, 60.f})
        for (float yaw : {0.f, 45.f, 200.f})
            for (float roll : {0.f, 30.f, 250.f}) {
                const Quat q = fromEuler({pitch, yaw, roll});
                const Vec3 e = toEuler(q);
                EXPECT_LT(rotationGap(fromEuler(e), q), 1e-6f)
                    << pitch << " " << yaw << " " << roll;
                for (int i = 0; i < 3; ++i) {
                    EXPECT_GE(e[i], 0.f);
                    EXPECT_LT(e[i], 360.f);
                }
            }
}

TEST(Numeric, BlendClampsItsFactor) {
    EXPECT_EQ(blend(2.f, 4.f, 0.5f), 3.f);
    // Unclamped, a factor of 3 would give 8, and -1 would give 0.
    EXPECT_EQ(blend(2.f, 4.f, 3.f), 4.f);
    EXPECT_EQ(blend(2.f, 4.f, -1.f), 2.f);
    EXPECT_EQ(wrapAngle(270.f), -90.f);
    // The range excludes -180 and includes 180, so a half turn has one form.
    EXPECT_EQ(wrapAngle(-180.f), 180.f);
    const Quat a = fromEuler({0.f, 0.f, 0.f}), b = fromEuler({0.f, 90.f, 0.f});
    EXPECT_LT(rotationGap(slerpClamped(a, b, 2.f), b), 1e-6f);
}

}  // namespace
}  // namespace ember::testing
