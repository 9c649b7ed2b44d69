/*
 * Pins the conventions of the matrix functions by sending points through them and comparing with
 * coordinates worked out by hand. Steps compose in call order, so a step added later acts on the
 * result of the earlier ones. Where a flag, an exact entry or an untouched output matters, the
 * tests look at the matrix itself instead of a mapped point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "pixel/matrix3.h"

namespace {

// The tolerance absorbs rounding, such as cos(pi / 2) not being exactly 0 in doubles.
void ExpectMaps(const Matrix3& m, double x, double y, double ex, double ey)
{
    double nx = 0, ny = 0;
    matrix3_transform_point(&m, x, y, &nx, &ny);
    EXPECT_NEAR(nx, ex, 1e-9) << "x of (" << x << ", " << y << ")";
    EXPECT_NEAR(ny, ey, 1e-9) << "y of (" << x << ", " << y << ")";
}

TEST(Matrix3, LaterStepsApplyAfterEarlierOnes)
{
    // Here x goes 1 + 5 = 6, then 6 x 2 = 12; in the reverse order below, 1 x 2 + 5 = 7.
    Matrix3 translateFirst = kMatrix3Identity;
    matrix3_translate(&translateFirst, 5, 0);
    matrix3_scale(&translateFirst, 2, 2);
    ExpectMaps(translateFirst, 1, 0, 12, 0);

    Matrix3 scaleFirst = kMatrix3Identity;
    matrix3_scale(&scaleFirst, 2, 2);
    matrix3_translate(&scaleFirst, 5, 0);
    ExpectMaps(scaleFirst, 1, 0, 7, 0);

    Matrix3 turn = kMatrix3Identity;
    matrix3_rotate(&turn, M_PI / 2);
    ExpectMaps(turn, 1, 0, 0, 1);

    // multiply(a, b) puts a after b.
    Matrix3 a = kMatrix3Identity, b = kMatrix3Identity;
    matrix3_scale(&a, 2, 2);
    matrix3_translate(&b, 5, 0);
    // The product replaces b, which then translates before it scales: (1 + 5) x 2 = 12.
    matrix3_multiply(&a, &b);
    ExpectMaps(b, 1, 0, 12, 0);
}

TEST(Matrix3, InvertUndoesAndLeavesSingularAlone)
{
    Matrix3 m = kMatrix3Identity;
    matrix3_rotate(&m, 0.3);
    matrix3_scale(&m, 2, 0.5);
    matrix3_translate(&m, 7, -3);
    Matrix3 inverse = kMatrix3Identity;
    ASSERT_TRUE(matrix3_invert(&m, &inverse));
    matrix3_multiply(&inverse, &m);
    EXPECT_TRUE(matrix3_is_identity(&m));

    Matrix3 singular = kMatrix3Identity;
    matrix3_scale(&singular, 0, 1);
    // Not the identity, so a failed inversion that reset its output would show in the byte
    // comparison.
    Matrix3 untouched = kMatrix3Identity;
    matrix3_translate(&untouched, 4, 4);
    const Matrix3 before = untouched;
    EXPECT_FALSE(matrix3_invert(&singular, &untouched));
    EXPECT_EQ(std::memcmp(&before, &untouched, sizeof before), 0);
}

TEST(Matrix3, ZeroWeightPointIsTakenAffine)
{
    Matrix3 m = {{{1, 0, 3}, {0, 1, 4}, {1, 0, -2}}};
    // With no division the row sums stand: 2 + 3 = 5 and 0 + 4 = 4.
    ExpectMaps(m, 2, 0, 5, 4); // w = 2 - 2 = 0
}

TEST(Matrix3, SimpleMeansNoResampling)
{
    // Sends (x, y) to (10 - y, x), so whole coordinates stay whole.
    Matrix3 flipSwap = {{{0, -1, 10}, {1, 0, 0}, {0, 0, 1}}};
    EXPECT_TRUE(matrix3_is_simple(&flipSwap));
    EXPECT_TRUE(matrix3_is_pixel_exact(&flipSwap));
    Matrix3 turned = kMatrix3Identity;
    matrix3_rotate(&turned, 0.1);
    EXPECT_FALSE(matrix3_is_simple(&turned));
    EXPECT_FALSE(matrix3_is_diagonal(&turned));
}

TEST(Matrix3, PerspectiveOntoOwnCornersIsIdentity)
{
    Matrix3 m = kMatrix3Identity;
    // The source is x, y, width, height; the target corners follow as top left, top right, bottom
    // left, bottom right.
    matrix3_build_perspective(&m, 10, 20, 40, 30, 10, 20, 50, 20, 10, 50, 50, 50);
    EXPECT_TRUE(matrix3_is_identity(&m));
}

TEST(Matrix3, PerspectiveOntoParallelogramIsAffine)
{
    Matrix3 m = kMatrix3Identity;
    // The bottom edge is the top one moved by 5, so the perspective terms must be exactly 0.
    matrix3_build_perspective(&m, 0, 0, 10, 10, 0, 0, 10, 0, 5, 10, 15, 10);
    EXPECT_EQ(m.m[2][0], 0.0);
    EXPECT_EQ(m.m[2][1], 0.0);
    EXPECT_EQ(m.m[2][2], 1.0);
    ExpectMaps(m, 10, 10, 15, 10);
}

TEST(Matrix3, PerspectiveMapsTheCorners)
{
    Matrix3 m = kMatrix3Identity;
    matrix3_build_perspective(&m, 0, 0, 100, 50, 10, 5, 90, 0, 0, 60, 120, 45);
    ExpectMaps(m, 0, 0, 10, 5);
    ExpectMaps(m, 100, 0, 90, 0);
    ExpectMaps(m, 0, 50, 0, 60);
    ExpectMaps(m, 100, 50, 120, 45);
}

TEST(Matrix3, Builders)
{
    Matrix3 scale;
    matrix3_build_scale_rect(&scale, 0, 0, 0, 10, 3, 0, 50, 20);
    ExpectMaps(scale, 4, 10, 7, 20); // zero source width keeps the x scale at 1

    Matrix3 flip = kMatrix3Identity;
    // Mirrors x about 5: 2 x 5 - 2 = 8.
    matrix3_build_flip(&flip, 0, 5);
    ExpectMaps(flip, 2, 7, 8, 7);

    Matrix3 mirror;
    matrix3_build_flip_line(&mirror, 0, 0, 1, 1);
    ExpectMaps(mirror, 3, 1, 1, 3);

    Matrix3 step = kMatrix3Identity;
    // One step is a half turn here: x = 5 - (6 - 5) = 4.
    matrix3_build_rotate_step(&step, 1, 5, 5);
    ExpectMaps(step, 6, 5, 4, 5);

    Matrix3 shear;
    // The shift grows from the middle row: (10 - 5) x 10 / 10 = 5, so x = 5 becomes 10.
    matrix3_build_shear(&shear, 0, 0, 10, 10, 0, 10);
    ExpectMaps(shear, 5, 10, 10, 10);

    matrix3_build_perspective(nullptr, 0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 1, 1); // ignored
}

} // namespace
