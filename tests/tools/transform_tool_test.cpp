/*
 * Tests the transform tool in its six modes, from choosing a mode in the settings to the undo step
 * a commit leaves. The first press binds the tool to a view and to the box of the selection or
 * layer; later presses grab a handle, moves change params and the matrix computed from them, and a
 * release with Shift commits. The fakes record what the tool tells its page and its view. Mode,
 * options and the selection mode are global settings, so they must be set before the step that
 * uses them and undone in TearDown.
 */
#include "tools/transform/transform_tool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "base/settings/app_settings.h"
#include "base/settings/profile.h"
#include "canvas/DrawCore.h"
#include "canvas/ViewOverlay.h"
#include "document/Channel.h"
#include "document/TransformSelectionMode.h"
#include "document/transform/transform_resample.h"
#include "platform/message_box.h"
#include "res/command_ids.h"
#include "tests/tools/fake_tool_view.h"
#include "tests/tools/white_layer_test.h"
#include "tools/tool_registry.h"
#include "tools/transform/transform_modes.h"
#include "tools/transform_page.h"

namespace {

// Stands in for the tool's options page and keeps the last values it was given. The counters show
// whether a call came at all, which equal values could not.
class RecordingPage : public TransformPage {
public:
    void LinkTool(ToolRecord* t, ToolView* v) override
    {
        tool = t;
        view = v;
    }
    void ResetFields() override { ++resets; }
    void SetApplyDisabled(BOOL disabled) override { applyDisabled = disabled; }
    void ShowAngle(double x, double y, double a, int w, int h) override
    {
        ++angleReports;
        cx = x, cy = y, angle = a, width = w, height = h;
    }
    void SetStartSize(double w, double h) override { startW = w, startH = h; }
    void ShowTransformBox(double, double, double, double, double a, double b, double c, double d,
                          CImageDoc*) override
    {
        box[0] = a, box[1] = b, box[2] = c, box[3] = d;
    }

    ToolRecord* tool = nullptr;
    ToolView* view = nullptr;
    int resets = 0;
    int angleReports = 0;
    // Starts at -1, neither TRUE nor FALSE, so a check for FALSE fails if the tool never set it.
    BOOL applyDisabled = -1;
    double cx = 0, cy = 0, angle = 0, startW = 0, startH = 0;
    int width = 0, height = 0;
    double box[4] = {};
};

class TransformView : public FakeView {
public:
    using FakeView::FakeView;
    void PostCommand(UINT id) override { posted.push_back(id); }
    // Hands out the same page for any id, and the id is noted so that a test can check which page
    // was asked for.
    TransformPage* ShowTransformPage(int id) override
    {
        shownPages.push_back(id);
        return &page;
    }
    TransformPage* ActiveTransformPage() override { return &page; }

    std::vector<UINT> posted;
    std::vector<int> shownPages;
    RecordingPage page;
};

// A white 200 x 100 layer with a black block, and the view at 200 % plus (3, 1).
class TransformTool : public WhiteLayerTest {
protected:
    TransformTool() : WhiteLayerTest(200, 100) {}
    void SetUp() override
    {
        WhiteLayerTest::SetUp();
        // The expected bounds and pixels are those of the settings' first resampling method,
        // whatever an earlier test of the binary loaded into the program's settings.
        m_interpolation = g_appSettings.interpolation;
        g_appSettings.interpolation = 0;
        m_image->FillRect(20, 10, 60, 40, RGB(0, 0, 0));
        m_prompts = std::make_shared<RecordingPrompter>();
        SetMessagePrompter(m_prompts);
    }
    void TearDown() override
    {
        // The tool goes first, while the view and page it is linked to still exist: freeing it
        // also clears the global page link.
        tools_destroy_current();
        g_appSettings.interpolation = m_interpolation;
        g_transformSelectionMode = 0;
        SetMessagePrompter(nullptr);
        WhiteLayerTest::TearDown();
    }

    // The view's commands store both the mode and the group's choice.
    ToolRecord* Select(int mode)
    {
        const int groupChoice[] = {1, 0, 2, 3, 4, 5};
        WriteProfileInt("Default", "transform", mode);
        WriteProfileInt("Default", "rotate", groupChoice[mode]);
        ToolRecord* tool = tools_select(TOOL_TYPE_ROTATE);
        tools_init_on_view(tool->type, &m_view, m_image);
        return tool;
    }
    TransformToolState* State() { return transform_tool_state(current_tool); }

    // Turns canvas into client coordinates and rounds to whole client pixels, so a position is
    // exact to half a canvas pixel at best. Tests that need angles allow for that with a
    // tolerance.
    static ToolMouseEvent At(double x, double y, int state = 0, BOOL alt = FALSE)
    {
        ToolMouseEvent event;
        event.x = static_cast<int>(std::lround(x * 2 + 3));
        event.y = static_cast<int>(std::lround(y * 2 + 1));
        event.state = state;
        event.alt = alt;
        return event;
    }
    void Press(double x, double y)
    {
        ToolMouseEvent e = At(x, y);
        current_tool->button_press(current_tool, &e, &m_view);
    }
    void Move(double x, double y, int state = 0, BOOL alt = FALSE)
    {
        ToolMouseEvent e = At(x, y, state, alt);
        current_tool->motion(current_tool, &e, &m_view);
    }
    void Release(double x, double y, int state = 0)
    {
        ToolMouseEvent e = At(x, y, state);
        current_tool->button_release(current_tool, &e, &m_view);
    }
    // Only the Shift bit reaches the release, where it means commit. Ctrl and Alt act on the move
    // alone.
    void Drag(double x1, double y1, double x2, double y2, int state = 0, BOOL alt = FALSE)
    {
        Press(x1, y1);
        Move(x2, y2, state, alt);
        Release(x2, y2, state & TOOL_STATE_SHIFT);
    }
    void SelectRect(int x, int y, int w, int h)
    {
        m_doc.SetSelection(CChannel::NewSelection(m_width, m_height, &m_doc));
        m_doc.GetSelection()->CombineRect(CHANNEL_OP_REPLACE, x, y, w, h);
    }

    TransformView m_view{&m_doc};
    int m_interpolation = 0;
    std::shared_ptr<RecordingPrompter> m_prompts;
};

TEST_F(TransformTool, TheStoredModeChoosesTypeDirectionGridAndPreview)
{
    // The preview is stored as on under all six names, so a 0 in the table below comes from the
    // mode and not from a missing setting.
    for (const char* section :
         {"rotate", "scale", "skew", "straighten", "content scale", "perspective"})
        WriteProfileInt(section, "preview", 1);
    const struct {
        int type, direction, gridSize, preview;
    } modes[] = {
        {TOOL_TYPE_ROTATE, 0, 2, 1},       {TOOL_TYPE_SCALE, 0, 2, 1},
        {TOOL_TYPE_SKEW, 0, 2, 1},         {TOOL_TYPE_STRAIGHTEN, 1, 32, 0},
        {TOOL_TYPE_CONTENT_SCALE, 0, 2, 0}, {TOOL_TYPE_PERSPECTIVE, 1, 32, 0},
    };
    for (int mode = 0; mode < 6; ++mode) {
        SCOPED_TRACE(mode);
        ToolRecord* tool = Select(mode);
        EXPECT_EQ(tool->type, modes[mode].type);
        EXPECT_EQ(transform_tool_options->direction, modes[mode].direction);
        EXPECT_EQ(transform_tool_options->grid_size, modes[mode].gridSize);
        EXPECT_EQ(transform_tool_options->preview, modes[mode].preview);
        EXPECT_EQ(State()->image_preview, modes[mode].preview);
    }
    // A mode outside the list keeps the type.
    WriteProfileInt("Default", "transform", 9);
    // The loop ended on perspective, so that is the type an unknown mode must leave in place.
    EXPECT_EQ(tools_select(TOOL_TYPE_ROTATE)->type, TOOL_TYPE_PERSPECTIVE);
}

TEST_F(TransformTool, StraightenGridsEvery32PixelsOthersCrossTheMiddle)
{
    Select(3);
    Press(5, 5);
    // 200 / 32 gives 6 whole cells and so 5 inner lines, 100 / 32 gives 3 cells and 2 lines. The
    // cells are then spread evenly, which puts the first line at 200 / 6 and not at 32.
    EXPECT_EQ(State()->grid_columns, 5);
    EXPECT_EQ(State()->grid_rows, 2);
    EXPECT_DOUBLE_EQ(State()->grid_points[0], 200.0 / 6);
    Select(0);
    Press(5, 5);
    EXPECT_EQ(State()->grid_columns, 1);
    EXPECT_EQ(State()->grid_rows, 1);
    EXPECT_DOUBLE_EQ(State()->grid_points[0], 100);
    EXPECT_DOUBLE_EQ(State()->grid_points[5], 50);
}

TEST_F(TransformTool, FirstPressOutsideTheSelectionOnlyBinds)
{
    SelectRect(20, 10, 60, 40);
    Select(1);
    Press(150, 80);
    EXPECT_EQ(current_tool->view, &m_view);
    EXPECT_EQ(State()->active_handle, HANDLE_NONE);
    EXPECT_EQ(State()->x1, 20);
    EXPECT_EQ(State()->x2, 80);
    EXPECT_EQ(m_view.page.tool, current_tool);
    EXPECT_EQ(m_view.shownPages, std::vector<int>{TRANSFORM_PAGE_SCALE});
    // With no handle held the move must change nothing, so the right side stays at 80.
    Move(160, 90);
    EXPECT_EQ(State()->params[2], 80);
    Release(160, 90);
    // Bound now: any press grabs the nearest handle, however far.
    Press(150, 80);
    EXPECT_EQ(State()->active_handle, HANDLE_BOTTOM_RIGHT);
}

TEST_F(TransformTool, PressGrabsTheNearestHandleTiesToTheLowerNumber)
{
    SelectRect(20, 10, 60, 40);
    Select(1);
    const struct {
        double x, y;
        int handle;
    } presses[] = {
        {50, 30, HANDLE_TOP_LEFT},    {80, 30, HANDLE_TOP_RIGHT},
        {50, 50, HANDLE_BOTTOM_LEFT}, {79, 49, HANDLE_BOTTOM_RIGHT},
        {25, 48, HANDLE_BOTTOM_LEFT}, {78, 12, HANDLE_TOP_RIGHT},
    };
    for (const auto& p : presses) {
        Press(p.x, p.y);
        Release(p.x, p.y);
        EXPECT_EQ(State()->active_handle, p.handle) << p.x << ", " << p.y;
    }
}

TEST_F(TransformTool, RotateTakesTheCentreWithinTenClientPixels)
{
    SelectRect(20, 20, 10, 10); // centre (25, 25), corners 10 client pixels away per axis
    Select(0);
    Press(25, 25);
    // 4.5 image pixels = 9 client pixels from the centre, nearer the corner (20, 20).
    Press(21.82, 21.82);
    EXPECT_EQ(State()->active_handle, HANDLE_CENTER);
    // Here the centre is 8 client pixels away on both axes, about 11.3 in all, so it is out of
    // reach and the nearest corner wins.
    Press(21, 21);
    EXPECT_EQ(State()->active_handle, HANDLE_TOP_LEFT);
    // The centre follows its handle.
    Press(25, 25);
    Move(30, 27);
    EXPECT_DOUBLE_EQ(State()->cx, 30);
    EXPECT_DOUBLE_EQ(State()->cy, 27);
}

TEST_F(TransformTool, ALayerWithALayerMaskIsRefused)
{
    CSprite* layer = m_doc.GetActiveLayer();
    ASSERT_NE(layer->AttachMask(layer->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE)), nullptr);
    Select(0);
    Press(50, 50);
    EXPECT_EQ(current_tool->state, TOOL_INACTIVE);
    EXPECT_EQ(State()->active_handle, HANDLE_NONE);
    ToolMouseEvent e = At(50, 50);
    current_tool->cursor_update(current_tool, &e, &m_view);
    EXPECT_EQ(m_view.cursor, Cursor::Refusal);
}

TEST(TransformModes, CtrlSnapsTo15DegreesTruncatingTowardZero)
{
    // The values fit adding half a step and cutting the quotient toward zero: 23 + 7.5 is 2.03
    // steps, giving 30, while -20 + 7.5 is -0.83 steps, giving 0. Negative angles therefore snap
    // later than positive ones, and -25 gives only -15.
    const struct {
        double raw, snapped;
    } cases[] = {{20, 15}, {23, 30}, {-20, 0}, {-25, -15}, {7.4, 0}, {7.5, 15}, {180, 180}};
    for (const auto& c : cases)
        EXPECT_NEAR(rotate_snap_angle(c.raw * M_PI / 180) * 180 / M_PI, c.snapped, 1e-9)
            << c.raw;
}

TEST_F(TransformTool, AFullTurnOfTheRotateHandleKeepsTheAngleWithinHalfATurn)
{
    Select(0);
    Press(0, 0);
    ASSERT_EQ(State()->active_handle, HANDLE_TOP_LEFT);
    double maxAbs = 0;
    for (int step = 1; step <= 48; ++step) {
        // The corner (0, 0) seen from the centre (100, 50) lies at -2.678 radians, so the first
        // step is 10 degrees on from the press. The circle's radius of 80 is shorter than the
        // corner's distance, since only the direction should count.
        const double a = -2.678 + step * (2 * M_PI / 36); // from the corner, clockwise
        Move(100 + 80 * std::cos(a), 50 + 80 * std::sin(a));
        maxAbs = std::max(maxAbs, std::fabs(State()->params[1]));
    }
    EXPECT_LE(maxAbs, M_PI);
    // 48 steps of 10 degrees: a full turn and 120 degrees.
    EXPECT_NEAR(State()->params[1] * 180 / M_PI, 120, 0.5);
    // No key was held during the moves, so both parameters carry the same angle.
    EXPECT_EQ(State()->params[0], State()->params[1]);
}

TEST_F(TransformTool, ScalingStopsOnePixelShortAndModifiersPickTheAxes)
{
    SelectRect(20, 10, 60, 40);
    const struct {
        int state;
        BOOL alt;
        double toX, toY;
        double x2, y2;
    } drags[] = {
        {0, FALSE, 0, 0, 21, 11},                  // past the top-left corner
        {0, FALSE, 100, 70, 101, 71},                  // free
        {TOOL_STATE_CONTROL, FALSE, 100, 70, 101, 50}, // width only
        {0, TRUE, 100, 70, 80, 71},                    // height only
        {TOOL_STATE_CONTROL, TRUE, 110, 60, 111, 70},  // the aspect 3 : 2
    };
    for (const auto& d : drags) {
        // Selecting again brings the box back to the selection, so one drag does not build on the
        // last.
        Select(1);
        Press(79, 49);
        Move(d.toX, d.toY, d.state, d.alt);
        EXPECT_EQ(State()->params[2], d.x2) << d.toX << ", " << d.toY;
        EXPECT_EQ(State()->params[3], d.y2) << d.toX << ", " << d.toY;
        Release(d.toX, d.toY);
    }
}

TEST_F(TransformTool, ScaleMatrixMapsTheBoxOntoTheDraggedOne)
{
    SelectRect(20, 10, 60, 40);
    Select(1);
    Press(79, 49);
    Move(100, 70);
    EXPECT_DOUBLE_EQ(State()->tx1, 20);
    EXPECT_DOUBLE_EQ(State()->ty1, 10);
    EXPECT_DOUBLE_EQ(State()->tx4, 101);
    EXPECT_DOUBLE_EQ(State()->ty4, 71);
    EXPECT_EQ(m_view.page.box[2], 101);
    EXPECT_EQ(m_view.page.startW, 60);
    EXPECT_FALSE(m_view.page.applyDisabled);
    // A typed size keeps the top-left corner.
    scale_tool_set_size(30, 20, current_tool);
    EXPECT_DOUBLE_EQ(State()->tx4, 50);
    EXPECT_DOUBLE_EQ(State()->ty4, 30);
}

TEST(TransformModes, CornersOfAParallelogramGiveAnAffineMatrix)
{
    Matrix3 m;
    // The corners come as top left, top right, bottom left, bottom right, and the matrix maps the
    // unit square onto them. Here 110 + 0 - 10 = 100 and 30 + 70 - 20 = 80, so the fourth corner
    // completes a parallelogram and the perspective terms are exactly 0.
    ASSERT_TRUE(perspective_matrix_from_corners(&m, 10, 20, 110, 30, 0, 70, 100, 80));
    EXPECT_EQ(m.m[2][0], 0);
    EXPECT_EQ(m.m[2][1], 0);
    double x, y;
    matrix3_transform_point(&m, 1, 1, &x, &y);
    EXPECT_DOUBLE_EQ(x, 100);
    EXPECT_DOUBLE_EQ(y, 80);

    // A parallelogram would end at (100, 110), so (80, 90) needs a perspective term.
    ASSERT_TRUE(perspective_matrix_from_corners(&m, 0, 0, 100, 10, 0, 100, 80, 90));
    EXPECT_NE(m.m[2][0], 0);
    matrix3_transform_point(&m, 1, 1, &x, &y);
    EXPECT_NEAR(x, 80, 1e-9);
    EXPECT_NEAR(y, 90, 1e-9);
    // Corners on one line give no matrix.
    const Matrix3 before = m;
    // (100, 50) is the midpoint between (200, 0) and (0, 100). On failure the caller's matrix must
    // stay as it was, byte for byte, which lets a drag keep its last good shape.
    EXPECT_FALSE(perspective_matrix_from_corners(&m, 0, 0, 200, 0, 0, 100, 100, 50));
    EXPECT_FALSE(perspective_matrix_from_corners(&m, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(std::memcmp(&m, &before, sizeof m), 0);
}

TEST_F(TransformTool, ASkewDragThatWouldFoldTheBoxKeepsTheCorners)
{
    Select(5);
    ASSERT_EQ(current_tool->type, TOOL_TYPE_PERSPECTIVE);
    Press(199, 99);
    ASSERT_EQ(State()->active_handle, HANDLE_BOTTOM_RIGHT);
    // params holds the corners as x, y pairs, with the bottom right in 6 and 7.
    Move(180, 90);
    EXPECT_EQ(State()->params[6], 181);
    EXPECT_EQ(State()->params[7], 91);
    const Matrix3 before = State()->transform;
    // To (100, 50), the box's centre, on the line through the other two outer corners.
    Move(99, 49);
    EXPECT_EQ(State()->params[6], 181);
    EXPECT_EQ(State()->params[7], 91);
    EXPECT_EQ(std::memcmp(&State()->transform, &before, sizeof before), 0);
}

// The layer's pixels and place as bytes, to compare results.
std::vector<BYTE> Pixels(const CDibImage* image)
{
    // Four bytes a pixel, row by row. The offset is not part of the list, so the rotation test
    // compares it separately.
    std::vector<BYTE> bytes;
    BYTE colour[4], alpha = 0;
    for (int y = 0; y < image->GetHeight(); ++y)
        for (int x = 0; x < image->GetWidth(); ++x) {
            image_get_pixel_bytes(image, x, y, colour, &alpha);
            bytes.insert(bytes.end(), {colour[0], colour[1], colour[2], alpha});
        }
    return bytes;
}

TEST_F(TransformTool, ShiftReleaseRotatesTheLayerInPlaceAsOneStep)
{
    // Interpolating kinds give the layer an alpha plane first; the reference needs it too.
    ASSERT_TRUE(m_image->CreateAlpha(255));
    Select(0);
    Press(0, 0);
    Move(0, 40);
    // The matrix is copied and the reference computed before the release, because the commit
    // resets the parameters and replaces the layer's pixels.
    const Matrix3 matrix = State()->transform;
    int ox = 0, oy = 0, x = 0, y = 0;
    std::unique_ptr<CDibImage> expected(transform_image(
        m_image, m_image, 0, 0, &matrix, 0, g_appSettings.interpolation, 3, 0, 4, &x, &y, FALSE));
    ASSERT_NE(expected, nullptr);
    Release(0, 40, TOOL_STATE_SHIFT);

    CDibImage* layer = m_doc.GetActiveLayer()->GetImage();
    layer->GetOffset(ox, oy);
    EXPECT_EQ(ox, x);
    EXPECT_EQ(oy, y);
    EXPECT_EQ(Pixels(layer), Pixels(expected.get()));
    EXPECT_EQ(m_doc.GetUndoName(), "Rotate");
    EXPECT_EQ(m_view.posted, std::vector<UINT>{ID_IMAGE_FIT_CANVAS_TO_LAYERS});
    // Bound again around the result, parameters reset.
    EXPECT_EQ(current_tool->state, TOOL_ACTIVE);
    EXPECT_EQ(State()->params[0], 0);
    EXPECT_EQ(State()->x1, x);
    // One undo must take back the pixels and the changed size together and leave no step behind.
    m_doc.UndoLast(TRUE, FALSE, nullptr);
    EXPECT_EQ(m_doc.GetActiveLayer()->GetImage()->GetWidth(), 200);
    EXPECT_EQ(m_doc.GetUndoStepCount(), 0);
}

TEST_F(TransformTool, EachModeNamesItsUndoStep)
{
    const char* names[] = {"Rotate", "Scale", "Skew", "Straighten", "Content Scale",
                           "Perspective Correction"};
    for (int mode = 0; mode < 6; ++mode) {
        Select(mode);
        Drag(199, 99, 190, 95, TOOL_STATE_SHIFT);
        EXPECT_EQ(m_doc.GetUndoName(), names[mode]) << mode;
        // Undone at once, so that the next mode starts from the untouched layer.
        m_doc.UndoLast(TRUE, FALSE, nullptr);
    }
    EXPECT_EQ(m_prompts->prompts.size(), 0u);
}

TEST_F(TransformTool, AReleaseWithoutShiftKeepsTheHandles)
{
    Select(1);
    Drag(199, 99, 150, 80);
    EXPECT_EQ(m_doc.GetUndoStepCount(), 0);
    // The right side went from 200 by 150 - 199 to 151. It stays pending until the explicit commit
    // below, which gives the layer that width.
    EXPECT_EQ(State()->params[2], 151);
    transform_tool_commit(current_tool, &m_view);
    EXPECT_EQ(m_doc.GetActiveLayer()->GetImage()->GetWidth(), 151);
}

TEST_F(TransformTool, WithASelectionTheCutPixelsFloat)
{
    SelectRect(20, 10, 60, 40);
    Select(1);
    Drag(79, 49, 99, 59, TOOL_STATE_SHIFT);
    CSprite* floating = m_doc.GetFloatingLayer();
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(floating->GetName(), "Floating Layer (Transformation)");
    // The drag adds 20 to the width of 60 and 10 to the height of 40.
    EXPECT_EQ(floating->GetImage()->GetWidth(), 80);
    EXPECT_EQ(floating->GetImage()->GetHeight(), 50);
    EXPECT_EQ(m_doc.GetUndoName(), "Scale");
    EXPECT_TRUE(m_view.posted.size() == 1);
}

TEST_F(TransformTool, TransformSelectionModeScalesTheMaskInOneStep)
{
    SelectRect(20, 10, 60, 40);
    g_transformSelectionMode = 1;
    Select(1);
    // In this mode the mask alone is scaled, so the layer's pixels are kept for comparison, and no
    // command to fit the canvas may be posted.
    const std::vector<BYTE> layerBefore = Pixels(m_image);
    Drag(79, 49, 99, 59, TOOL_STATE_SHIFT);
    int x1, y1, x2, y2;
    ASSERT_TRUE(m_doc.GetSelection()->GetBounds(&x1, &y1, &x2, &y2));
    EXPECT_EQ(x1, 20);
    EXPECT_EQ(y1, 10);
    EXPECT_EQ(x2, 100);
    EXPECT_EQ(y2, 60);
    EXPECT_EQ(Pixels(m_doc.GetActiveLayer()->GetImage()), layerBefore);
    EXPECT_TRUE(m_view.posted.empty());
    m_doc.UndoLast(TRUE, FALSE, nullptr);
    ASSERT_TRUE(m_doc.GetSelection()->GetBounds(&x1, &y1, &x2, &y2));
    EXPECT_EQ(x2, 80);
    EXPECT_EQ(y2, 50);
    EXPECT_EQ(m_doc.GetUndoStepCount(), 0);
}

TEST_F(TransformTool, AMissingTargetIsReportedAndNothingChanges)
{
    g_transformSelectionMode = 1;
    Select(0);
    Drag(0, 0, 0, 40, TOOL_STATE_SHIFT);
    ASSERT_EQ(m_prompts->prompts.size(), 1u);
    EXPECT_EQ(m_prompts->prompts[0].text, "There is no selection to transform.");
    EXPECT_EQ(m_doc.GetUndoStepCount(), 0);
    // The failed commit also unbinds the tool, so the next press has to bind it again.
    EXPECT_EQ(current_tool->state, TOOL_INACTIVE);
    EXPECT_EQ(current_tool->view, nullptr);
}

TEST_F(TransformTool, OutlineFollowsTheBoxAndComesOffOnHalt)
{
    Select(2);
    Press(199, 99);
    // The outline is not drawn into the image but kept as shapes in the overlay, so its presence
    // can be checked without reading pixels.
    const ViewOverlay* overlay = State()->core->dc.get();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->IsEmpty());
    Move(150, 80);
    EXPECT_NEAR(State()->tx4, 151, 1e-9);
    EXPECT_NEAR(State()->ty4, 81, 1e-9);
    // Handles sit on whole pixels, truncated.
    EXPECT_NEAR(State()->sx4, 151 * 2 + 3, 2);
    EXPECT_NEAR(State()->sy4, 81 * 2 + 1, 2);
    EXPECT_FALSE(overlay->IsEmpty());
    transform_tool_halt(current_tool, &m_view);
    EXPECT_TRUE(overlay->IsEmpty());
}

TEST_F(TransformTool, TheFirstBindingResetsThePageAndFreeingUnlinksIt)
{
    Select(0);
    Press(5, 5);
    EXPECT_EQ(transform_page_link, &m_view.page);
    EXPECT_TRUE(transform_tool_bound);
    EXPECT_EQ(m_view.page.angleReports, 1);
    // The page is told the box's centre, (100, 50) for the 200 x 100 layer.
    EXPECT_EQ(m_view.page.cx, 100);
    rotate_tool_set_angle(45, current_tool);
    EXPECT_EQ(m_view.page.angleReports, 2);
    EXPECT_DOUBLE_EQ(m_view.page.angle, 45);
    // The same angle again changes nothing.
    rotate_tool_set_angle(45, current_tool);
    EXPECT_EQ(m_view.page.angleReports, 2);
    tools_destroy_current();
    EXPECT_EQ(transform_page_link, nullptr);
    EXPECT_FALSE(transform_tool_bound);
    // The page may still call in after the tool is gone, so a null tool has to be accepted; there
    // is nothing else to check.
    rotate_tool_set_angle(10, nullptr);
}

TEST_F(TransformTool, WithPreviewTheFrameIsAPictureOfTheTurnedPixels)
{
    WriteProfileInt("rotate", "preview", 1);
    Select(0);
    ASSERT_TRUE(State()->image_preview);
    Press(199, 99);
    Move(150, 99);
    const ViewOverlay* overlay = State()->core->dc.get();
    ASSERT_EQ(overlay->Shapes().size(), 1u);
    const OverlayShape& frame = overlay->Shapes()[0];
    ASSERT_EQ(frame.kind, OverlayShape::Kind::Image);
    // The picture holds opaque pixels where the turned layer lies, the box's middle.
    cairo_surface_t* picture = frame.image.get();
    // Canvas (100, 50) is client (203, 101), and the picture begins at the frame's first point, so
    // the difference is the place within the picture. The layer turns about this very point, which
    // is why it is covered at any angle.
    const int x = 100 * 2 + 3 - frame.points[0].x, y = 50 * 2 + 1 - frame.points[0].y;
    const unsigned char* p = cairo_image_surface_get_data(picture) +
                             y * cairo_image_surface_get_stride(picture) + x * 4;
    EXPECT_EQ(p[3], 255);
    // Switching to the outline takes the picture off at once.
    transform_tool_set_image_preview(current_tool, FALSE);
    EXPECT_TRUE(overlay->IsEmpty());
    // The next press puts the outline on.
    Press(150, 99);
    ASSERT_FALSE(overlay->IsEmpty());
    EXPECT_NE(overlay->Shapes()[0].kind, OverlayShape::Kind::Image);
    transform_tool_halt(current_tool, &m_view);
    EXPECT_TRUE(overlay->IsEmpty());
}

TEST_F(TransformTool, CutPixelsThatCannotBeTransformedAreKept)
{
    SelectRect(20, 10, 60, 40);
    Select(1);
    // The press binds the tool to the selection's box, and the release without Shift leaves it
    // uncommitted, so the size can be set on it.
    Press(79, 49);
    Release(79, 49);
    scale_tool_set_size(0, 40, current_tool); // no width: no matrix to invert
    transform_tool_commit(current_tool, &m_view);
    CSprite* floating = m_doc.GetFloatingLayer();
    ASSERT_NE(floating, nullptr);
    int x = 0, y = 0;
    floating->GetPosition(&x, &y);
    // The pixels were already cut out of the layer when the transform failed, so they must come
    // back as a floating layer of the old size in the old place, or they would be lost.
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 10);
    ASSERT_EQ(floating->GetImage()->GetWidth(), 60);
    // Starts as a value other than black, so a read that wrote nothing would not pass for the
    // expected colour.
    COLORREF c = 1;
    floating->GetImage()->GetPixelRGB(5, 5, &c);
    EXPECT_EQ(c, RGB(0, 0, 0));
}

} // namespace

TEST_F(TransformTool, StraightenTakesTheAngleOfTheLineDragged)
{
    Select(3);
    const double tenDegrees = std::tan(10 * M_PI / 180);
    struct Line {
        const char* name;
        double x1, y1, x2, y2;
        double degrees;
    };
    // Y runs downward, so a line falling to the right has a positive angle. Drawn from right to
    // left the same line points the opposite way, and the half turn has to be taken out again to
    // give 10.
    const Line lines[] = {
        {"falling to the right", 20, 40, 120, 40 + 100 * tenDegrees, 10},
        {"a second drag starts afresh", 30, 30, 130, 30 + 100 * tenDegrees, 10},
        {"drawn right to left", 130, 30 + 100 * tenDegrees, 30, 30, 10},
        {"rising to the right", 20, 70, 120, 70 - 100 * tenDegrees, -10},
    };
    for (const Line& line : lines) {
        SCOPED_TRACE(line.name);
        Press(line.x1, line.y1);
        ASSERT_NE(State()->active_handle, HANDLE_CENTER);
        // The stop halfway makes the angle update twice; the second move must measure from the
        // press, not from the first move.
        Move((line.x1 + line.x2) / 2, (line.y1 + line.y2) / 2);
        Move(line.x2, line.y2);
        EXPECT_NEAR(State()->params[0] * 180 / M_PI, line.degrees, 0.5);
        // The page shows the turn the image gets, which levels the line.
        EXPECT_NEAR(m_view.page.angle, -line.degrees, 0.5);
        // Without Shift nothing is committed, so the next line is drawn on the same unturned layer
        // and its angle must replace the last one instead of adding to it.
        Release(line.x2, line.y2);
    }
}
