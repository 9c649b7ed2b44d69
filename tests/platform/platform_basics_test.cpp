#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/crt_random.h"
#include "platform/message_box.h"
#include "platform/string_table.h"

TEST(CrtRandom, KeepsTheClassicSequence)
{
    // First values of the classic run-time generator after srand(1).
    crt_srand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int value : expected)
        EXPECT_EQ(crt_rand(), value);
}

// A fill gives what as many single draws give and leaves the sequence where they would, for
// counts below, at and across the blocks it draws together.
TEST(CrtRandom, FillGivesTheSingleDrawsInOrder)
{
    for (std::size_t count : {0u, 1u, 15u, 16u, 17u, 48u, 1001u}) {
        crt_srand(7);
        std::vector<int> single(count);
        for (int& value : single)
            value = crt_rand();
        const int nextSingle = crt_rand();
        crt_srand(7);
        std::vector<int> filled(count);
        crt_rand_fill(filled.data(), count);
        EXPECT_EQ(filled, single) << count;
        EXPECT_EQ(crt_rand(), nextSingle) << count;
    }
}

// A jump over a number of draws lands where that many single draws leave the sequence.
TEST(CrtRandom, JumpLandsWhereTheDrawsLeaveTheSequence)
{
    for (std::size_t draws : {0u, 1u, 2u, 3u, 16u, 1000u, 65537u}) {
        crt_srand(7);
        const std::uint32_t start = crt_rand_state();
        for (std::size_t i = 0; i < draws; ++i)
            crt_rand();
        EXPECT_EQ(crt_rand_jump(draws).Of(start), crt_rand_state()) << draws;
    }
}

TEST(StringTable, LoadsKnownIdsAndEmptyForUnknown)
{
    EXPECT_EQ(LoadResString(4), "Velmora");
    EXPECT_TRUE(HasResString(165));
    EXPECT_EQ(LoadResString(3), "");
}

TEST(MessageBox, RecorderKeepsPromptsAndGivesScriptedAnswers)
{
    auto recorder = std::make_shared<RecordingPrompter>();
    recorder->answers = {IDNO};
    SetMessagePrompter(recorder);
    EXPECT_EQ(AfxMessageBox("Save changes?", MB_YESNOCANCEL), IDNO);
    EXPECT_EQ(AfxMessageBox(165u), IDOK);
    SetMessagePrompter(nullptr);
    ASSERT_EQ(recorder->prompts.size(), 2u);
    EXPECT_EQ(recorder->prompts[0].caption, "Velmora");
    EXPECT_EQ(recorder->prompts[1].text, LoadResString(165));
}

TEST(Rects, IntersectAndUnion)
{
    RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, far{30, 30, 40, 40};
    RECT i = IntersectRects(a, b);
    EXPECT_EQ(i.left, 5);
    EXPECT_EQ(i.right, 10);
    EXPECT_TRUE(IsRectEmpty(IntersectRects(a, far)));
    RECT u = UnionRects(a, far);
    EXPECT_EQ(u.right, 40);
    EXPECT_EQ(UnionRects(RECT{}, b).left, 5);
}
