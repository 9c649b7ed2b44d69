// The spare tool rows 23 to 25: binding a tool to a view opens its one dialog on the view's
// active image; a halt or another tool cancels the adjustment; a later binding starts
// afresh in the same dialog.

#include <gtest/gtest.h>

#include <QSpinBox>

#include "adjust/adjust_fixtures.h"
#include "app/qt_app_support.h"
#include "spare/SpareToolDialogs.h"
#include "tools/fake_tool_view.h"
#include "tools/tool_registry.h"

namespace {

std::vector<Rgba> All(const AdjustDocument& d)
{
    std::vector<Rgba> pixels;
    for (int y = 0; y < d.image->GetHeight(); ++y)
        for (int x = 0; x < d.image->GetWidth(); ++x)
            pixels.push_back(d.At(x, y));
    return pixels;
}

class SpareToolRows : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        TestQtApp();
        RegisterSpareToolDialogs();
    }
    void TearDown() override
    {
        tools_destroy_current();
        UnregisterSpareToolDialogs();
    }
    // Makes the row's tool current and binds it to the view.
    SpareToolDialog* Bind()
    {
        tools_select(GetParam());
        tools_init_on_view(GetParam(), &view, view.GetActiveImage());
        return dynamic_cast<SpareToolDialog*>(SpareAdjustDialogOf(GetParam()));
    }

    AdjustDocument d{6, 3, ramp_pixel, false};
    FakeView view{&d.doc};
};

TEST_P(SpareToolRows, HaltCancelsAndTheNextBindingStartsAfresh)
{
    const auto before = All(d);
    SpareToolDialog* dialog = Bind();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->Window().isVisible());
    dialog->Window().Edit(0)->setValue(40);
    EXPECT_NE(All(d), before);

    tools_control(TOOL_ACTION_HALT, &view);
    EXPECT_EQ(All(d), before);
    EXPECT_FALSE(dialog->Window().isVisible());
    EXPECT_TRUE(d.doc.GetUndoArray().empty());

    EXPECT_EQ(Bind(), dialog); // one dialog per row
    EXPECT_TRUE(dialog->Window().isVisible());
    EXPECT_EQ(dialog->Window().Edit(0)->value(), 0);
    dialog->Window().Edit(0)->setValue(-30);
    EXPECT_NE(All(d), before);
    // Another tool ends this one: the pixels go back.
    tools_select(TOOL_TYPE_MEASURE);
    EXPECT_EQ(All(d), before);
    EXPECT_TRUE(d.doc.GetUndoArray().empty());
}

TEST_P(SpareToolRows, RecordsAreOfTheirRow)
{
    ToolRecord* tool = tools_select(GetParam());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->type, GetParam());
    EXPECT_EQ(tool->flag, 1);
    EXPECT_EQ(tool->keep, 0);
    // Without a dialog maker the binding does nothing.
    UnregisterSpareToolDialogs();
    tools_init_on_view(GetParam(), &view, view.GetActiveImage());
    EXPECT_EQ(SpareAdjustDialogOf(GetParam()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Rows, SpareToolRows,
                         ::testing::Values(TOOL_TYPE_COLOR_BALANCE, TOOL_TYPE_BRIGHTNESS_CONTRAST,
                                           TOOL_TYPE_HUE_SATURATION));

} // namespace
