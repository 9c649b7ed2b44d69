// The Layers palette in the running program shows the document as each command, Undo and
// Redo left it: the active layer's own opacity, mode and locks, and thumbnails of the pixels
// the layers hold now.

#include <algorithm>
#include <functional>

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include "controls/SeparatorComboBox.h"
#include "controls/SliderButton.h"
#include "controls/dialog_items.h"
#include "controls/open_dialog.h"
#include "document/SpriteList.h"
#include "palettes/LayerDlg.h"
#include "palettes/PalettePanes.h"
#include "palettes/UndoHistoryDlg.h"
#include "res/command_ids.h"
#include "res/palette_controls.h"
#include "started_program.h"

namespace {

constexpr int kLayerThumbnailX = 70;

// What the palette's controls above the list show.
struct ShownValues {
    QString opacity;
    QString mode;
    bool transparencyLocked = false;
    bool operator==(const ShownValues&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ShownValues& values)
{
    return out << values.opacity.toStdString() << " " << values.mode.toStdString()
               << (values.transparencyLocked ? " locked" : " unlocked");
}

QCheckBox* TransparencyLock()
{
    return dynamic_cast<QCheckBox*>(GetDlgItem(g_pLayerPalette, IDC_LAYER_LOCK_TRANSPARENCY));
}

ShownValues Shown()
{
    return {g_pLayerPalette->OpacityControl()->text(),
            g_pLayerPalette->ModeControl()->currentText(), TransparencyLock()->isChecked()};
}

// The colour in the middle of the row's layer thumbnail.
QColor ThumbnailMiddle(const CSprite* layer)
{
    const LayerListItem* item = g_pLayerPalette->FindLayerItem(layer);
    return item ? item->layerThumbnail.pixelColor(16, 16) : QColor();
}

class LayersPaletteValues : public StartedProgramTest {
protected:
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        StartedProgramTest::TearDown();
    }

    // What the program does once the user's input is handled: the window shows the change,
    // then the idle pass runs.
    void IdlePass()
    {
        if (CImageDoc* doc = app->ActiveImageDocument())
            Shot(doc);
        for (LONG count = 0; app->OnIdle(count); ++count) {
        }
    }

    // A picture of one colour, open in its own window.
    CImageDoc* OpenPicture(const std::string& name, BYTE red, BYTE green, BYTE blue)
    {
        CDibImage image;
        EXPECT_TRUE(image.CreateDIB(40, 30, 24));
        image.FillRGB(red, green, blue);
        return OpenAsBmp(image, name);
    }

    // In the History palette, the line named `name` chosen and "Undo to" clicked.
    void UndoToHistoryLine(const std::string& name)
    {
        if (!g_pHistoryPalette || !g_pHistoryPalette->isVisible()) {
            ChooseFromMenu(ID_VIEW_HISTORY);
            IdlePass();
        }
        const std::vector<UndoHistoryItem>& lines = g_pHistoryPalette->History().Lines();
        const auto line =
            std::find_if(lines.begin(), lines.end(),
                         [&](const UndoHistoryItem& item) { return item.name == name; });
        ASSERT_NE(line, lines.end());
        auto* list = g_pHistoryPalette->findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        list->setCurrentRow(static_cast<int>(line - lines.begin()));
        auto* undoTo =
            dynamic_cast<QToolButton*>(GetDlgItem(g_pHistoryPalette, IDC_HISTORY_UNDO_TO));
        ASSERT_NE(undoTo, nullptr);
        undoTo->click();
    }

    // A click on the row's thumbnail, as the list box reports it.
    void ClickRow(int row)
    {
        SendMessage(g_pLayerPalette, WM_LIST_ZONE_CLICK, row, kLayerThumbnailX);
        IdlePass();
    }
};

} // namespace

TEST_F(LayersPaletteValues, MergeDownUndoAndRedoShowTheActiveLayersOwnValues)
{
    CImageDoc* doc = OpenPicture("red.bmp", 200, 30, 30);
    ASSERT_NE(doc, nullptr);
    ChooseFromMenu(ID_VIEW_LAYERS);
    ASSERT_NE(g_pLayerPalette, nullptr);
    ChooseFromMenu(ID_LAYER_DUPLICATE);
    IdlePass();

    // The copy on top at 50 % in Multiply with its transparency locked, set in the palette.
    wcSliderButton* opacity = g_pLayerPalette->OpacityControl();
    opacity->selectAll();
    QTest::keyClicks(opacity, "50");
    QTest::keyClick(opacity, Qt::Key_Return);
    CSeparatorComboBox* mode = g_pLayerPalette->ModeControl();
    const int multiply = mode->findText(QStringLiteral("Multiply"));
    mode->setCurrentIndex(multiply);
    emit mode->activated(multiply);
    TransparencyLock()->click();
    IdlePass();
    const ShownValues copy{"50", "Multiply", true};
    const ShownValues plain{"100", "Normal", false};
    ASSERT_EQ(Shown(), copy);

    const struct {
        const char* name;
        std::function<void()> action;
        ShownValues shown;
    } steps[] = {
        {"Merge Down", [&] { ChooseFromMenu(ID_LAYER_MERGE_DOWN); }, plain},
        {"Undo Merge Down", [&] { ChooseFromMenu(ID_EDIT_UNDO); }, plain},
        {"Redo Merge Down", [&] { ChooseFromMenu(ID_EDIT_REDO); }, plain},
        {"Undo Merge Down again", [&] { ChooseFromMenu(ID_EDIT_UNDO); }, plain},
        {"the copy's row", [&] { ClickRow(0); }, copy},
        {"Undo Lock Transparency",
         [&] { ChooseFromMenu(ID_EDIT_UNDO); },
         {"50", "Multiply", false}},
        {"Undo Blend Mode", [&] { ChooseFromMenu(ID_EDIT_UNDO); }, {"50", "Normal", false}},
        {"Undo Opacity", [&] { ChooseFromMenu(ID_EDIT_UNDO); }, plain},
        {"Redo Opacity", [&] { ChooseFromMenu(ID_EDIT_REDO); }, {"50", "Normal", false}},
        {"Redo Blend Mode", [&] { ChooseFromMenu(ID_EDIT_REDO); }, {"50", "Multiply", false}},
        {"Redo Lock Transparency", [&] { ChooseFromMenu(ID_EDIT_REDO); }, copy},
        {"the History palette, undone to the opacity", [&] { UndoToHistoryLine("Layer Opacity"); },
         plain},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.action();
        IdlePass();
        EXPECT_EQ(Shown(), step.shown);
        const CSprite* active = doc->GetActiveLayer();
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(Shown().opacity.toInt(), active->GetOpacity());
        EXPECT_EQ(Shown().transparencyLocked, active->GetLockTransparency() != FALSE);
    }
}

TEST_F(LayersPaletteValues, ThumbnailsFollowTheAnchorOfOpenAsLayersAndItsUndo)
{
    // A blue paste floats over the red picture.
    ASSERT_NE(OpenPicture("blue.bmp", 20, 40, 220), nullptr);
    ChooseFromMenu(ID_SELECT_ALL);
    ChooseFromMenu(ID_EDIT_COPY);
    CImageDoc* doc = OpenPicture("red.bmp", 200, 30, 30);
    ASSERT_NE(doc, nullptr);
    ChooseFromMenu(ID_VIEW_LAYERS);
    ChooseFromMenu(ID_SELECT_ALL);
    ChooseFromMenu(ID_EDIT_PASTE_INTO);
    const CSprite* red = doc->GetLayerList().GetBottom();
    ASSERT_NE(doc->GetFloatingLayer(), nullptr);
    IdlePass();
    // The red layer's own pixels; the paste shows in its own row.
    const QColor redShown(200, 30, 30);
    const QColor anchoredShown(20, 40, 220);
    EXPECT_EQ(ThumbnailMiddle(red), redShown);

    // Open as Layers anchors the paste into the red layer, under the file's layer.
    CDibImage greenPicture;
    ASSERT_TRUE(greenPicture.CreateDIB(8, 6, 24));
    greenPicture.FillRGB(30, 200, 30);
    const std::string green = folder / "green.bmp";
    ASSERT_NE(greenPicture.SaveToFile(green.c_str(), kSaveFormatBmp), 0);
    SetOpenDialogRunner([green](const OpenDialogRequest&) {
        OpenDialogAnswer answer;
        answer.ok = true;
        answer.files = {green};
        return answer;
    });
    ChooseFromMenu(ID_FILE_OPEN_AS_LAYERS);
    SetOpenDialogRunner(nullptr);
    ASSERT_EQ(doc->GetFloatingLayer(), nullptr);
    IdlePass();
    EXPECT_EQ(ThumbnailMiddle(red), anchoredShown);

    const struct {
        UINT command;
        const QColor& shown;
    } steps[] = {{ID_EDIT_UNDO, redShown}, {ID_EDIT_REDO, anchoredShown}, {ID_EDIT_UNDO, redShown}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.command == ID_EDIT_UNDO ? "Undo" : "Redo");
        ChooseFromMenu(step.command);
        IdlePass();
        EXPECT_EQ(ThumbnailMiddle(red), step.shown);
    }
}
