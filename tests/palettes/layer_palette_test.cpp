/*
 * Runs the layer palette against a document with three layers and checks rows, buttons, property
 * controls, undo steps and drawn pixels. The tests change the document or send the palette a zone
 * click, then look at both the layer and the row item that mirrors it. Most row updates happen in
 * the idle pass, so a test that changes the layer list announces the change and then idles before
 * it looks. Layer commands take another path: the buttons post them to the view, where the
 * document's recorder collects them.
 */
#include "palettes/LayerDlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>
#include <QToolButton>

#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "button_pictures.h"
#include "controls/SeparatorComboBox.h"
#include "controls/SliderButton.h"
#include "controls/dialog_items.h"
#include "document/CommandLock.h"
#include "palette_document.h"
#include "palettes/QPaint.h"
#include "res/command_ids.h"
#include "res/palette_controls.h"

namespace {

// This order fixes the positions in the vectors that ButtonStates returns.
const UINT kButtons[] = {IDC_LAYER_NEW,       IDC_LAYER_UP,   IDC_LAYER_DOWN,
                         IDC_LAYER_DUPLICATE, IDC_LAYER_GLUE, IDC_LAYER_DELETE};

class LayerPaletteTest : public ::testing::Test {
protected:
    // The canvas size is a parameter so that a derived fixture can run the same setup on an
    // extreme canvas.
    explicit LayerPaletteTest(int width = 40, int height = 20) : m_doc(width, height) {}

    void SetUp() override
    {
        // Each added layer goes on top of the one before, so the rows list them in reverse. The
        // red one is smaller than the default canvas and offset, which the pixel test relies on.
        m_bottom = m_doc.AddLayer("bottom", RGB(0, 0, 255));
        m_middle = m_doc.AddLayer("middle", RGB(0, 255, 0));
        m_top = m_doc.AddLayer("top", RGB(255, 0, 0), 10, 10, 5, 5);
        m_doc.ShowView();
        ASSERT_TRUE(m_palette.Create(nullptr, 30313, 0, 8800));
        m_palette.resize(360, 400);
        // The palette has to be visible before the idle pass, because a hidden one holds no rows.
        m_palette.show();
        Idle();
    }

    void Idle() { SendMessage(&m_palette, WM_IDLE_UPDATE); }
    // x picks the zone within the row: 10 is on the eye, 40 on the link, 70 and 80 on the layer
    // thumbnail, 100 on the mask cell, and 128 is already past that cell.
    void Click(int row, int x) { SendMessage(&m_palette, WM_LIST_ZONE_CLICK, row, x); }
    std::vector<std::string> RowNames() const
    {
        std::vector<std::string> names;
        for (const auto& item : m_palette.Items())
            names.push_back(item->name);
        return names;
    }
    std::vector<bool> ButtonStates() const
    {
        std::vector<bool> states;
        for (UINT id : kButtons)
            states.push_back(m_palette.Button(id)->isEnabled());
        return states;
    }

    PaletteDocument m_doc;
    // Plain pointers to layers in the document's list; a test that takes one out of the list has
    // to delete it itself.
    CSprite* m_bottom = nullptr;
    CSprite* m_middle = nullptr;
    CSprite* m_top = nullptr;
    // Destroyed before m_doc, since members go in reverse order of declaration.
    CLayerDlg m_palette;
};

} // namespace

TEST_F(LayerPaletteTest, RowsShowTheStackTopFirstWithTheActiveLayerSelected)
{
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"top", "middle", "bottom"}));
    EXPECT_EQ(m_palette.List()->GetCount(), 3);
    EXPECT_EQ(m_palette.List()->GetCurSel(), 0);
    EXPECT_EQ(m_palette.FindLayerItem(m_middle), m_palette.Items()[1].get());
    // The longer side is scaled to 32, so 40 x 20 becomes 32 x 16.
    EXPECT_EQ(m_palette.CanvasPreviewWidth(), 32);
    EXPECT_EQ(m_palette.CanvasPreviewHeight(), 16);
    // New, Up, Down, Duplicate, Glue, Delete.
    EXPECT_EQ(ButtonStates(), (std::vector<bool>{true, false, true, true, false, true}));

    // Stored before the click, so the opacity control can show 30 only by reading it from the
    // newly active layer.
    m_middle->StoreOpacity(30);
    Click(1, 80);
    EXPECT_EQ(m_doc.doc.GetActiveLayer(), m_middle);
    EXPECT_EQ(m_palette.List()->GetCurSel(), 1);
    EXPECT_EQ(m_palette.OpacityControl()->GetPos(), 30);
    // The middle layer has neighbours on both sides, so Up is now enabled as well; for the top
    // layer it was not.
    EXPECT_EQ(ButtonStates(), (std::vector<bool>{true, true, true, true, false, true}));
}

TEST_F(LayerPaletteTest, SynchronisingFollowsAddedRemovedAndReorderedLayers)
{
    // Kept to show that synchronising moves the existing item of a layer instead of making a new
    // one.
    LayerListItem* topItem = m_palette.FindLayerItem(m_top);
    CSprite* extra = m_doc.AddLayer("extra", RGB(9, 9, 9));
    m_doc.doc.GetLayerList().Remove(m_middle);
    // The stack goes from extra, top, middle, bottom to extra, bottom, top once middle is removed
    // and top is moved down.
    m_doc.doc.GetLayerList().MoveToBottom(m_top);
    SendMessage(&m_palette, WM_DOC_CHANGED);
    Idle();
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"extra", "bottom", "top"}));
    EXPECT_EQ(m_palette.FindLayerItem(m_top), topItem);
    EXPECT_EQ(m_palette.List()->GetCurSel(), 0);
    // The list rows hold plain pointers to the palette's items, so both must be in the same order
    // after a reorder.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(m_palette.List()->Item(row)->pData, m_palette.Items()[row].get());
    EXPECT_EQ(m_palette.FindLayerItem(extra)->layer, extra);
    // Deleted only after the idle pass has dropped its row, so no item refers to a dead layer.
    delete m_middle;
}

TEST_F(LayerPaletteTest, ResizedCanvasRebuildsEveryRow)
{
    const LayerListItem* before = m_palette.FindLayerItem(m_top);
    // Thumbnails are sized by the canvas, here 16 x 32 in place of 32 x 16, so the old items
    // cannot be reused.
    m_doc.doc.SetCanvasSize(20, 40);
    m_palette.SyncRows();
    EXPECT_NE(m_palette.FindLayerItem(m_top), before);
    EXPECT_EQ(m_palette.CanvasPreviewWidth(), 16);
    EXPECT_EQ(m_palette.CanvasPreviewHeight(), 32);
}

TEST_F(LayerPaletteTest, EyeClickRecordsOneVisibilityStep)
{
    Click(1, 10);
    EXPECT_FALSE(m_middle->IsVisible());
    EXPECT_FALSE(m_palette.FindLayerItem(m_middle)->visible);
    EXPECT_EQ(m_doc.UndoNames(), (std::vector<std::string>{"Layer visibility"}));
    // The click on another row's eye does not select it.
    EXPECT_EQ(m_palette.List()->GetCurSel(), 0);
}

TEST_F(LayerPaletteTest, LinkClickFlipsTheLinkWithoutUndo)
{
    // The first click links the layer and the second unlinks it; neither leaves an undo step.
    Click(2, 40);
    EXPECT_TRUE(m_bottom->IsLinked());
    Click(2, 40);
    EXPECT_FALSE(m_bottom->IsLinked());
    EXPECT_TRUE(m_doc.UndoNames().empty());
}

TEST_F(LayerPaletteTest, OpacityDragAndTypingEachRecordOneStep)
{
    wcSliderButton* opacity = m_palette.OpacityControl();
    // Changes while the popup is open do not reach the layer, which stays at 100. Closing the
    // popup stores the value and records the one step.
    opacity->OnPopupChanging(80);
    opacity->OnPopupChanging(40);
    EXPECT_EQ(m_top->GetOpacity(), 100);
    opacity->OnPopupClosed(40);
    EXPECT_EQ(m_top->GetOpacity(), 40);
    EXPECT_EQ(m_doc.UndoNames(), (std::vector<std::string>{"Layer Opacity"}));

    // Typing over the selected text.
    opacity->selectAll();
    // The digits arrive as separate keys and the layer follows them, but the whole entry gives a
    // single undo step.
    QTest::keyClicks(opacity, "50");
    EXPECT_EQ(m_top->GetOpacity(), 50) << "the layer follows the typing";
    QTest::keyClick(opacity, Qt::Key_Return);
    EXPECT_EQ(m_top->GetOpacity(), 50);
    EXPECT_EQ(m_doc.UndoNames(), (std::vector<std::string>{"Layer Opacity", "Layer Opacity"}));
    // The step must hold the opacity from before the first key, 40, and not a value from halfway
    // through the typing.
    m_doc.doc.OnEditUndo();
    EXPECT_EQ(m_top->GetOpacity(), 40) << "one undo takes the whole typed number back";
}

TEST_F(LayerPaletteTest, PropertyControlsChangeTheActiveLayer)
{
    CSeparatorComboBox* mode = m_palette.ModeControl();
    const int multiply = mode->findText(QStringLiteral("Multiply"));
    ASSERT_GE(multiply, 0);
    // Setting the index from code does not emit Qt's activated signal, which stands for a choice
    // by the user, so the test emits it itself.
    mode->setCurrentIndex(multiply);
    emit mode->activated(multiply);
    EXPECT_NE(m_top->GetBlendMode(), 0);

    auto* transparency =
        dynamic_cast<QCheckBox*>(GetDlgItem(&m_palette, IDC_LAYER_LOCK_TRANSPARENCY));
    ASSERT_TRUE(transparency);
    transparency->click();
    EXPECT_TRUE(m_top->GetLockTransparency());
    // One step for the blend mode and one for the transparency lock.
    EXPECT_EQ(m_doc.UndoNames().size(), 2u);
}

TEST_F(LayerPaletteTest, PositionLockIsKeptInTheSettingsWithoutUndo)
{
    auto* lock = dynamic_cast<QCheckBox*>(GetDlgItem(&m_palette, IDC_LAYER_LOCK_POSITION));
    ASSERT_TRUE(lock);
    // Unlike the transparency lock, this one goes to the layer and the profile settings and
    // records nothing to undo.
    lock->click();
    EXPECT_TRUE(m_top->IsPositionLocked());
    EXPECT_EQ(GetProfileInt("image", "lock", 0), 1);
    EXPECT_TRUE(m_doc.UndoNames().empty());
}

TEST_F(LayerPaletteTest, FloatingLayerIsTheOnlySelectableRow)
{
    // The top layer stays active, yet its row is no longer usable: while a layer floats, only that
    // layer's row can be chosen.
    m_doc.doc.SetFloatingLayer(m_middle);
    SendMessage(&m_palette, WM_DOC_CHANGED);
    Idle();
    EXPECT_FALSE(m_palette.IsRowUsable(m_palette.FindLayerItem(m_top)));
    EXPECT_TRUE(m_palette.IsRowUsable(m_palette.FindLayerItem(m_middle)));
    Click(2, 80);
    EXPECT_EQ(m_palette.List()->GetCurSel(), 0);
    EXPECT_EQ(m_doc.doc.GetActiveLayer(), m_top);
    // The eye still toggles on an insensitive row.
    Click(2, 10);
    EXPECT_FALSE(m_bottom->IsVisible());
    // New, Up, Down, Duplicate, Glue, Delete.
    EXPECT_EQ(ButtonStates(), (std::vector<bool>{true, false, false, false, true, true}));
    m_doc.doc.SetFloatingLayer(nullptr);
}

TEST_F(LayerPaletteTest, ClicksAreIgnoredWhileCommandsAreLocked)
{
    // The lock is set by a free function, outside the fixture, so it must be lifted again before
    // the test ends.
    SetCommandLock(TRUE);
    Click(1, 10);
    SetCommandLock(FALSE);
    EXPECT_TRUE(m_middle->IsVisible());
}

TEST_F(LayerPaletteTest, CtrlClickOnTheMaskCellOfALayerWithoutMaskDoesNothing)
{
    // The click message carries no key state, so Ctrl is set in the list by hand and cleared
    // afterwards, or the next click would count as a Ctrl click too.
    m_palette.List()->m_wCtrlState = 0x80;
    Click(0, 100);
    m_palette.List()->m_wCtrlState = 0;
    EXPECT_EQ(m_palette.FindLayerItem(m_top)->activePreview, LAYER_PREVIEW_LAYER);
    EXPECT_TRUE(m_doc.UndoNames().empty());
}

TEST_F(LayerPaletteTest, ButtonsPostTheLayerCommandsToTheView)
{
    // Up and Glue are left out because they are disabled here, with the top layer active and none
    // floating, and Qt ignores a click on a disabled button.
    const std::pair<UINT, UINT> cases[] = {
        {IDC_LAYER_NEW, ID_LAYER_NEW},       {IDC_LAYER_DOWN, ID_LAYER_MOVE_DOWN},
        {IDC_LAYER_DUPLICATE, ID_LAYER_DUPLICATE}, {IDC_LAYER_DELETE, ID_LAYER_DELETE}};
    for (auto [button, command] : cases) {
        m_doc.recorder.commands.clear();
        m_palette.Button(button)->click();
        EXPECT_TRUE(m_doc.recorder.commands.empty()) << "posted, not sent";
        // The click only queues the command; it reaches the recorder when the queue is emptied
        // here.
        DispatchPostedMessages();
        EXPECT_EQ(m_doc.recorder.commands, (std::vector<UINT>{command})) << button;
    }
    m_doc.recorder.commands.clear();
    // The rename arrives without emptying the queue, so a double click sends its command directly.
    SendMessage(&m_palette, WM_LIST_DBLCLK, 1, 150);
    EXPECT_EQ(m_doc.recorder.commands, (std::vector<UINT>{ID_LAYER_RENAME}));
}

TEST_F(LayerPaletteTest, WithoutAViewTheListIsEmptyAndTheButtonsDisabled)
{
    m_doc.HideView();
    Idle();
    EXPECT_EQ(m_palette.List()->GetCount(), 0);
    EXPECT_TRUE(m_palette.Items().empty());
    EXPECT_EQ(ButtonStates(), std::vector<bool>(6, false));
}

TEST_F(LayerPaletteTest, HiddenPaletteHoldsNoRowsAndRebuildsWhenShown)
{
    // Hiding alone is followed by an idle pass, which drops the rows; showing needs one as well to
    // build them again.
    m_palette.hide();
    Idle();
    EXPECT_TRUE(m_palette.Items().empty());
    m_palette.show();
    Idle();
    EXPECT_EQ(m_palette.Items().size(), 3u);
}

TEST_F(LayerPaletteTest, ClosingTheDocumentEmptiesTheList)
{
    // No idle pass follows, so the closing message itself must release the document and clear the
    // list.
    SendMessage(&m_palette, WM_DOC_CLOSING, reinterpret_cast<WPARAM>(&m_doc.doc));
    EXPECT_EQ(m_palette.Document(), nullptr);
    EXPECT_EQ(m_palette.List()->GetCount(), 0);
}

TEST_F(LayerPaletteTest, GrabShowsTheEyeTheThumbnailAndTheName)
{
    const QImage shot = m_palette.List()->viewport()->grab().toImage();
    const int rowTop = 1;
    // Row 0: the red layer lies at (5, 5) of a 40 x 20 canvas, so its thumbnail shows red
    // inside black (the layer has no alpha); the canvas preview is 32 x 16, centred.
    const QPoint thumbnail(64 + 1, rowTop);
    // The 16 high preview is centred in 32, so it starts at y 8. Point (3, 10) is (3, 2) in the
    // preview and, at 1.25 canvas pixels each, about (3.75, 2.5) on the canvas, outside the red
    // layer.
    EXPECT_EQ(shot.pixel(thumbnail + QPoint(3, 10)), qRgb(0, 0, 0));
    // (6, 14) is (6, 6) in the preview, about (7.5, 7.5) on the canvas, and so inside the layer
    // that starts at (5, 5).
    EXPECT_EQ(shot.pixel(thumbnail + QPoint(6, 14)), qRgb(255, 0, 0));
    bool red = false;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            red |= shot.pixel(thumbnail + QPoint(x, y)) == qRgb(255, 0, 0);
    EXPECT_TRUE(red);
    // The eye's pupil is black; the name leaves text-coloured pixels right of the cells.
    EXPECT_EQ(shot.pixel(1 + 16, rowTop + 16), qRgb(0, 0, 0));
    // Counts pixels that differ from the list background. The low threshold avoids depending on
    // the exact glyphs of a font.
    int text = 0;
    const QRgb window = m_palette.List()->palette().color(QPalette::Active, QPalette::Base).rgb();
    for (int y = 0; y < 32; ++y)
        for (int x = 100; x < 200; ++x)
            text += shot.pixel(1 + x, rowTop + y) != window;
    EXPECT_GT(text, 10);
}

namespace {
class TallCanvasTest : public LayerPaletteTest {
protected:
    // 1 x 1000 scaled to a height of 32 would be 0.032 pixels wide, which must become 1 and not 0.
    TallCanvasTest() : LayerPaletteTest(1, 1000) {}
};
} // namespace

TEST_F(TallCanvasTest, ThinCanvasKeepsThumbnailsAtLeastOnePixelWide)
{
    EXPECT_EQ(m_palette.CanvasPreviewWidth(), 1);
    EXPECT_EQ(m_palette.CanvasPreviewHeight(), 32);
    for (const auto& item : m_palette.Items()) {
        EXPECT_EQ(item->thumbnailWidth, 1);
        // Also holds for the top layer, which starts at x 5 and so lies wholly outside a canvas
        // one pixel wide.
        EXPECT_FALSE(item->layerThumbnail.isNull());
    }
}

TEST_F(LayerPaletteTest, LongNamesAreCutTo99Characters)
{
    m_middle->SetName(std::string(120, 'n'));
    SendMessage(&m_palette, WM_PALETTE_REBUILD);
    Idle();
    // The limit is on the name held by the row item; the layer was given all 120 characters.
    EXPECT_EQ(m_palette.FindLayerItem(m_middle)->name, std::string(99, 'n'));
}

TEST_F(LayerPaletteTest, MaskCellSwitchesEditingAndCtrlAltToggleApplyAndShow)
{
    CChannel* mask = m_top->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE);
    ASSERT_TRUE(m_top->AttachMask(mask));
    SendMessage(&m_palette, WM_DOC_CHANGED);
    Idle();
    LayerListItem* item = m_palette.FindLayerItem(m_top);
    ASSERT_TRUE(item->hasMask);
    // Attaching a mask makes it the edited part, so the row marks the mask cell without a click.
    EXPECT_EQ(item->activePreview, LAYER_PREVIEW_MASK);
    EXPECT_FALSE(item->maskThumbnail.isNull());

    // A click on the layer thumbnail of the selected row edits the layer again.
    Click(0, 70);
    EXPECT_FALSE(m_top->IsMaskEdited());
    EXPECT_EQ(item->activePreview, LAYER_PREVIEW_LAYER);

    // Ctrl turns the mask off: its inner frame turns red; Alt shows it: green.
    const QPoint innerFrame(96 + 1, 1);
    m_palette.List()->m_wCtrlState = 0x80;
    Click(0, 100);
    m_palette.List()->m_wCtrlState = 0;
    EXPECT_FALSE(m_top->IsMaskEnabled());
    EXPECT_EQ(item->row.pixel(innerFrame), qRgb(255, 0, 0));
    m_palette.List()->m_wAltState = 0x80;
    Click(0, 100);
    m_palette.List()->m_wAltState = 0;
    EXPECT_TRUE(m_top->IsMaskShown());
    EXPECT_EQ(item->row.pixel(innerFrame), qRgb(0, 255, 0));
    // Past the mask cell nothing is targeted.
    m_palette.List()->m_wAltState = 0x80;
    // 128 is 96 + 32, the first x after the mask cell. Had it hit the mask, Alt would have
    // switched the display off again.
    Click(0, 128);
    m_palette.List()->m_wAltState = 0;
    EXPECT_TRUE(m_top->IsMaskShown());
}

TEST_F(LayerPaletteTest, SwitchingBetweenLayerAndMaskTurnsQuickPaintGreyAndBack)
{
    // The foreground colour is global, so it is saved here and put back on the last line.
    const COLORREF foreground = g_foregroundColor;
    g_foregroundColor = RGB(255, 0, 0);
    QPaint quickPaint;
    ASSERT_TRUE(quickPaint.Create(nullptr, 405, 0, 8783));
    CChannel* mask = m_top->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE);
    ASSERT_TRUE(m_top->AttachMask(mask));
    SendMessage(&m_palette, WM_DOC_CHANGED);
    Idle();
    // The new mask is edited first; the layer thumbnail takes the editing back.
    Click(0, 70);
    ASSERT_FALSE(m_top->IsMaskEdited());
    ASSERT_FALSE(quickPaint.Model().IsGreyMode());

    Click(0, 100);
    EXPECT_TRUE(m_top->IsMaskEdited());
    EXPECT_TRUE(quickPaint.Model().IsGreyMode());
    // Pure red turns into a grey of 76, in line with the usual luminance weight of 0.299 x 255 =
    // 76.2.
    EXPECT_EQ(g_foregroundColor, RGB(76, 76, 76));
    Click(0, 70);
    EXPECT_FALSE(m_top->IsMaskEdited());
    EXPECT_FALSE(quickPaint.Model().IsGreyMode());
    // Red cannot be worked out from that grey, so the colour must have been kept while the mask
    // was edited.
    EXPECT_EQ(g_foregroundColor, RGB(255, 0, 0));
    g_foregroundColor = foreground;
}

TEST_F(LayerPaletteTest, EnableChildrenMessageDisablesEveryControl)
{
    // The first parameter is the state to set: 0 disables the controls and 1 enables them again.
    SendMessage(&m_palette, WM_ENABLE_CHILDREN, 0);
    EXPECT_FALSE(m_palette.List()->isEnabled());
    EXPECT_FALSE(m_palette.OpacityControl()->isEnabled());
    SendMessage(&m_palette, WM_ENABLE_CHILDREN, 1);
    EXPECT_TRUE(m_palette.List()->isEnabled());
    EXPECT_TRUE(m_palette.ModeControl()->isEnabled());
}

TEST_F(LayerPaletteTest, EveryButtonShowsAPictureOfItsOwn)
{
    // The buttons are gathered first because the check compares their pictures with one another.
    std::vector<QToolButton*> buttons;
    for (UINT id : kButtons)
        buttons.push_back(m_palette.Button(id));
    ExpectDistinctPictures(buttons);
}
