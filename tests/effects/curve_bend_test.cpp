// Warp: the outlines and their editing, the bend of a layer, the point file and the command.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "document/Channel.h"
#include "document/CommandLock.h"
#include "document/Sprite.h"
#include "effect_doc.h"
#include "effects/curve_bend.h"
#include "document/last_filter.h"
#include "res/command_ids.h"
#include "temp_home.h"

namespace {

// Puts back the warp state that outlives a test: the remembered curves and the dialog runner. It
// works from the destructor so that a failed ASSERT, which returns from the test, cannot skip it.
struct StateGuard {
    ~StateGuard()
    {
        // With the flag left set, a later curve_bend_new would start from this test's curves
        // instead of the initial ones.
        g_curveBendLastValid = FALSE;
        SetWarpDialogRunner(nullptr);
    }
};

// The upper outline with a third point at (0.5, 0.6), the rest initial.
void BumpUpper(CurveBendState& s)
{
    // Points are indexed by outline, slot and coordinate (0 for x, 1 for y). An outline at y = 0.5
    // bends nothing, so 0.6 lifts the middle by 0.1. The tests below show that this scales with
    // the width of the layer and not its height: 10 rows at 101 pixels wide, 6 rows at 64.
    s.points[kCurveBendUpper][8][0] = 0.5;
    s.points[kCurveBendUpper][8][1] = 0.6;
}

CDibImage* LayerImage(AdjustDocument& d)
{
    // Asks the layer again on each call. The bend result is read through the layer, whereas
    // d.image is the picture that was handed to the bend.
    return d.layer->GetImage();
}

Rgba At(CDibImage* image, int x, int y)
{
    COLORREF c = 0;
    image->GetPixelRGB(x, y, &c);
    return {GetRValue(c), GetGValue(c), GetBValue(c), image->GetAlpha(x, y)};
}

bool Same(Rgba a, Rgba b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST(CurveBend, InitialOutlinesKeepSizeAndPixels)
{
    StateGuard guard;
    AdjustDocument d(23, 17, varied_pixel, true);
    // Copied first, because without preview the bend changes the layer itself.
    const std::vector<Rgba> before = Pixels(d);
    CurveBendState s;
    // With FALSE for preview the function returns the layer it was given the image of, not a new
    // one.
    ASSERT_EQ(curve_bend_apply(s, d.image, FALSE), d.layer);
    CDibImage* image = LayerImage(d);
    ASSERT_EQ(image->GetWidth(), 23);
    ASSERT_EQ(image->GetHeight(), 17);
    // Pixels lists the image row by row, so a running index matches as long as y is the outer
    // loop.
    int i = 0;
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x, ++i)
            ASSERT_TRUE(Same(At(image, x, y), before[i])) << x << "," << y;
    int ox, oy;
    image->GetOffset(ox, oy);
    EXPECT_EQ(ox, 0);
    EXPECT_EQ(oy, 0);
}

TEST(CurveBend, UpperBumpRaisesTheMiddleOfTheTopRow)
{
    StateGuard guard;
    AdjustDocument d(101, 40, varied_pixel, true);
    const std::vector<Rgba> before = Pixels(d);
    // An offset other than zero shows whether the bend keeps the layer's place on the canvas.
    d.image->SetOffset(7, 9);
    CurveBendState s;
    BumpUpper(s);
    curve_bend_apply(s, d.image, FALSE);
    CDibImage* image = LayerImage(d);
    ASSERT_EQ(image->GetWidth(), 101);
    ASSERT_EQ(image->GetHeight(), 50); // 10 rows above, none below
    // The top row's middle lands in the first row, its ends 10 rows lower.
    EXPECT_GT(image->GetAlpha(50, 0), 0);
    // The corner lies above the bent edge, in an area that no source pixel reaches.
    EXPECT_EQ(image->GetAlpha(0, 0), 0);
    EXPECT_TRUE(Same(At(image, 0, 10), before[0]));
    // The bottom row stays straight.
    for (int x = 0; x < 101; ++x)
        ASSERT_TRUE(Same(At(image, x, 49), before[39 * 101 + x])) << x;
    // The centre stays where it was.
    int ox, oy;
    // The result is centred on the old centre, not aligned with its top. For y this means oy + 25
    // = 9 + 20, so the offset goes from 9 to 4: up by half of the 10 added rows. The width is
    // unchanged, so x stays 7.
    image->GetOffset(ox, oy);
    EXPECT_EQ(ox + 101 / 2, 7 + 101 / 2);
    EXPECT_EQ(oy + 50 / 2, 9 + 40 / 2);
}

TEST(CurveBend, LayerWithoutAlphaGetsOneTransparentOutsideTheBend)
{
    StateGuard guard;
    AdjustDocument d(101, 20, varied_pixel, false);
    CurveBendState s;
    BumpUpper(s);
    curve_bend_apply(s, d.image, FALSE);
    CDibImage* image = LayerImage(d);
    // Has to hold before the alpha checks mean anything: the layer had no alpha, and the bend must
    // add it to mark the uncovered area.
    ASSERT_TRUE(image->HasAlpha());
    EXPECT_EQ(image->GetAlpha(0, 0), 0);
    // At both ends the picture starts 10 rows down, so row 5 of the last column is still outside,
    // while (50, 15) is well inside and must be fully opaque.
    EXPECT_EQ(image->GetAlpha(100, 5), 0);
    EXPECT_EQ(image->GetAlpha(50, 15), 255);
}

TEST(CurveBend, OneRowLayerBendsByTheUpperOutlineAlone)
{
    StateGuard guard;
    AdjustDocument d(101, 1, varied_pixel, true);
    CurveBendState s;
    BumpUpper(s);
    ASSERT_NE(curve_bend_apply(s, d.image, FALSE), nullptr);
    CDibImage* image = LayerImage(d);
    // The single row is spread over 1 + 10 rows: its middle lands in row 0 and its ends in row 10.
    EXPECT_EQ(image->GetHeight(), 11);
    EXPECT_GT(image->GetAlpha(50, 0), 0);
    EXPECT_GT(image->GetAlpha(0, 10), 0);
}

// Without smoothing a gap of diff rows takes the moved pixel's colour for k < diff / 2 and
// the colour of the source pixel above it for the rest.
TEST(CurveBend, HoleFillingWithoutSmoothing)
{
    CurveBendState s;
    s.smoothing = FALSE;
    s.antialias = FALSE;
    // One shift per column for the upper outline, then the same for the lower. Only the middle
    // column of the upper one moves, by 8 rows.
    s.samples[0] = {0, 8, 0};
    s.samples[1] = {0, 0, 0};
    // The extents are derived from the samples, so this has to follow any change to them and come
    // before the extend calls.
    curve_bend_curve_extents(s, 2);
    ASSERT_EQ(curve_bend_upper_extend(s, 3, 3), 8);
    ASSERT_EQ(curve_bend_lower_extend(s, 3, 3), 0);

    // The target has the 3 source rows plus the 8 of the upper extent. It starts fully
    // transparent, so an alpha of 255 in each row of the column proves that no gap was left.
    CDibImage src, dst;
    src.CreateDIB(3, 3, 24);
    src.CreateAlpha(255);
    for (int y = 0; y < 3; ++y)
        src.SetPixelRGB(1, y, RGB(10 * (y + 1), 0, 0));
    dst.CreateDIB(3, 11, 24);
    dst.CreateAlpha(0);
    BendPixelAccess from, to;
    bend_pixels_init(from, &src);
    bend_pixels_init(to, &dst);
    curve_bend_vertical_bend(s, from, to);
    // dy per row: -8, -4, 0; rows land at 0, 5 and 10.
    const int expected[11] = {10, 10, 10, 10, 20, 20, 20, 20, 20, 30, 30};
    // The gaps are filled upwards from the pixel that moved. Source row 1 lands at 5 with diff =
    // 5, so k = 0 and 1 (rows 5 and 4) take its 20, and rows 3 to 1 take the 10 from above.
    // Likewise rows 10 and 9 are 30, and rows 8 to 6 are 20.
    for (int row = 0; row < 11; ++row) {
        COLORREF c = 0;
        dst.GetPixelRGB(1, row, &c);
        EXPECT_EQ(GetRValue(c), expected[row]) << "row " << row;
        EXPECT_EQ(dst.GetAlpha(1, row), 255) << "row " << row;
    }
}

TEST(CurveBend, OutlineEditing)
{
    CurveBendState s;
    BumpUpper(s);
    s.heights[kCurveBendUpper][10] = 200;
    // Mirroring copies the current outline to the other one, upside down: a y of 0.6 becomes 1 -
    // 0.6 = 0.4 and a height of 200 becomes 255 - 200 = 55. A free slot must be copied as free,
    // since turning its marker over would make it look like a point.
    curve_bend_mirror(s);
    EXPECT_DOUBLE_EQ(s.points[kCurveBendLower][8][0], 0.5);
    EXPECT_NEAR(s.points[kCurveBendLower][8][1], 0.4, 1e-12);
    EXPECT_EQ(s.heights[kCurveBendLower][10], 55);
    EXPECT_EQ(s.points[kCurveBendLower][3][0], kCurveBendFreeSlot);

    // Makes the two outlines differ in a way that mirroring could not produce, so the swap below
    // is seen to exchange both points and heights.
    s.points[kCurveBendLower][8][1] = 0.3;
    curve_bend_swap(s);
    EXPECT_DOUBLE_EQ(s.points[kCurveBendUpper][8][1], 0.3);
    EXPECT_DOUBLE_EQ(s.points[kCurveBendLower][8][1], 0.6);
    EXPECT_EQ(s.heights[kCurveBendUpper][10], 55);

    // Reset works on the current outline only. It also has to drop the grabbed point, because the
    // slot it refers to is free afterwards.
    s.currentOutline = kCurveBendLower;
    s.grabbedPoint = 4;
    curve_bend_reset_outline(s);
    EXPECT_EQ(s.points[kCurveBendLower][8][0], kCurveBendFreeSlot);
    EXPECT_EQ(s.heights[kCurveBendLower][10], 127);
    EXPECT_EQ(s.grabbedPoint, -1);
    EXPECT_DOUBLE_EQ(s.points[kCurveBendUpper][8][1], 0.3); // the other outline stays
}

TEST(CurveBend, EditsAskForGraphAndWithPreviewForABend)
{
    CurveBendState s;
    std::vector<int> flags;
    // Edits report through this callback instead of drawing. The order of the recorded values
    // matters: the graph is requested first, then the bend if preview is on.
    s.update = [&](int f) { flags.push_back(f); };
    curve_bend_mirror(s);
    EXPECT_EQ(flags, std::vector<int>({kCurveBendGraph}));
    flags.clear();
    s.preview = TRUE;
    curve_bend_swap(s);
    EXPECT_EQ(flags, std::vector<int>({kCurveBendGraph, 24}));
}

TEST(CurveBend, LastWarpCurvesComeBack)
{
    StateGuard guard;
    CurveBendState s;
    BumpUpper(s);
    curve_bend_save_last(s);
    CDibImage image;
    // A new state starts from the saved curves and also becomes the global current one; freeing it
    // clears that global again.
    CurveBendState* again = curve_bend_new(&image);
    EXPECT_EQ(g_curveBend, again);
    EXPECT_DOUBLE_EQ(again->points[kCurveBendUpper][8][1], 0.6);
    curve_bend_free(again);
    EXPECT_EQ(g_curveBend, nullptr);
}

// Graph events in the box's client pixels: cx = x - 3 clamped to 0..255.
TEST(CurveBend, GraphEvents)
{
    CurveBendState s;
    int graphs = 0, bends = 0;
    // Everything other than a plain graph request is counted as a bend.
    s.update = [&](int f) { (f == kCurveBendGraph ? graphs : bends) += 1; };
    struct Row {
        const char* what;
        CurveBendEvent event;
        int x, y;
        int slot;       // -1: nothing to check
        double px, py;  // that slot afterwards (-1 for free)
        int grabbed;
    };
    // Client y runs downwards and outline y upwards: with cy = y - 3, the stored value is (255 -
    // cy) / 255, so 3 gives 1.0 and 258 gives 0.0. The slot follows x: 150 gives (147 + 8) / 16 =
    // 9 and 100 gives (97 + 8) / 16 = 6.
    const Row rows[] = {
        // 131 - 3 = 128 is far from both ends: slot (128 + 8) / 16 = 8.
        {"press adds a point", CurveBendEvent::Press, 131, 3, 8, 128 / 255.0, 1.0, 8},
        {"drag moves it", CurveBendEvent::Drag, 150, 131, 9, 147 / 255.0, 127 / 255.0, 9},
        {"drag past the right neighbour removes it", CurveBendEvent::Drag, 300, 131, 9, -1, -1, 9},
        {"drag back restores it", CurveBendEvent::Drag, 100, 258, 6, 97 / 255.0, 0.0, 6},
        {"release drops the grab", CurveBendEvent::Release, 100, 100, 6, 97 / 255.0, 0.0, -1},
        {"press near the left end takes it", CurveBendEvent::Press, 0, 200, 0, 0.0, 58 / 255.0, 0},
    };
    // The rows are one continuous gesture on the same state, so their order matters. Dragging past
    // a neighbour frees the slot but keeps the grab, which is why the next drag can bring the
    // point back.
    for (const Row& r : rows) {
        curve_bend_graph_event(s, r.event, r.x, r.y);
        EXPECT_EQ(s.grabbedPoint, r.grabbed) << r.what;
        EXPECT_NEAR(s.points[0][r.slot][0], r.px, 1e-12) << r.what;
        EXPECT_NEAR(s.points[0][r.slot][1], r.py, 1e-12) << r.what;
    }
    // Both end points and the one dropped in slot 6; the slots the point passed through on the way
    // must be free again.
    EXPECT_EQ(curve_bend_used_slots(s, kCurveBendUpper), 3);
    EXPECT_EQ(bends, 0); // a release re-bends only with Preview on
    s.preview = TRUE;
    curve_bend_graph_event(s, CurveBendEvent::Release, 10, 10);
    EXPECT_EQ(bends, 1);
    EXPECT_GT(graphs, 0);
}

TEST(CurveBend, CurveHeightsFollowThePoints)
{
    CurveBendState s;
    // The table of a new state holds 127, so calculating even an untouched outline changes it to
    // 128.
    curve_bend_calculate_curve(s, 255, 255, TRUE);
    // Half height is 127.5: the spline rounds it up over the whole width.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(s.heights[0][i], 128) << i;
    BumpUpper(s);
    curve_bend_calculate_curve(s, 255, 255, TRUE);
    // 0.6 * 255 = 153: the curve passes through the added point.
    EXPECT_EQ(s.heights[0][127], 153);
    EXPECT_LT(s.heights[0][20], s.heights[0][100]);
    EXPECT_EQ(s.heights[1][127], 127); // only the current outline
}

TEST(CurveBend, ThumbnailSizes)
{
    // The longer side becomes 128 and the other follows in proportion, but never drops below 1: 1
    // x 5000 would scale to a width of about 0.03.
    struct Row {
        int w, h, tw, th;
    } rows[] = {{200, 400, 64, 128}, {400, 200, 128, 64}, {128, 128, 128, 128},
                {1, 5000, 1, 128},   {5000, 1, 128, 1}};
    for (const Row& r : rows) {
        const SIZE s = curve_bend_thumbnail_size(r.w, r.h);
        EXPECT_EQ(s.cx, r.tw) << r.w << "x" << r.h;
        EXPECT_EQ(s.cy, r.th) << r.w << "x" << r.h;
    }
}

TEST(CurveBend, PreviewBendsTheThumbnailNotTheLayer)
{
    StateGuard guard;
    AdjustDocument d(200, 400, varied_pixel, false);
    const std::vector<Rgba> before = Pixels(d);
    CurveBendState s;
    // The preview document is built from this image, so it has to be set first.
    s.sourceImage = d.image;
    curve_bend_make_preview_doc(s);
    ASSERT_NE(s.thumbnailLayer, nullptr);
    CDibImage* thumb = s.thumbnailLayer->GetImage();
    ASSERT_EQ(thumb->GetWidth(), 64);
    ASSERT_EQ(thumb->GetHeight(), 128);
    // The scale is 200 / 64 = 3.125, so thumbnail pixel (10, 20) is source pixel (31, 62), with
    // the fractions cut off. The colour is copied from that one pixel, not averaged.
    EXPECT_TRUE(Same(At(thumb, 10, 20), before[int(3.125 * 20) * 200 + int(10 * 3.125)]));
    BumpUpper(s);
    // With TRUE for preview the result goes to a separate hidden layer, so the thumbnail can be
    // bent again from unchanged pixels.
    CSprite* bent = curve_bend_apply(s, thumb, TRUE);
    ASSERT_NE(bent, nullptr);
    // Named after the hidden working copy, and hidden like it.
    EXPECT_EQ(bent->GetName(), "curve_bend_dummylayer_b");
    EXPECT_FALSE(bent->IsVisible());
    // 6 is a tenth of the thumbnail's width of 64, rounded down.
    EXPECT_EQ(bent->GetImage()->GetHeight(), 128 + 6);
    EXPECT_EQ(Pixels(d), before);
    EXPECT_TRUE(d.doc.GetUndoArray().empty());
}

// --- Point file --------------------------------------------------------------------------

std::string InitialFile()
{
    // Spelled out in full rather than built with the writer's own helpers, so that a change in
    // spacing, signs or line ends shows up.
    std::string t = "POINTFILE_CURVE_BEND\r\nVERSION 1.0\r\n\r\n"
                    "# points for upper and lower smooth curve (0.0 <= pt <= 1.0)\r\n"
                    "# there are upto 17 points where unused points are set to -1\r\n"
                    "#       UPPERX     UPPERY      LOWERX    LOWERY\r\n\r\n";
    // Each line holds one slot as upper x, upper y, lower x, lower y. In the initial state only
    // the first and last slots are used; the others carry -1.
    for (int i = 0; i < 17; ++i) {
        if (i == 0)
            t += "POINTS +0.000000  +0.500000   +0.000000  +0.500000\r\n";
        else if (i == 16)
            t += "POINTS +1.000000  +0.500000   +1.000000  +0.500000\r\n";
        else
            t += "POINTS -1.000000  -1.000000   -1.000000  -1.000000\r\n";
    }
    t += "\r\n# y values for upper/lower freehand curve (0 <= y <= 255) \r\n"
         "# there must be exactly 256 y values \r\n#     UPPER_Y  LOWER_Y\r\n\r\n";
    for (int i = 0; i < 256; ++i)
        t += "VAL_Y 127  127\r\n";
    return t;
}

std::string PointsFile(int pointLines, const char* point = "0.25 0.75 0.5 0.125")
{
    // Uses bare line feeds and leaves out the height section: both are accepted by the reader.
    std::string t = "POINTFILE_CURVE_BEND\nVERSION 1.0\n";
    for (int i = 0; i < pointLines; ++i)
        t += std::string("POINTS ") + point + "\n";
    return t;
}

TEST(CurveBendPoints, InitialStateWritesByteForByte)
{
    CurveBendState s;
    EXPECT_EQ(curve_bend_points_text(s), InitialFile());
}

TEST(CurveBendPoints, WriteAndReadRoundTrip)
{
    TempFolder folder;
    CurveBendState s;
    BumpUpper(s);
    // A point in the lower outline and the last height entry make sure that both columns and the
    // far end of the table survive the trip.
    s.points[1][3][0] = 0.2;
    s.points[1][3][1] = 0.9;
    s.heights[0][5] = 3;
    s.heights[1][255] = 250;
    const std::string path = folder / "curve.pnt";
    ASSERT_EQ(curve_bend_write_points(s, path), 0);
    CurveBendState t;
    ASSERT_EQ(curve_bend_read_points(t, path), 0);
    // Points are stored with six decimals, hence the tolerance. Heights are whole numbers and must
    // come back exactly.
    for (int o = 0; o < 2; ++o)
        for (int i = 0; i < 17; ++i)
            for (int c = 0; c < 2; ++c)
                EXPECT_NEAR(t.points[o][i][c], s.points[o][i][c], 1e-6);
    EXPECT_EQ(0, std::memcmp(t.heights, s.heights, sizeof s.heights));
    EXPECT_EQ(curve_bend_points_text(t), curve_bend_points_text(s));
}

TEST(CurveBendPoints, ReaderTakesSeventeenPointLinesAtMost)
{
    CurveBendState s;
    // The warnings go to standard output. The three lines beyond the 17th each give one, all with
    // index 17, because the counter stops there.
    testing::internal::CaptureStdout();
    ASSERT_EQ(curve_bend_read_points_text(s, PointsFile(20), "a.pnt"), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "warnig: BAD points[17] in file a.pnt are ignored\n"
                   "warnig: BAD points[17] in file a.pnt are ignored\n"
                   "warnig: BAD points[17] in file a.pnt are ignored\n");
    for (int i = 0; i < 17; ++i)
        EXPECT_DOUBLE_EQ(s.points[0][i][0], 0.25);

    // Slots that the file does not mention keep what they had: after 10 lines slot 10 is still
    // free and slot 16 is still the initial end point.
    CurveBendState t;
    ASSERT_EQ(curve_bend_read_points_text(t, PointsFile(10), "b.pnt"), 0);
    EXPECT_DOUBLE_EQ(t.points[1][9][1], 0.125);
    EXPECT_EQ(t.points[0][10][0], kCurveBendFreeSlot);
    EXPECT_DOUBLE_EQ(t.points[0][16][0], 1.0);
}

TEST(CurveBendPoints, BadFilesChangeNothing)
{
    // There are two kinds of bad input. A missing header or an upper outline without any used slot
    // refuses the file with -2. A bad line is skipped with a warning, and the read still gives 0.
    struct Row {
        const char* what;
        std::string text;
        int result;
        const char* warning;
    } rows[] = {
        {"no header", "VERSION 1.0\nPOINTS 0.1 0.1 0.1 0.1\n", -2, ""},
        {"no used slot", PointsFile(17, "-1 -1 0.5 0.5"), -2, ""},
        {"value above 1", PointsFile(1, "1.5 0.5 0.5 0.5"), 0,
         "warnig: BAD points[0] in file c.pnt are ignored\n"},
        {"not numbers", PointsFile(1, "nan 0.5 0.5 0.5"), 0,
         "warnig: BAD points[0] in file c.pnt are ignored\n"},
        {"three numbers", PointsFile(1, "0.5 0.5 0.5"), 0,
         "warnig: BAD points[0] in file c.pnt are ignored\n"},
        {"bad height", "POINTFILE_CURVE_BEND\nVAL_Y 12 x\n", 0,
         "warnig: BAD y_vals[0] in file c.pnt are ignored\n"},
    };
    // The written text covers all points and heights, so comparing it shows a change anywhere in
    // the state. A line with one bad number must therefore store none of its values, not even the
    // good 12 in the height row.
    const std::string initial = curve_bend_points_text(CurveBendState{});
    for (const Row& r : rows) {
        CurveBendState s;
        testing::internal::CaptureStdout();
        EXPECT_EQ(curve_bend_read_points_text(s, r.text, "c.pnt"), r.result) << r.what;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), r.warning) << r.what;
        EXPECT_EQ(curve_bend_points_text(s), initial) << r.what;
    }
    CurveBendState s;
    // A path that cannot be opened gives -1, for reading and writing alike.
    EXPECT_EQ(curve_bend_read_points(s, "/nonexistent/folder/x.pnt"), -1);
    EXPECT_EQ(curve_bend_write_points(s, "/nonexistent/folder/x.pnt"), -1);
}

TEST(CurveBendPoints, CrLfAndLfBothRead)
{
    CurveBendState a, b;
    std::string lf = PointsFile(2);
    std::string crlf;
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    ASSERT_EQ(curve_bend_read_points_text(a, lf, "x"), 0);
    ASSERT_EQ(curve_bend_read_points_text(b, crlf, "x"), 0);
    EXPECT_EQ(curve_bend_points_text(a), curve_bend_points_text(b));
    // Equal states could also mean that neither text was read, so one value from the second line
    // is checked as well.
    EXPECT_DOUBLE_EQ(b.points[0][1][0], 0.25);
}

// --- The command -------------------------------------------------------------------------

class WarpCommandTest : public ::testing::Test {
protected:
    // Stands in for the dialog: it notes which image the command would open and creates the state,
    // so g_curveBend is set as the tests below expect.
    void SetUp() override
    {
        SetWarpDialogRunner([this](CDibImage* image) {
            opened.push_back(image);
            curve_bend_new(image);
        });
    }
    void TearDown() override
    {
        // Null when the command was refused and no state was made.
        if (g_curveBend)
            curve_bend_free(g_curveBend);
        // The runner captures this fixture, so it must not stay installed after the fixture is
        // gone.
        SetWarpDialogRunner(nullptr);
        SetCommandLock(FALSE);
    }
    // Pointers for comparison only; the fixture does not own these images.
    std::vector<CDibImage*> opened;
};

TEST_F(WarpCommandTest, WholeLayerWithoutSelection)
{
    AdjustDocument d(8, 8, varied_pixel, true);
    g_nLastFilterCommand = 0;
    d.doc.OnWarp();
    ASSERT_EQ(opened.size(), 1u);
    // Without a selection the command works on the layer's own image, and opening it records no
    // undo step.
    EXPECT_EQ(opened[0], d.image);
    EXPECT_EQ(g_nLastFilterCommand, ID_FILTER_WARP);
    EXPECT_TRUE(d.doc.GetUndoArray().empty());
}

TEST_F(WarpCommandTest, LayerWithMaskIsRefused)
{
    ScopedPrompter prompter;
    AdjustDocument d(8, 8, varied_pixel, true);
    // The test keeps ownership of the mask, so the layer has to let go of it below, before the
    // pointer deletes it at the end of the test.
    std::unique_ptr<CChannel> mask(CChannel::NewSelection(8, 8, &d.doc));
    d.layer->SetLayerMask(mask.get());
    d.doc.OnWarp();
    d.layer->SetLayerMask(nullptr);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>({"Can not work on the layer with mask"}));
}

TEST_F(WarpCommandTest, SelectionFloatsAndCancelTakesTheGroupBack)
{
    AdjustDocument d(8, 8, varied_pixel, true);
    d.Select(2, 2, 6, 6, 255);
    const std::vector<Rgba> before = Pixels(d);
    d.doc.OnWarp();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0], d.image);
    // The selection spans 2 to 6 with the right edge excluded, so the floating image is 4 pixels
    // wide.
    EXPECT_EQ(opened[0]->GetWidth(), 4);
    const std::vector<std::string> names = UndoNames(d.doc);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "Floating Layer");
    EXPECT_EQ(names.back(), "Floating Layer");
    ASSERT_NE(g_curveBend, nullptr);
    // Cancelling must take back the whole group that floating recorded, not just its last step:
    // history, active layer and pixels are all as before the command.
    curve_bend_take_back_float(*g_curveBend);
    EXPECT_TRUE(d.doc.GetUndoArray().empty());
    EXPECT_EQ(d.doc.GetActiveLayer(), d.layer);
    EXPECT_EQ(Pixels(d), before);
}

} // namespace
