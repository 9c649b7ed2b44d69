/*
 * Tests the brush mask palette at two levels: BrushMaskModel alone, with points and a box size
 * passed in, and then the CBrushMaskDlg widget driven by mouse events and commands. Both levels
 * work on shared globals, chiefly current_generated_brush, generated_brush_active and
 * g_brushMaskSettings, so the tests set known values before an action and read the globals and the
 * stored profile after it. File dialogs are answered by ModalScript callbacks, and error messages
 * are collected by a recording prompter instead of stopping the run.
 */
#include "palettes/BrushMaskDlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QMenu>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "app/qt_app_support.h"
#include "base/files/DataFolders.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "controls/ButtonCombo.h"
#include "controls/PercentageCtrl.h"
#include "controls/dialog_items.h"
#include "dialogs/BrushSelectDlg.h"
#include "dialogs/MyFileDialog.h"
#include "dialogs/modal_script.h"
#include "document/image_apply_region.h"
#include "platform/message_box.h"
#include "res/command_ids.h"
#include "res/paint_palettes.h"
#include "temp_home.h"
#include "tools/brush_generated.h"
#include "tools/brush_record.h"
#include "tools/brush_table.h"

namespace fs = std::filesystem;

namespace {

// Fixture for the model and palette tests. The Qt application is set up before a test body creates
// widgets, and the prompter is installed so that a test can count the messages a failure produced.
class BrushMaskTest : public testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        SetMessagePrompter(m_prompter);
    }
    // The prompter is a global setting, so it is taken out again before the fixture that created
    // it goes away.
    void TearDown() override { SetMessagePrompter(nullptr); }

    TempHome m_home;
    std::shared_ptr<RecordingPrompter> m_prompter = std::make_shared<RecordingPrompter>();
};

} // namespace

TEST_F(BrushMaskTest, ShapeDragTable)
{
    // The model is built first because the test then relies on current_generated_brush being
    // there.
    BrushMaskModel model;
    ASSERT_NE(current_generated_brush, nullptr);
    // The shape follows from the pointer's offset to the centre: the radius is half the distance,
    // and the aspect is the whole part of |dx / dy|, at least 1. For (110, 30), dx = 50 and dy =
    // -20, so the aspect is 2 and the radius sqrt(2900) / 2 = 26.926. A level move to the right
    // has no dy to divide by and uses dx itself, 20 for (80, 50).
    const SIZE box{120, 100}; // centre (60, 50)
    struct Row {
        const char* name;
        POINT press;
        POINT move;
        bool shift;
        bool changes;
        float aspect;
        float radius;
    } rows[] = {
        {"no move", {70, 50}, {70, 50}, false, false, 0, 0},
        {"straight right: aspect dx", {70, 50}, {80, 50}, false, true, 20, 10},
        {"straight left: aspect 1", {70, 50}, {40, 50}, false, true, 1, 10},
        {"Shift: aspect 1", {70, 50}, {100, 50}, true, true, 1, 20},
        {"|dx / dy| in whole numbers", {70, 50}, {110, 30}, false, true, 2, 26.9258f},
        {"below the box: radius capped", {70, 50}, {60, 300}, false, true, 1, 50},
        {"flat move outside: ignored", {70, 50}, {300, 50}, false, false, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // No row expects aspect 7 or radius 3, so these starting values tell a move that was
        // ignored from one that set the shape.
        current_generated_brush->SetAspectRatio(7);
        current_generated_brush->SetRadius(3);
        ASSERT_TRUE(model.PressPreview(row.press, box));
        EXPECT_EQ(model.MovePreview(row.move, box, row.shift), row.changes);
        if (row.changes) {
            EXPECT_FLOAT_EQ(current_generated_brush->GetAspectRatio(), row.aspect);
            // The expected radius is rounded to four decimals, hence a tolerance rather than a
            // float comparison.
            EXPECT_NEAR(current_generated_brush->GetRadius(), row.radius, 1e-3);
        } else {
            EXPECT_FLOAT_EQ(current_generated_brush->GetAspectRatio(), 7);
            EXPECT_FLOAT_EQ(current_generated_brush->GetRadius(), 3);
        }
        // The release keeps the point's shape (without the Shift rule) and makes the
        // generated brush the one painting uses, even after a built-in brush was picked.
        generated_brush_active = 0;
        EXPECT_TRUE(model.ReleasePreview(row.move, box));
        EXPECT_EQ(generated_brush_active, 1);
        EXPECT_FALSE(model.IsDragging());
    }
    // The radius was set to 3 directly before the last drag, yet the profile holds the capped 50:
    // calling SetRadius on the brush does not store it. The default of -1 makes a key that was
    // never written fail the check.
    EXPECT_EQ(GetProfileInt("brushmask", "radius", -1), 50);
    EXPECT_EQ(GetProfileInt("brushmask", "current", -1), 1);
    // A press outside the box is no drag.
    EXPECT_FALSE(model.PressPreview(POINT{-1, 10}, box));
    // The refused press started no drag, so the release has nothing to finish and returns false.
    EXPECT_FALSE(model.ReleasePreview(POINT{5, 5}, box));
}

TEST_F(BrushMaskTest, SelectReplacesTheBrushOnlyOnceTheFileHasLoaded)
{
    BrushMaskModel model;
    // The last four numbers are read back below as radius 12.5, hardness 75, aspect ratio 3 and
    // angle 45. Hardness is a fraction in the file and a percentage in the model.
    std::ofstream(fs::path(GetBrushesFolder()) / "wide.br")
        << "ZJ-VER\n5.0\nwide\n25.0\n12.5\n0.75\n3.0\n45.0\n";
    std::string chosen = "wide.br";
    // The callback takes the place of the user and runs on both OnSelectBrush calls. It captures
    // `chosen` by reference, so changing that string later changes what the second run does.
    ModalScript<CBrushSelectDlg> script([&](CBrushSelectDlg& dlg) {
        EXPECT_EQ(dlg.CellWidth(), 81);
        dlg.OnInitDialog();
        for (int i = 0; i < static_cast<int>(dlg.Items().size()); ++i)
            if (dlg.Items()[i].label == "wide.br")
                dlg.OnSelect(i);
        // The file is removed after its entry was selected but before IDOK, so the dialog still
        // returns a choice and the failure comes when the brush is loaded.
        if (chosen != "wide.br")
            fs::remove(fs::path(GetBrushesFolder()) / "wide.br");
        return IDOK;
    });
    generated_brush_active = 0;
    model.OnSelectBrush(nullptr, SIZE{81, 62});
    ASSERT_NE(current_generated_brush, nullptr);
    EXPECT_FLOAT_EQ(current_generated_brush->GetRadius(), 12.5f);
    EXPECT_EQ(model.Hardness(), 75);
    EXPECT_EQ(model.Angle(), 45);
    EXPECT_EQ(generated_brush_active, 1);
    EXPECT_EQ(GetProfileInt("brushmask", "hard", -1), 75);
    EXPECT_EQ(GetProfileInt("brushmask", "aspect ratio", -1), 3);
    EXPECT_TRUE(model.CanSave());

    // The file is gone by the time it is read: reported, and the brush stays.
    chosen = "gone";
    // The pointer is kept as well as the radius checked, since a new brush with equal values would
    // otherwise look like the old one.
    CGBrushGenerated* before = current_generated_brush;
    model.OnSelectBrush(nullptr, SIZE{81, 62});
    EXPECT_EQ(current_generated_brush, before);
    EXPECT_EQ(m_prompter->prompts.size(), 1u);
    EXPECT_FLOAT_EQ(current_generated_brush->GetRadius(), 12.5f);
}

TEST_F(BrushMaskTest, SaveAsWritesTheFileAndRemembersItsFolderUnlessItFails)
{
    BrushMaskModel model;
    WriteProfileString("brush", "dir", "");
    // The name has no extension; the save adds ".br", as the check for round.br shows.
    std::string answer = (m_home / "mine") + "/round";
    fs::create_directories(m_home / "mine");
    // `answer` is captured by reference: the same script serves both saves and uses the current
    // path to decide which starting folder to expect.
    ModalScript<MyFileDialog> script([&](MyFileDialog& dlg) {
        // The first time the Brushes folder, then the folder of the last save.
        EXPECT_EQ(dlg.m_ofn.lpstrInitialDir,
                  answer.find("missing") == std::string::npos ? GetBrushesFolder()
                                                              : m_home / "mine");
        EXPECT_EQ(dlg.m_ofn.lpstrTitle, "Get List File Name");
        dlg.SetChosenPaths({answer});
        return IDOK;
    });
    model.OnSaveBrushAs(nullptr);
    EXPECT_TRUE(fs::exists(m_home / "mine/round.br"));
    EXPECT_EQ(GetProfileString("brush", "dir", ""), m_home / "mine");
    EXPECT_TRUE(model.CanSave());
    // The loader returns a new brush that the caller must free, so it goes straight into a
    // unique_ptr.
    std::unique_ptr<CGBrushGenerated> back(brush_generated_load((m_home / "mine/round.br").c_str()));
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->GetRadius(), current_generated_brush->GetRadius());

    // The parent folder does not exist, so writing fails. The user gets one message and the
    // remembered folder stays at the last save that worked.
    answer = m_home / "missing/folder/x.br";
    model.OnSaveBrushAs(nullptr);
    EXPECT_EQ(m_prompter->prompts.size(), 1u);
    EXPECT_EQ(GetProfileString("brush", "dir", ""), m_home / "mine");
}

TEST_F(BrushMaskTest, PaletteDragBarsMaskAndOpacity)
{
    g_pBrushMaskPalette = new CBrushMaskDlg;
    // The unique_ptr owns the palette and the global merely points to it. The global is cleared on
    // the last line, before the palette is destroyed.
    std::unique_ptr<CBrushMaskDlg> palette(g_pBrushMaskPalette);
    ASSERT_TRUE(palette->Create(nullptr, 30325, 0, 8870));
    palette->show();
    QWidget* preview = palette->Preview();

    // A drag in the preview box reshapes the brush and its picture.
    current_generated_brush->SetRadius(3);
    const QImage before = preview->grab().toImage();
    // The end point is 20 to the right of the centre and level with it, which gives radius 20 / 2
    // = 10 and aspect 20 by the rule of the shape table.
    const QPoint centre(preview->width() / 2, preview->height() / 2);
    QTest::mousePress(preview, Qt::LeftButton, {}, centre + QPoint(2, 0));
    QTest::mouseMove(preview, centre + QPoint(20, 0));
    QTest::mouseRelease(preview, Qt::LeftButton, {}, centre + QPoint(20, 0));
    EXPECT_FLOAT_EQ(current_generated_brush->GetRadius(), 10);
    EXPECT_FLOAT_EQ(current_generated_brush->GetAspectRatio(), 20);
    EXPECT_NE(preview->grab().toImage(), before);

    // The menu's Save waits for a brush file.
    std::unique_ptr<QMenu> menu(palette->BuildBrushMenu());
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_TRUE(menu->actions()[0]->isEnabled());
    EXPECT_TRUE(menu->actions()[2]->isEnabled());

    // Mask buttons, colour and opacity.
    QTest::mouseClick(palette->MaskButton(2), Qt::LeftButton);
    // One click has three effects: the setting changes, the buttons act as an exclusive group, and
    // the choice is written to the profile.
    EXPECT_EQ(g_brushMaskSettings.type, 2);
    EXPECT_TRUE(palette->MaskButton(2)->isChecked());
    EXPECT_FALSE(palette->MaskButton(0)->isChecked());
    EXPECT_EQ(GetProfileInt("brushmask", "mask type", -1), 2);
    // The mask colour command copies the global foreground colour, so that global is changed for
    // the check and put back afterwards.
    const COLORREF foreground = g_foregroundColor;
    g_foregroundColor = RGB(1, 2, 3);
    palette->WindowProc(WM_COMMAND, IDC_MASK_COLOR, 0);
    EXPECT_EQ(g_brushMaskSettings.color, RGB(1, 2, 3));
    g_foregroundColor = foreground;
    palette->WindowProc(WM_COMMAND, IDC_MASK_NONE, 0);

    auto* spin = static_cast<QSpinBox*>(GetDlgItem(palette.get(), IDC_BRUSH_OPACITY_SPIN));
    // Setting the spin box from code must also store the value and move the bar; the two controls
    // show one opacity.
    spin->setValue(40);
    EXPECT_EQ(GetProfileInt("qpaint", "opacity", -1), 40);
    EXPECT_EQ(palette->Bar(IDC_BRUSH_OPACITY_BAR)->GetSegmentValue(0), 40u);
    spin->setValue(100);

    // After a built-in brush is picked, a drag of the preview makes the generated brush the
    // one painting uses again.
    if (CButtonCombo1* picker = palette->Picker()) {
        picker->OnCellPicked(3, 3);
        EXPECT_EQ(generated_brush_active, 0);
        EXPECT_EQ(current_brush_index, 3);
        // Press and release at the same point, with no move between them, is enough to switch back
        // to the generated brush.
        QTest::mousePress(preview, Qt::LeftButton, {}, centre);
        QTest::mouseRelease(preview, Qt::LeftButton, {}, centre);
        EXPECT_EQ(generated_brush_active, 1);
    }

    // The hardness bar's drag sets the brush's hardness and makes it current.
    generated_brush_active = 0;
    CPercentageCtrl* hardness = palette->Bar(IDC_BRUSH_HARDNESS_BAR);
    // The bar is dragged by the edge between its segments, so the press has to land on that
    // position, which depends on the widget's height.
    const int split = hardness->Bar().SplitPosition(0, hardness->height());
    QTest::mousePress(hardness, Qt::LeftButton, {}, QPoint(5, split));
    QTest::mouseMove(hardness, QPoint(5, split - 10));
    QTest::mouseRelease(hardness, Qt::LeftButton, {}, QPoint(5, split - 10));
    // Compared with the bar's own value because the percentage that 10 pixels stand for varies
    // with the height. The bar counts in percent, the brush in fractions.
    EXPECT_FLOAT_EQ(current_generated_brush->GetHardness(),
                    hardness->GetSegmentValue(0) / 100.0f);
    EXPECT_EQ(generated_brush_active, 1);
    g_pBrushMaskPalette = nullptr;
}
