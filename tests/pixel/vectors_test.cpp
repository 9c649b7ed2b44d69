/*
 * Checks the vector helpers against results worked out by hand: normalizing in place, products,
 * rotations, and the mapping between screen pixels and the lighting space. Exact inputs are
 * compared with EXPECT_DOUBLE_EQ, while results that pass through pi get a tolerance of 1e-12.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "pixel/vectors.h"

TEST(Vectors, NormalizeReturnsTheVectorOrNullForZero)
{
    Vector2 v{3, 4};
    EXPECT_EQ(vector2_normalize(&v), &v);
    EXPECT_DOUBLE_EQ(v.x, 0.6);
    EXPECT_DOUBLE_EQ(v.y, 0.8);
    Vector2 zero{0, 0};
    // A zero vector has no direction, so the call reports null and x must still be 0, not the NaN
    // of a division by zero.
    EXPECT_EQ(vector2_normalize(&zero), nullptr);
    EXPECT_DOUBLE_EQ(zero.x, 0);

    Vector3 z3{0, 0, 0};
    EXPECT_EQ(vector3_normalize(&z3), nullptr);
    Vector3 v3{0, 0, 2};
    EXPECT_EQ(vector3_normalize(&v3), &v3);
    EXPECT_DOUBLE_EQ(v3.z, 1);
}

TEST(Vectors, ProductsAndRotations)
{
    Vector3 x{1, 0, 0}, y{0, 1, 0};
    Vector3 c = vector3_cross(&x, &y);
    EXPECT_DOUBLE_EQ(c.x, 0);
    EXPECT_DOUBLE_EQ(c.y, 0);
    EXPECT_DOUBLE_EQ(c.z, 1);

    Vector2 a{2, 3}, b{5, 7};
    EXPECT_DOUBLE_EQ(vector2_dot(&a, &b), 31);
    // The two parts are 2 * 7 - 3 * 5 = -1 and its negation.
    Vector2 cross2 = vector2_cross(&a, &b);
    EXPECT_DOUBLE_EQ(cross2.x, -1);
    EXPECT_DOUBLE_EQ(cross2.y, 1);

    Vector2 r{1, 0};
    vector2_rotate(&r, std::numbers::pi / 2);
    EXPECT_NEAR(r.x, 0, 1e-12);
    EXPECT_NEAR(r.y, -1, 1e-12);

    // Around z by a quarter turn, then around x by a quarter turn.
    Vector3 p{1, 0, 0};
    // The order matters: turning around x first would leave (1, 0, 0) where it is, and the turn
    // around z would then end with z = 0.
    vector3_rotate(&p, std::numbers::pi / 2, 0, std::numbers::pi / 2);
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, 0, 1e-12);
    EXPECT_NEAR(p.z, 1, 1e-12);
}

TEST(Vectors, ScreenMappingOfTheLightingSpace)
{
    Vector3 vp{0, 0.5, 2};
    Vector3 p{9, 9, 0.7};
    // The expected point is the plain scaled position, (60 - 10) / 100 and (45 - 20) / 50, and the
    // z passed in stays as it was.
    vector3_from_screen(10, 20, 100, 50, 60, 45, &vp, &p);
    EXPECT_DOUBLE_EQ(p.x, 0.5);
    EXPECT_DOUBLE_EQ(p.y, 0.5);
    EXPECT_DOUBLE_EQ(p.z, 0.7);

    // t = (0 - 2) / 2 = -1: p = vp - (vp - u).
    Vector3 seen{0.5, 0.5, 2};
    Vector3 q{0, 0, 0};
    vector3_from_screen(0, 0, 10, 10, 2, 8, &seen, &q);
    EXPECT_DOUBLE_EQ(q.x, 0.2);
    EXPECT_DOUBLE_EQ(q.y, 0.8);

    Vector3 onPlane{0.25, 0.75, 0};
    double x = 0, y = 0;
    // At z = 0 the point scales directly: 10 + 0.25 * 100 = 35 and 20 + 0.75 * 40 = 50.
    vector3_to_screen(10, 20, 100, 40, &x, &y, &seen, &onPlane);
    EXPECT_NEAR(x, 35, 1e-9);
    EXPECT_NEAR(y, 50, 1e-9);
}
