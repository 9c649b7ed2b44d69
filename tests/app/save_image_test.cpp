// Save Image in the running program: an export that flattens layers shows the image as it
// will be written; Transparency and the matte change the preview, and OK writes what was shown.

#include <filesystem>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "controls/BitmapCtrl.h"
#include "controls/dialog_items.h"
#include "dialogs/MyFileDialog.h"
#include "dialogs/SaveImageDlg.h"
#include "dialogs/SaveImageDlgView.h"
#include "dialogs/SaveOptionDlgs.h"
#include "dialogs/modal_script.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "formats/png/PngFile.h"
#include "image/DibImage.h"
#include "res/command_ids.h"
#include "res/file_type_codes.h"
#include "res/save_dialogs.h"
#include "save_scripts.h"
#include "running_app.h"

namespace {

namespace fs = std::filesystem;

using SaveImageTest = RunningAppTest;

// The opened picture hidden under a layer that covers the left half of the canvas in red:
// the image written has a transparent right half.
void CoverLeftHalf(CImageDoc& doc)
{
    // The opened picture is hidden first, while it is still the top layer; after AddTop, GetTop
    // would no longer mean it. For a document 40 wide the red layer is 20 wide, so columns 20 to
    // 39 show nothing.
    doc.GetLayerList().GetTop()->SetVisible(FALSE, FALSE);
    auto* layer = new CSprite;
    layer->m_pImage = new CDibImage;
    layer->m_pImage->CreateDIB(doc.GetWidth() / 2, doc.GetHeight(), 24);
    layer->m_pImage->FillRGB(255, 0, 0);
    layer->m_pImage->SetDocument(&doc);
    layer->AttachImageAtView(nullptr, nullptr);
    layer->SetName("red");
    doc.GetLayerList().AddTop(layer);
}

// Runs `check` on the Save Image window once it is up, then presses OK.
void OnSaveImageWindow(const std::function<void(SaveImageDlgView&)>& check)
{
    // Must be armed before the command runs: the command blocks in the window's modal loop, and
    // the timer fires inside that loop. `check` is copied because this function has returned by
    // then, but what it captured by reference must still be alive. A failed ASSERT inside `check`
    // leaves only `check`, so OK is still pressed.
    QTimer::singleShot(0, [check] {
        auto* view = dynamic_cast<SaveImageDlgView*>(QApplication::activeModalWidget());
        ASSERT_NE(view, nullptr);
        check(*view);
        QTest::mouseClick(view->OkButton(), Qt::LeftButton);
    });
}

TEST_F(SaveImageTest, PngOfTwoLayersStartsWithTransparencyAndShowsWhatItWrites)
{
    Start();
    // At 40 x 30 the edge of the red layer lies at column 20, so the sample points at x = 5 and x
    // = 30 fall clearly on either side of it.
    CImageDoc* doc = Open(Bmp("source.bmp", 40, 30));
    ASSERT_NE(doc, nullptr);
    CoverLeftHalf(*doc);
    const std::string written = folder / "two.png";
    ModalScript<MyFileDialog> chooser([&](MyFileDialog& dlg) {
        dlg.m_ofn.nFilterIndex = 9;
        dlg.SetChosenPaths({written});
        return IDOK;
    });
    ModalScript<CPngSaveDlg> options([](CPngSaveDlg&) { return IDOK; });
    // Set inside the callback and checked after the save. Without it, a window that never opened
    // would skip the expectations in the callback without a failure.
    bool shown = false;
    OnSaveImageWindow([&](SaveImageDlgView& view) {
        shown = true;
        // The instruction names only the buttons the dialog shows.
        const auto* text = qobject_cast<QLabel*>(GetDlgItem(&view, IDC_SAVE_IMAGE_TEXT));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text().toStdString(),
                  "Click OK will update your file with the image displayed below.");
        EXPECT_TRUE(view.TransparencyCheck()->isEnabled());
        EXPECT_TRUE(view.TransparencyCheck()->isChecked()) << "the image has transparency";
        // Taken while the box is ticked, to compare with the window after the click. The two
        // pictures must differ, which shows that the preview follows the box.
        const QImage kept = view.grab().toImage();
        QTest::mouseClick(view.TransparencyCheck(), Qt::LeftButton);
        EXPECT_FALSE(view.TransparencyCheck()->isChecked());
        EXPECT_NE(view.grab().toImage(), kept) << "the matte covers the checkerboard";
        // The second click puts the tick back, so OK writes the transparent version that the alpha
        // checks on the file expect.
        QTest::mouseClick(view.TransparencyCheck(), Qt::LeftButton);
        EXPECT_TRUE(view.TransparencyCheck()->isChecked());
    });
    ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_SAVE_AS));
    EXPECT_TRUE(shown);
    ASSERT_TRUE(fs::exists(written));

    CImageDoc back;
    back.SetFileType(FILETYPE_PNG);
    ASSERT_TRUE(back.OnOpenDocument(written));
    const CDibImage* image = back.GetLayerList().GetTop()->GetImage();
    ASSERT_TRUE(image->HasAlpha());
    // Point (5, 5) lies in the red half and is opaque; (30, 5) lies in the uncovered half and is
    // fully transparent.
    EXPECT_EQ(image->GetAlpha(5, 5), 255);
    EXPECT_EQ(image->GetAlpha(30, 5), 0);
    COLORREF left = 0;
    image->GetPixelRGB(5, 5, &left);
    EXPECT_EQ(left, RGB(255, 0, 0));
    EXPECT_TRUE(PromptTexts().empty());
}

// The alpha of the file's pixel as opened again; -1 when it kept no alpha plane.
int AlphaAt(const std::string& path, int fileType, int x, int y)
{
    // Reads the file through a fresh document, so the answer comes from the disk and not from the
    // document that was saved. Alpha values run from 0 to 255, which leaves -1 free to mean that
    // there is no alpha plane.
    CImageDoc back;
    back.SetFileType(fileType);
    EXPECT_TRUE(back.OnOpenDocument(path));
    const CDibImage* image = back.GetLayerList().GetTop()->GetImage();
    return image && image->HasAlpha() ? image->GetAlpha(x, y) : -1;
}

// The file's pixels as opened again: whether it kept an alpha plane.
bool OpensWithAlpha(const std::string& path, int fileType = FILETYPE_PNG)
{
    return AlphaAt(path, fileType, 0, 0) != -1;
}

TEST_F(SaveImageTest, UntickedTransparencyStaysSoForLaterSavesAndABatch)
{
    Start();
    CImageDoc* doc = Open(Bmp("source.bmp", 40, 30));
    ASSERT_NE(doc, nullptr);
    CoverLeftHalf(*doc);
    const std::string written = folder / "flat.png";
    ModalScript<MyFileDialog> chooser([&](MyFileDialog& dlg) {
        dlg.m_ofn.nFilterIndex = 9;
        dlg.SetChosenPaths({written});
        return IDOK;
    });
    ModalScript<CPngSaveDlg> options([](CPngSaveDlg&) { return IDOK; });
    OnSaveImageWindow([](SaveImageDlgView& view) {
        ASSERT_TRUE(view.TransparencyCheck()->isChecked()) << "the image has transparency";
        QTest::mouseClick(view.TransparencyCheck(), Qt::LeftButton);
    });
    ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_SAVE_AS));
    EXPECT_FALSE(OpensWithAlpha(written));

    // Removed so that the next Save has to write the file again; otherwise the check could read
    // the result of the Save As.
    fs::remove(written);
    bool shown = false;
    // This callback looks and does not click, so the unticked state it finds is the one OK
    // confirms.
    OnSaveImageWindow([&](SaveImageDlgView& view) {
        shown = true;
        EXPECT_FALSE(view.TransparencyCheck()->isChecked()) << "the user's choice";
    });
    ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_SAVE));
    EXPECT_TRUE(shown);
    EXPECT_FALSE(OpensWithAlpha(written));

    // A batch over the document saves it over its file without the window.
    fs::remove(written);
    // No answer is armed for the Save Image window here, so the batch has to finish without one.
    // Settle then lets the closed windows go before the file is checked.
    RunAndSaveActiveImage(ID_IMAGE_FLIP);
    Settle();
    ASSERT_TRUE(fs::exists(written));
    EXPECT_FALSE(OpensWithAlpha(written));
    EXPECT_TRUE(PromptTexts().empty());
}

// Answers the Save Image window about to open: notes how Transparency started and clicks it
// to `ticked`; counts the windows.
void AnswerTransparency(bool ticked, int* started, int* shown)
{
    // The capture copies the two pointers, not the integers, so both must outlive the window. A
    // click toggles the box, which is why it is made only when the state differs from the wanted
    // one.
    OnSaveImageWindow([=](SaveImageDlgView& view) {
        ++*shown;
        *started = view.TransparencyCheck()->isChecked();
        if (view.TransparencyCheck()->isChecked() != ticked)
            QTest::mouseClick(view.TransparencyCheck(), Qt::LeftButton);
    });
}

TEST_F(SaveImageTest, OneTransparentLayerFollowsTheRefusalInEveryFormatThatKeepsAlpha)
{
    struct Row {
        const char* name;
        int filter; // counted from 1
        int fileType;
    } rows[] = {
        {"png", 9, FILETYPE_PNG},
        {"tif", 8, FILETYPE_TIFF},
        {"tga", 7, FILETYPE_TGA},
    };
    Start();
    ModalScript<CGifSaveDlg> gifOptions([](CGifSaveDlg&) { return IDOK; });
    ModalScript<CPngSaveDlg> pngOptions([](CPngSaveDlg&) { return IDOK; });
    ModalScript<CTiffSaveDlg> tiffOptions([](CTiffSaveDlg&) { return IDOK; });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // One canvas-size layer at full opacity whose right half is transparent.
        CDibImage picture;
        ASSERT_TRUE(picture.CreateDIB(40, 30, 24));
        picture.FillRGB(255, 0, 0);
        // Columns 20 to 39 get alpha 0 over the full height, while the single layer itself still
        // covers the whole canvas.
        picture.SetAlphaRect(20, 0, 40, 30, 0);
        const std::string opened = folder / (std::string("clear-") + row.name + ".png");
        // The source is a PNG in all the rows, so the documents start with the same transparency
        // whatever format is written later.
        ASSERT_TRUE(WritePngFile(opened.c_str(), picture.GetHandle(), picture.GetAlphaPlane(),
                                 FALSE, TRUE, 0xFFFFFF, nullptr));
        ASSERT_NE(Open(opened), nullptr);
        // -1 means that no window was answered yet. `shown` runs on through the saves of one row,
        // hence the expected 1, 2 and 3, and starts again at 0 for the next row.
        int started = -1;
        int shown = 0;
        {
            // The refusal is made on a GIF export first, so that the next step can show it
            // carrying over to another format. The block ends this chooser before the next one is
            // created.
            SaveAsScript gif(folder / (std::string("flat-") + row.name + ".gif"), 10);
            AnswerTransparency(false, &started, &shown);
            ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_SAVE_AS));
            ASSERT_EQ(shown, 1);
            EXPECT_EQ(started, 1) << "the picture has transparency";
        }

        const std::string written = folder / (std::string("flat.") + row.name);
        {
            SaveAsScript choice(written, row.filter);
            AnswerTransparency(false, &started, &shown);
            ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_SAVE_AS));
            EXPECT_EQ(shown, 2) << "the one layer is not written with the alpha refused";
            EXPECT_EQ(started, 0) << "the user's choice";
            // The point lies in the transparent half. -1 says that the file has no alpha plane at
            // all, which is stricter than finding the pixel opaque.
            EXPECT_EQ(AlphaAt(written, row.fileType, 30, 5), -1);
        }

        // Ticked again, Save keeps the alpha, and the saves after it write the layer as it is.
        AnswerTransparency(true, &started, &shown);
        ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_SAVE));
        EXPECT_EQ(shown, 3);
        EXPECT_EQ(started, 0);
        EXPECT_EQ(AlphaAt(written, row.fileType, 30, 5), 0);
        // Nothing is armed to answer a window now, so this save must go straight through. The
        // alpha checks after it show 0 in the clear half and 255 in the red half, as in the
        // picture.
        ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_SAVE));
        EXPECT_EQ(shown, 3);
        EXPECT_EQ(AlphaAt(written, row.fileType, 30, 5), 0);
        EXPECT_EQ(AlphaAt(written, row.fileType, 5, 5), 255);
    }
    EXPECT_TRUE(PromptTexts().empty());
}

TEST_F(SaveImageTest, AnOpaquePicturesUntickedBoxIsNoChoiceOnceTheUserErasesToTransparency)
{
    Start();
    CImageDoc* doc = Open(Bmp("opaque.bmp", 40, 30));
    ASSERT_NE(doc, nullptr);
    const std::string written = folder / "opaque.gif";
    ModalScript<CGifSaveDlg> options([](CGifSaveDlg&) { return IDOK; });
    int started = -1;
    int shown = 0;
    {
        SaveAsScript gif(written, 10);
        // The box already starts unticked because the picture is opaque, so the helper does not
        // click it. Pressing OK on an untouched box must not be remembered as a refusal, which the
        // rest of the test relies on.
        AnswerTransparency(false, &started, &shown);
        ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_SAVE_AS));
        ASSERT_EQ(shown, 1);
        EXPECT_EQ(started, 0) << "nothing is transparent";
    }

    doc->GetActiveImage()->SetAlphaRect(20, 0, 40, 30, 0); // the right half erased
    fs::remove(written);
    // The batch runs after the erasing and without a window, so `shown` stays at 1. The alpha in
    // its file shows that the earlier unticked box was not applied to the new holes.
    RunAndSaveActiveImage(ID_IMAGE_FLIP);
    Settle();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(OpensWithAlpha(written, FILETYPE_GIF)) << "a batch keeps the holes";

    // The box is expected to start ticked, so the helper again has no click to make, and `started`
    // reports what the picture alone decided.
    AnswerTransparency(true, &started, &shown);
    ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_SAVE));
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(started, 1) << "from the picture, as no choice was made";
    EXPECT_TRUE(PromptTexts().empty());
}

TEST_F(SaveImageTest, JpegOffersNoTransparencyAndLaysTheEmptyHalfOnTheMatte)
{
    Start();
    CImageDoc* doc = Open(Bmp("source.bmp", 40, 30));
    ASSERT_NE(doc, nullptr);
    CoverLeftHalf(*doc);
    const std::string written = folder / "flat.jpg";
    ModalScript<MyFileDialog> chooser([&](MyFileDialog& dlg) {
        dlg.m_ofn.nFilterIndex = 5;
        dlg.SetChosenPaths({written});
        return IDOK;
    });
    ModalScript<CJpegSaveDlg> options([](CJpegSaveDlg& dlg) {
        // The highest quality keeps the lossy colours close to the matte, so the narrow limits at
        // the end can hold.
        dlg.m_nQuality = 100;
        return IDOK;
    });
    // Works on the dialog object instead of the window's buttons. Asking for transparency must
    // have no effect while it is disabled, and the callback stands in for the colour chooser: it
    // supplies blue and returns true to accept it.
    ModalScript<CSaveImageDlg> preview([](CSaveImageDlg& dlg) {
        EXPECT_FALSE(dlg.TransparencyEnabled());
        dlg.OnTransparency(TRUE);
        EXPECT_FALSE(dlg.m_bTransparency);
        dlg.OnMatteCommand(kMatteOther, [](COLORREF& colour) {
            colour = RGB(0, 0, 255);
            return true;
        });
        return IDOK;
    });
    ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_SAVE_AS));
    CImageDoc back;
    back.SetFileType(FILETYPE_JPEG);
    ASSERT_TRUE(back.OnOpenDocument(written));
    COLORREF right = 0;
    back.GetLayerList().GetTop()->GetImage()->GetPixelRGB(30, 15, &right);
    // JPEG does not keep colours exactly, so the test allows a small distance from pure blue: red
    // below 8 and blue above 247. The point (30, 15) lies in the empty half.
    EXPECT_LT(GetRValue(right), 8);
    EXPECT_GT(GetBValue(right), 247);
}

TEST_F(SaveImageTest, CancelWritesNothing)
{
    Start();
    CImageDoc* doc = Open(Bmp("source.bmp", 40, 30));
    ASSERT_NE(doc, nullptr);
    CoverLeftHalf(*doc);
    const std::string written = folder / "never.gif";
    // The file chooser says OK, so the Cancel in the Save Image step is what has to keep the file
    // from being written.
    ModalScript<MyFileDialog> chooser([&](MyFileDialog& dlg) {
        dlg.m_ofn.nFilterIndex = 10;
        dlg.SetChosenPaths({written});
        return IDOK;
    });
    ModalScript<CSaveImageDlg> cancel([](CSaveImageDlg&) { return IDCANCEL; });
    TheCommandRouter().Execute(ID_FILE_SAVE_AS);
    EXPECT_FALSE(fs::exists(written));
}

} // namespace
