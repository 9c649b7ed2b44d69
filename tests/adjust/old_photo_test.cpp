// "Old Photo" as one undoable group inside the selection, the panel told first, and the
// adjustment panel's spare commands. The document's "Old Photo" command is a finishing
// command of the effects (tests/effects/finishing_recipes_test.cpp).

#include <gtest/gtest.h>

#include <vector>

#include "adjust/adjust_fixtures.h"
#include "adjust/old_photo.h"
#include "res/command_ids.h"

namespace {

std::vector<Rgba> All(const AdjustDocument& d)
{
    std::vector<Rgba> pixels;
    for (int y = 0; y < d.image->GetHeight(); ++y)
        for (int x = 0; x < d.image->GetWidth(); ++x)
            pixels.push_back(d.At(x, y));
    return pixels;
}

// Dark enough that the shadows' warm tint shows.
Rgba colourful(int x, int y)
{
    return {100 - x * 5, 30 + y * 6, 60 + (x * y) % 30, 255};
}

// Keeps the messages it is sent, and how many undo steps the document had at each.
class Recorder : public MessageTarget {
public:
    explicit Recorder(const CImageDoc* doc = nullptr) : m_doc(doc) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override
    {
        messages.push_back({message, static_cast<UINT>(wParam),
                            m_doc ? static_cast<int>(m_doc->GetUndoArray().size()) : 0});
        return 1;
    }
    struct Message {
        UINT id;
        UINT wParam;
        int stepsThen;
    };
    std::vector<Message> messages;

private:
    const CImageDoc* m_doc;
};

TEST(OldPhoto, OneStepThatTheSelectionLimitsAndThePanelHearsOfFirst)
{
    AdjustDocument d(12, 8, colourful, false);
    d.Select(0, 0, 6, 8, 255);
    const std::vector<Rgba> before = All(d);
    Recorder panel(&d.doc);
    SetAdjustmentPanelWindow(&panel);
    old_photo_apply(&d.doc);
    SetAdjustmentPanelWindow(nullptr);
    ASSERT_EQ(panel.messages.size(), 1u);
    EXPECT_EQ(panel.messages[0].id, WM_DOC_CHANGED);
    EXPECT_EQ(panel.messages[0].stepsThen, 0);

    EXPECT_EQ(d.doc.GetUndoName(), "Old Photo");
    // Inside: grey turned warm in the shadows (more red than blue); outside: as it was.
    const Rgba inside = d.At(2, 4);
    EXPECT_GT(inside.r, inside.b);
    EXPECT_NE(inside, before[4 * 12 + 2]);
    for (int y = 0; y < 8; ++y)
        for (int x = 6; x < 12; ++x)
            ASSERT_EQ(d.At(x, y), before[y * 12 + x]) << x << "," << y;

    d.doc.UndoLast(FALSE, TRUE, nullptr);
    EXPECT_FALSE(d.doc.CanUndo());
    EXPECT_EQ(All(d), before);
}

TEST(SpareCommands, ForwardToTheImageViewAfterTheCommit)
{
    const std::pair<int, UINT> forwards[] = {
        {1669, ID_ADJUST_AUTO_CONTRAST_MAP},
        {1621, ID_ADJUST_DESATURATE},
        {1540, ID_FILTER_BLUR},
        {1617, ID_FILTER_REDUCE_NOISE},
        {1619, ID_ADJUST_EQUALIZE},
        {1627, ID_ADJUST_BLACK_AND_WHITE},
        {1633, ID_ADJUST_AUTO_SHARPEN},
        {1620, ID_ADJUST_AUTO_LEVELS},
        {1618, ID_ADJUST_INVERT},
    };
    AdjustDocument d(4, 4, colourful, false);
    for (const auto& [control, command] : forwards) {
        SCOPED_TRACE(control);
        Recorder view;
        int commits = 0;
        EXPECT_TRUE(RunSpareCommand(control, &d.doc, &view, [&] { ++commits; }));
        EXPECT_EQ(commits, 1);
        ASSERT_EQ(view.messages.size(), 1u);
        EXPECT_EQ(view.messages[0].id, WM_COMMAND);
        EXPECT_EQ(view.messages[0].wParam, command);
        // Without a document the commit still happens, and nothing is sent.
        EXPECT_TRUE(RunSpareCommand(control, nullptr, &view, [&] { ++commits; }));
        EXPECT_EQ(commits, 2);
        EXPECT_EQ(view.messages.size(), 1u);
    }
    Recorder view;
    EXPECT_FALSE(RunSpareCommand(1234, &d.doc, &view, nullptr));
    EXPECT_TRUE(view.messages.empty());
    EXPECT_TRUE(RunSpareCommand(1713, &d.doc, &view, nullptr));
    EXPECT_EQ(d.doc.GetUndoName(), "Old Photo");
}

TEST(SpareCommands, ColourCastMakesThePickedColourNeutralAsOneGroup)
{
    AdjustDocument d(
        6, 4,
        [](int x, int) {
            return Rgba{150 + x, 120, 90, 255};
        },
        false);
    ApplyColorCast(nullptr, &d.doc, RGB(150, 120, 90));
    EXPECT_EQ(d.doc.GetUndoName(), "Color Cast");
    const Rgba p = d.At(0, 0);
    EXPECT_NEAR(p.r, p.g, 3);
    EXPECT_NEAR(p.g, p.b, 3);
}

} // namespace
