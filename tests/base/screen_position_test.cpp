/*
 * Checks that a point counts only inside the primary screen, with the right and bottom edges left
 * out: x 1919 is on it, 1920 is not.
 */
#include <gtest/gtest.h>

#include "base/helpers/screen_position.h"
#include "base/state/screen_metrics.h"

TEST(ScreenPosition, OnlyPointsOnThePrimaryScreenCount)
{
    ScreenMetrics metrics;
    // The point -100,10 lies on this desktop but left of the primary screen, so it must give
    // FALSE.
    metrics.desktop = RECT{-1280, 0, 1920, 1080}; // a second screen on the left
    metrics.primary = SIZE{1920, 1080};
    SetScreenMetrics(metrics);
    struct {
        int x, y;
        BOOL expected;
    } const cases[] = {
        {0, 0, TRUE},     {1919, 1079, TRUE}, {-1, 0, FALSE},    {0, -1, FALSE},
        {1920, 0, FALSE}, {0, 1080, FALSE},   {-100, 10, FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(IsPointOnScreen(c.x, c.y), c.expected);
    }
    // The metrics are shared, so the defaults go back.
    SetScreenMetrics(ScreenMetrics{});
}
