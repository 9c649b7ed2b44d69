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
#include <QTreeWidget>

#include "base/settings/profile.h"
#include "controls/BitmapCtrl.h"
#include "controls/dialog_items.h"
#include "dialogs/BatchDlgView.h"
#include "dialogs/CommandTreeWidget.h"
#include "dialogs/MyFileDialog.h"
#include "dialogs/SaveImageDlg.h"
#include "dialogs/SaveImageDlgView.h"
#include "dialogs/SaveOptionDlgs.h"
#include "dialogs/modal_script.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "res/batch_dialogs.h"
#include "res/command_ids.h"
#include "res/file_type_codes.h"
#include "res/save_dialogs.h"
#include "running_app.h"

namespace {

namespace fs = std::filesystem;

using SaveImageTest = RunningAppTest;

// The opened picture hidden under a layer that covers the left half of the canvas in red:
// the image written has a transparent right half.
void CoverLeftHalf(CImageDoc& doc)
{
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
        const QImage kept = view.grab().toImage();
        QTest::mouseClick(view.TransparencyCheck(), Qt::LeftButton);
        EXPECT_FALSE(view.TransparencyCheck()->isChecked());
        EXPECT_NE(view.grab().toImage(), kept) << "the matte covers the checkerboard";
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
    EXPECT_EQ(image->GetAlpha(5, 5), 255);
    EXPECT_EQ(image->GetAlpha(30, 5), 0);
    COLORREF left = 0;
    image->GetPixelRGB(5, 5, &left);
    EXPECT_EQ(left, RGB(255, 0, 0));
    EXPECT_TRUE(PromptTexts().empty());
}

// The PNG's pixels as opened again: whether it kept an alpha plane.
bool OpensWithAlpha(const std::string& path)
{
    CImageDoc back;
    back.SetFileType(FILETYPE_PNG);
    EXPECT_TRUE(back.OnOpenDocument(path));
    const CDibImage* image = back.GetLayerList().GetTop()->GetImage();
    return image && image->HasAlpha();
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

    fs::remove(written);
    bool shown = false;
    OnSaveImageWindow([&](SaveImageDlgView& view) {
        shown = true;
        EXPECT_FALSE(view.TransparencyCheck()->isChecked()) << "the user's choice";
    });
    ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_SAVE));
    EXPECT_TRUE(shown);
    EXPECT_FALSE(OpensWithAlpha(written));

    // A batch over the document saves it over its file without the window.
    fs::remove(written);
    WriteProfileInt("batch", "save copy", 0);
    WriteProfileInt("batch", "all jpeg", 0);
    ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_BATCH_ACTIVE_IMAGE));
    BatchDlgView* batch = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* view = dynamic_cast<BatchDlgView*>(widget); view && view->isVisible())
            batch = view;
    ASSERT_NE(batch, nullptr);
    batch->CommandTree()->setCurrentItem(FindCommandTreeRow(batch->CommandTree(), ID_IMAGE_FLIP));
    batch->Button(IDC_BATCH_ADD)->click();
    batch->Button(IDC_COMMAND_RUN_2)->click();
    EXPECT_EQ(batch->Dialog().Log().back().text, "Done");
    batch->Dialog().OnClose();
    Settle();
    ASSERT_TRUE(fs::exists(written));
    EXPECT_FALSE(OpensWithAlpha(written));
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
        dlg.m_nQuality = 100;
        return IDOK;
    });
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
