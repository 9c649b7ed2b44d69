#include <gtest/gtest.h>

#include <vector>

#include "view/TabletContext.h"

namespace {

// A pen whose tip (cursor 1) has a pressure axis from 100 to 1100 and a pressure button 2
// pressing at 300; its eraser (cursor 2) has an axis from 0 to 500 and no such button.
class FakeTablet : public TabletInfo {
public:
    std::vector<UINT> reads;
    TabletPressureRanges ReadRanges(UINT cursor) override
    {
        reads.push_back(cursor);
        TabletPressureRanges ranges;
        if (cursor == 1) {
            ranges.pressureButton = 2;
            ranges.pressMark = 300;
            ranges.spanAbovePressMark = 800;
            ranges.axisMinimum = 100;
            ranges.axisSpan = 1000;
        } else {
            ranges.axisSpan = 500;
        }
        return ranges;
    }
};

TabletPacket Packet(UINT cursor, UINT buttons, UINT pressure)
{
    TabletPacket packet;
    packet.cursor = cursor;
    packet.buttons = buttons;
    packet.pressure = pressure;
    return packet;
}

TEST(TabletContext, NormalizePressureTable)
{
    struct Case {
        UINT buttons;
        UINT pressure;
        float expected;
    };
    const Case cases[] = {
        {0, 600, 0.5f},
        {0, 100, 0.0f},
        {0, 1100, 1.0f},
        {0, 50, 0.0f},       // below the axis minimum: no wrap to a huge pressure
        {0, 5000, 1.0f},     // beyond the axis: clamped
        {1u << 2, 300, 0.0f}, // the pressure button at its press mark
        {1u << 2, 1100, 1.0f},
        {1u << 2, 700, 0.5f},
        {1u << 2, 200, 0.0f}, // below the press mark
        {1u << 1, 600, 0.5f}, // another button counts from the axis minimum
    };
    FakeTablet tablet;
    TabletContext context(&tablet);
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(context.NormalizePressure(Packet(1, c.buttons, c.pressure)), c.expected)
            << c.buttons << " " << c.pressure;
    }
    EXPECT_EQ(tablet.reads, std::vector<UINT>{1}); // read once for the cursor
}

TEST(TabletContext, ANewCursorRereadsTheRangesBeforeItsFirstPacket)
{
    FakeTablet tablet;
    TabletContext context(&tablet);
    EXPECT_FLOAT_EQ(context.NormalizePressure(Packet(1, 0, 600)), 0.5f);
    EXPECT_FLOAT_EQ(context.NormalizePressure(Packet(2, 0, 250)), 0.5f); // the eraser's axis
    EXPECT_FLOAT_EQ(context.NormalizePressure(Packet(2, 0, 500)), 1.0f);
    EXPECT_FLOAT_EQ(context.NormalizePressure(Packet(1, 0, 1100)), 1.0f);
    EXPECT_EQ(tablet.reads, (std::vector<UINT>{1, 2, 1}));
    context.RereadTabletRanges();
    EXPECT_EQ(tablet.reads.back(), 1u);
}

TEST(TabletContext, WithoutAPacketThePressureIsAHalf)
{
    FakeTablet tablet;
    TabletContext context(&tablet);
    const TabletPacket packet = Packet(1, 0, 100);
    context.ReadTabletPacket(&packet);
    EXPECT_FLOAT_EQ(context.Pressure(), 0.0f);
    context.ReadTabletPacket(nullptr);
    EXPECT_FLOAT_EQ(context.Pressure(), 0.5f);
    EXPECT_EQ(context.XTilt(), 0);
    EXPECT_EQ(context.YTilt(), 0);

    // A driver that gives 0..1 itself.
    NormalizedPenInfo pen;
    TabletContext penContext(&pen);
    for (double pressure : {0.0, 0.25, 1.0}) {
        const TabletPacket p = PenPacket(1, 1, 5, 5, pressure);
        penContext.ReadTabletPacket(&p);
        EXPECT_NEAR(penContext.Pressure(), pressure, 1e-4);
    }
}

} // namespace
