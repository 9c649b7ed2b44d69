// The filters and styles browser in its window: the preview size, the ring that Next and
// Back walk, previews made on a private copy, Apply on the document itself.

#include "dialogs/PreviewFilterDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include "app/qt_app_support.h"
#include "base/settings/app_settings.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "controls/BitmapCtrl.h"
#include "controls/StatusProgressControl.h"
#include "dialogs/BrowserPreview.h"
#include "dialogs/CommandTreeWidget.h"
#include "dialogs/PreviewFilterDlgView.h"
#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "res/batch_dialogs.h"
#include "res/command_ids.h"
#include "settings_test_support.h"

namespace {

// An image larger than the 360 x 280 area shrinks by one factor for both sides, and the results
// are truncated: 361 x 280 gives 360 and 280 * 360 / 361 = 279.2, so 279. A very thin image may
// lose a side altogether, as 1 x 5000 becomes 0 x 280, so callers can get an empty size.
TEST(BrowserPreview, FitPreviewSizeShrinksIntoTheAreaAndNeverEnlarges)
{
    const struct {
        int width, height;
        SIZE fitted;
    } cases[] = {
        {100, 50, {100, 50}},   {360, 280, {360, 280}}, {720, 280, {360, 140}},
        {1000, 1000, {280, 280}}, {361, 280, {360, 279}}, {6000, 4000, {360, 240}},
        {1, 5000, {0, 280}},
    };
    for (const auto& c : cases) {
        const SIZE fitted = FitPreviewSize(c.width, c.height, {360, 280});
        EXPECT_EQ(fitted.cx, c.fitted.cx) << c.width << " x " << c.height;
        EXPECT_EQ(fitted.cy, c.fitted.cy) << c.width << " x " << c.height;
    }
}

// Holds a document and at most one open browser on it. A test calls MakeDocument first, then Open,
// and only then the helpers that go through the view: Dlg, Select, SelectedCommand and
// PreviewPixels.
class FiltersBrowser : public FreshProfileTest {
protected:
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        TestQtApp();
        prompts = std::make_shared<RecordingPrompter>();
        SetMessagePrompter(prompts);
    }
    void TearDown() override
    {
        // The view may already be gone, as at the end of the styles test, where deleting the
        // document's contents takes the browser with it.
        if (view)
            view->Dialog().OnClose();
        // Pending events run here while doc still exists; the fixture's members are destroyed only
        // after TearDown.
        QApplication::processEvents();
        SetMessagePrompter(nullptr);
        FreshProfileTest::TearDown();
    }

    // A document of one layer with horizontal stripes, optionally with alpha.
    void MakeDocument(int width, int height, bool alpha)
    {
        auto* image = new CDibImage;
        ASSERT_TRUE(image->CreateDIB(width, height, 24));
        // The stripes are 8 rows high: row 3 gives 0 and the blue, row 10 gives 1 and the orange.
        // Their edges are what make a blur visible, since a plain image would look the same after
        // it.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image->SetPixelRGB(x, y, y / 8 % 2 ? RGB(220, 60, 30) : RGB(20, 90, 200));
        if (alpha)
            image->CreateAlpha(255);
        doc.InitFromImage(image, "Background");
    }
    PreviewFilterDlgView& Open(int mode = CPreviewFilterDlg::kFilterMode)
    {
        // Mode and caption are set before the dialog is moved into its view. After the move the
        // local pointer is empty, so the dialog is reached through Dlg().
        auto dlg = std::make_unique<CPreviewFilterDlg>(nullptr, &doc);
        dlg->m_nMode = mode;
        if (mode == CPreviewFilterDlg::kStylesMode)
            dlg->m_strCaption = kStylesBrowserCaption;
        view = PreviewFilterDlgView::Open(std::move(dlg));
        return *view;
    }
    CPreviewFilterDlg& Dlg() { return view->Dialog(); }
    void Select(UINT id)
    {
        // Making a row current is enough to run its command's preview, with no click needed; the
        // tests read the preview straight after this call.
        view->Tree()->setCurrentItem(FindCommandTreeRow(view->Tree(), int(id)));
    }
    int SelectedCommand() const
    {
        // Returns 0 when no row is selected, which happens when the current command has no row in
        // the tree.
        const QList<QTreeWidgetItem*> rows = view->Tree()->selectedItems();
        return rows.isEmpty() ? 0 : CommandTreeItemData(rows.front());
    }
    static std::vector<BYTE> Pixels(const CDibImage* image)
    {
        std::vector<BYTE> bytes;
        for (int y = 0; y < image->GetHeight(); ++y)
            for (int x = 0; x < image->GetWidth(); ++x) {
                // Collects red, green and blue row by row and leaves alpha out, so two images
                // compare equal if their colours match.
                COLORREF c = 0;
                image->GetPixelRGB(x, y, &c);
                bytes.insert(bytes.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
            }
        return bytes;
    }
    // Reads the private copy that previews run on; for the user's own pixels, call Pixels on doc's
    // active layer.
    std::vector<BYTE> PreviewPixels() { return Pixels(Dlg().PreviewDocument()->GetActiveLayerImage()); }

    CImageDoc doc;
    std::shared_ptr<RecordingPrompter> prompts;
    // Becomes null by itself when the view is destroyed, so the tests can check that the browser
    // is still open or has gone.
    QPointer<PreviewFilterDlgView> view;
};

TEST_F(FiltersBrowser, NextAndBackWalkTheRingWithWarpBetweenTwirlAndWave)
{
    MakeDocument(40, 30, false);
    Open();
    // Both -1 and 0 mean that no command is current, so Next starts at the first command of the
    // ring and Back at the last. The last two rows are commands outside the filter ring, which
    // have no neighbours and give 0 both ways.
    const struct {
        int current, next, previous;
    } ring[] = {
        {-1, ID_FILTER_CHARCOAL, ID_EFFECT_WATERMARK},
        {0, ID_FILTER_CHARCOAL, ID_EFFECT_WATERMARK},
        {ID_FILTER_TWIRL, ID_FILTER_WARP, ID_EFFECT_SPHERIZE},
        {ID_FILTER_WARP, ID_FILTER_WAVE, ID_FILTER_TWIRL},
        {ID_EFFECT_WATERMARK, ID_FILTER_CHARCOAL, ID_EFFECT_TILE},
        {ID_EFFECT_WATER_PAINT, ID_FILTER_BLUR, ID_FILTER_OIL_PAINT},
        {ID_EFFECT_OLD_PHOTO, 0, 0},
        {ID_LAYER_STYLE_SATIN, 0, 0},
    };
    for (const auto& r : ring) {
        // Starting from -1 shows that the 0 expected for commands outside the ring was really
        // written by the call.
        int next = -1, previous = -1;
        Dlg().GetNeighbourCommands(r.current, next, previous);
        EXPECT_EQ(next, r.next) << r.current;
        EXPECT_EQ(previous, r.previous) << r.current;
    }

    Select(ID_FILTER_TWIRL);
    view->Button(IDC_BROWSER_NEXT)->click();
    // Warp is a step of the ring without a row or a preview: the current command moves on, the
    // shown picture is emptied, and the selection stays on Twirl.
    EXPECT_EQ(Dlg().CurrentCommand(), int(ID_FILTER_WARP));
    EXPECT_EQ(view->ProgressBar()->Text(), "No preview");
    EXPECT_TRUE(view->ShownSize().isEmpty());
    EXPECT_EQ(SelectedCommand(), int(ID_FILTER_TWIRL)) << "Warp is in no list";
    // Next counts from the current command, not from the selected row. Counting from the row,
    // still Twirl, would lead to Warp again and never reach Wave.
    view->Button(IDC_BROWSER_NEXT)->click();
    EXPECT_EQ(SelectedCommand(), int(ID_FILTER_WAVE));
    EXPECT_EQ(view->ShownSize(), QSize(40, 30));
    view->Button(IDC_BROWSER_BACK)->click();
    EXPECT_EQ(Dlg().CurrentCommand(), int(ID_FILTER_WARP));
    // On the way back the selection is cleared, unlike on the way forward, where Twirl kept its
    // row.
    EXPECT_EQ(SelectedCommand(), 0);

    // Watermark is the last command of the ring, so Next wraps round to Charcoal, the first.
    Select(ID_EFFECT_WATERMARK);
    view->Button(IDC_BROWSER_NEXT)->click();
    EXPECT_EQ(SelectedCommand(), int(ID_FILTER_CHARCOAL));
    // A category chosen keeps the last preview.
    const std::vector<BYTE> charcoal = PreviewPixels();
    // This row is a category inside the first top-level item, so it carries no command and the
    // current one drops to 0.
    view->Tree()->setCurrentItem(view->Tree()->topLevelItem(0)->child(1));
    EXPECT_EQ(Dlg().CurrentCommand(), 0);
    EXPECT_EQ(PreviewPixels(), charcoal);
}

TEST_F(FiltersBrowser, PreviewsRunOnACopyAndApplyChangesTheDocumentOnce)
{
    MakeDocument(720, 360, false);
    const std::vector<BYTE> before = Pixels(doc.GetActiveLayerImage());
    // The number of undo steps before the browser opens; previews must leave it alone, and Apply
    // must add exactly one.
    const std::size_t steps = doc.GetUndoArray().size();
    Open();
    // While open, the browser holds the command lock and is registered as the open effect dialog;
    // the styles test checks that both are released.
    EXPECT_TRUE(IsCommandLocked());
    EXPECT_EQ(g_openEffectDialog, &Dlg());
    ASSERT_NE(Dlg().BaseImage(), nullptr);
    // The base image is the document reduced to the preview area: 720 x 360 is halved to 360 x
    // 180.
    EXPECT_EQ(Dlg().BaseImage()->GetWidth(), 360);
    EXPECT_EQ(Dlg().BaseImage()->GetHeight(), 180);
    EXPECT_EQ(view->ShownSize(), QSize(360, 180));

    // Stored before the selection, because selecting the row runs the filter at once.
    WriteProfileReal("FilterType1 0", "Value", 3.0);
    Select(ID_FILTER_GAUSSIAN_BLUR);
    const std::vector<BYTE> blurred = PreviewPixels();
    EXPECT_NE(blurred, Pixels(Dlg().BaseImage()));
    EXPECT_EQ(view->ProgressBar()->Text(), "Done");
    // Another filter runs in between. If previews were stacked, the second blur would work on the
    // sharpened, already blurred picture and its pixels would differ from the first.
    Select(ID_ADJUST_AUTO_SHARPEN);
    Select(ID_FILTER_GAUSSIAN_BLUR);
    EXPECT_EQ(PreviewPixels(), blurred) << "each preview starts from the base image";
    EXPECT_EQ(Pixels(doc.GetActiveLayerImage()), before);
    EXPECT_EQ(doc.GetUndoArray().size(), steps);
    // The blurred stripes are in the preview area.
    const QImage shown = view->PreviewArea()->grab().toImage();
    // With the picture centred, 90 above the middle is the top of its 180 rows. The document's
    // 8-row stripes are 4 rows high here, so row 8 lies where two stripes meet, and a blurred
    // pixel there has neither pure colour.
    const QColor middle = shown.pixelColor(shown.width() / 2, shown.height() / 2 - 90 + 8);
    EXPECT_NE(middle, QColor(220, 60, 30));
    EXPECT_NE(middle, QColor(20, 90, 200));

    view->Button(IDC_COMMAND_RUN)->click();
    EXPECT_EQ(doc.GetUndoArray().size(), steps + 1);
    EXPECT_EQ(doc.GetUndoName(), "Gaussian Blur");
    EXPECT_NE(Pixels(doc.GetActiveLayerImage()), before);
    EXPECT_TRUE(view) << "Apply keeps the browser open";
}

TEST_F(FiltersBrowser, AFrameThatGrowsTheCanvasIsSqueezedBackIntoThePreview)
{
    MakeDocument(120, 60, false);
    WriteProfileInt("frame", "width", 10);
    WriteProfileInt("frame", "height", 20);
    Open();
    Select(ID_FILTER_FRAME_AND_BORDER);
    // The frame adds 10 on the left and on the right, so the preview document grows from 120 to
    // 140. The shown picture keeps the size of the base image, and the user's document is
    // untouched.
    EXPECT_EQ(Dlg().PreviewDocument()->GetWidth(), 140);
    EXPECT_EQ(view->ShownSize(), QSize(120, 60));
    EXPECT_EQ(doc.GetWidth(), 120);
}

TEST_F(FiltersBrowser, StylesModeShowsTheElevenStylesOverTheCheckerboard)
{
    MakeDocument(60, 40, true);
    Open(CPreviewFilterDlg::kStylesMode);
    EXPECT_EQ(view->windowTitle(), "Styles Browser");
    ASSERT_EQ(view->Tree()->topLevelItemCount(), 1);
    EXPECT_EQ(view->Tree()->topLevelItem(0)->text(0), "Layer Styles");
    EXPECT_EQ(view->Tree()->topLevelItem(0)->childCount(), 11);
    int next = 0, previous = 0;
    // Styles mode walks a ring of its own; in filter mode a layer style has no neighbours at all.
    Dlg().GetNeighbourCommands(ID_LAYER_STYLE_PATTERN_OVERLAY, next, previous);
    EXPECT_EQ(next, int(ID_LAYER_STYLE_INNER_GLOW));

    const std::size_t steps = doc.GetUndoArray().size();
    Select(ID_LAYER_STYLE_COLOR_OVERLAY);
    EXPECT_EQ(view->ShownSize(), QSize(60, 40));
    EXPECT_EQ(doc.GetUndoArray().size(), steps);
    view->Button(IDC_COMMAND_RUN)->click();
    // Apply must add at least one undo step; unlike in the filter test, the exact number is left
    // open.
    EXPECT_GT(doc.GetUndoArray().size(), steps);

    // The browser goes with its document.
    doc.DeleteContents();
    QApplication::processEvents();
    EXPECT_EQ(view, nullptr);
    EXPECT_FALSE(IsCommandLocked());
    EXPECT_EQ(g_openEffectDialog, nullptr);
}

TEST(BrowserPreview, TransparencyIsShownOverTheCheckerboard)
{
    // The checkerboard colours are global settings, so they are saved here and put back at the end
    // for the tests that follow.
    const AppSettings saved = g_appSettings;
    g_appSettings.checkerColor1 = RGB(255, 255, 255);
    g_appSettings.checkerColor2 = RGB(204, 204, 204);
    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(30, 20, 24));
    image.FillRGB(200, 0, 0);
    // Alpha 0 makes the whole image transparent, so none of the red fill may show in the picture.
    BYTE* alpha = image.CreateAlpha(0);
    ASSERT_NE(alpha, nullptr);
    const std::unique_ptr<CDibImage> picture = CreateDisplayImage(image);
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->HasAlpha());
    COLORREF a = 0, b = 0;
    picture->GetPixelRGB(0, 0, &a);
    // One cell to the right the board changes to its second colour. The picture has no alpha of
    // its own, since the board is already blended in.
    picture->GetPixelRGB(kCheckerboardCellSize, 0, &b);
    EXPECT_EQ(a, RGB(255, 255, 255));
    EXPECT_EQ(b, RGB(204, 204, 204));
    g_appSettings = saved;
}

} // namespace
