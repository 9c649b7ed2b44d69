/*
 * Checks turning a mask by quarter turns and by a free angle. The quarter-turn cases start from a
 * small L, whose shape differs after each turn, and compare the mask as rows of text. An empty
 * mask and a turn of the whole mask are judged by their size, since there the sides may be
 * exchanged. The free angle is checked with tolerances only.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/Channel.h"
#include "image/DibImage.h"

namespace {

// The mask values as rows of text: '#' for 255, '.' for 0.
std::vector<std::string> rows_of(CChannel& channel)
{
    std::vector<std::string> rows;
    for (int y = 0; y < channel.GetHeight(); ++y) {
        std::string row;
        for (int x = 0; x < channel.GetWidth(); ++x)
            row += channel.GetValueAt(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// A 6 x 4 mask with an L of three pixels at the top-left area.
std::unique_ptr<CChannel> l_shaped_mask()
{
    std::unique_ptr<CChannel> channel(CChannel::NewSelection(6, 4, nullptr));
    channel->CombineRect(CHANNEL_OP_ADD, 1, 1, 1, 2);
    channel->CombineRect(CHANNEL_OP_ADD, 2, 2, 1, 1);
    return channel;
}

} // namespace

TEST(ChannelRotate, QuarterTurnsOfTheSelectedAreaStayAtItsCorner)
{
    struct Case {
        int type;
        std::vector<std::string> expected;
    };
    // Seen with row 0 at the top, type 0 turns clockwise, 1 is the half turn and 2 turns
    // counter-clockwise. The 2 x 2 area keeps its corner at (1, 1) and the mask stays 6 x 4.
    const Case cases[] = {
        {0, {"......", ".##...", ".#....", "......"}},
        {1, {"......", ".##...", "..#...", "......"}},
        {2, {"......", "..#...", ".##...", "......"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto channel = l_shaped_mask();
        channel->RotateQuarter(FALSE, c.type);
        EXPECT_EQ(rows_of(*channel), c.expected);
    }
}

TEST(ChannelRotate, WholeTurnExchangesTheSidesOfTheMask)
{
    auto channel = l_shaped_mask();
    channel->RotateQuarter(TRUE, 0);
    EXPECT_EQ(channel->GetWidth(), 4);
    EXPECT_EQ(channel->GetHeight(), 6);
    EXPECT_FALSE(channel->IsEmpty());
}

TEST(ChannelRotate, EmptyMaskStartsOverWithSidesExchangedExceptForAHalfTurn)
{
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        std::unique_ptr<CChannel> channel(CChannel::NewSelection(6, 4, nullptr));
        channel->RotateQuarter(FALSE, type);
        // FALSE asks for the selected area only, but with nothing selected the mask itself goes
        // from 6 x 4 to 4 x 6; the half turn keeps 6 x 4.
        EXPECT_EQ(channel->GetWidth(), type == 1 ? 6 : 4);
        EXPECT_TRUE(channel->IsEmpty());
    }
}

TEST(ChannelRotate, TurnByAngleKeepsTheAreaNearItsCentre)
{
    std::unique_ptr<CChannel> channel(CChannel::NewSelection(12, 12, nullptr));
    channel->CombineRect(CHANNEL_OP_ADD, 2, 5, 8, 2);
    // The angle is in radians, here a quarter turn. The 8 x 2 bar has its centre at (6, 6), which
    // is why left + right and top + bottom are each expected near 12.
    channel->Rotate(1.5707963267949);
    RECT bounds;
    channel->GetBoundsRect(&bounds);
    // The shears may lose an edge pixel; the turned bar stands upright about the old centre.
    EXPECT_NEAR(bounds.right - bounds.left, 2, 1);
    EXPECT_NEAR(bounds.bottom - bounds.top, 8, 1);
    EXPECT_NEAR(bounds.left + bounds.right, 12, 2);
    EXPECT_NEAR(bounds.top + bounds.bottom, 12, 2);
}
