// The export options dialogs on their windows, and the asker that picks them by format.

#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTimer>

#include "app/qt_app_support.h"
#include "dialogs/DialogPlacement.h"
#include "dialogs/FormDlgView.h"
#include "dialogs/SaveOptionDlgs.h"
#include "dialogs/modal_script.h"
#include "image/ImageFormatRegistry.h"
#include "platform/message_box.h"
#include "res/save_dialogs.h"

namespace {

// Tests that open a window post the user's actions with a zero timer before they call the asker.
// The asker doesn't return until its window closes, so the actions have to run inside its event
// loop.
class SaveOptionDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        SetMessagePrompter(prompts);
    }
    void TearDown() override { SetMessagePrompter(nullptr); }

    static FormDlgView* OpenView()
    {
        // Gives null when no modal window is open or it is of another type, which is why callers
        // assert on it first.
        return dynamic_cast<FormDlgView*>(QApplication::activeModalWidget());
    }

    std::shared_ptr<RecordingPrompter> prompts = std::make_shared<RecordingPrompter>();
};

TEST_F(SaveOptionDialogs, JpegQualityOutOfRangeKeepsTheWindowOpen)
{
    SaveOptionsRequest request;
    request.saveFormat = kSaveFormatJpeg;
    request.quality = 40;
    request.comment = "old";
    QTimer::singleShot(0, [this] {
        FormDlgView* view = OpenView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->windowTitle(), "JPEG Save Options");
        EXPECT_EQ(view->GetItemText(IDC_SAVE_QUALITY), "40");
        EXPECT_EQ(view->GetItemText(IDC_SAVE_COMMENT), "old");
        EXPECT_FALSE(view->Item(IDC_SAVE_SOUND)->isVisibleTo(view)); // no sound block
        // One above the range: the first accept must show one message and leave the window open,
        // so that the entry can be corrected.
        view->SetItemText(IDC_SAVE_QUALITY, "101");
        view->accept();
        EXPECT_TRUE(view->isVisible());
        EXPECT_EQ(prompts->prompts.size(), 1u);
        view->SetItemText(IDC_SAVE_QUALITY, "90");
        view->SetCheck(IDC_SAVE_INTERLACE, 1);
        view->SetItemText(IDC_SAVE_COMMENT, "new");
        // The second accept passes the check and closes the window, which lets the asker return.
        view->accept();
    });
    ASSERT_TRUE(AskFormatSaveOptions(request));
    EXPECT_EQ(request.quality, 90);
    // For JPEG the interlace check box sets progressive, not interlace.
    EXPECT_TRUE(request.progressive);
    EXPECT_EQ(request.comment, "new");
}

TEST_F(SaveOptionDialogs, SaveSoundIsOfferedOnlyWithASoundBlockAndStartsAsTheDocumentKeepsIt)
{
    // Both starting states are tried, because a box that ignored the request would still pass one
    // of them.
    for (BOOL kept : {TRUE, FALSE}) {
        SCOPED_TRACE(kept ? "kept" : "left out");
        SaveOptionsRequest request;
        request.saveFormat = kSaveFormatJpeg;
        request.hasSound = TRUE;
        request.saveSound = kept;
        QTimer::singleShot(0, [kept] {
            FormDlgView* view = OpenView();
            ASSERT_NE(view, nullptr);
            EXPECT_TRUE(view->Item(IDC_SAVE_SOUND)->isVisibleTo(view));
            EXPECT_EQ(view->GetCheck(IDC_SAVE_SOUND), kept ? 1 : 0);
            // Flipping the box proves that the result is read back from the window: a request with
            // TRUE shows 1, is set to 0 and must come back FALSE.
            view->SetCheck(IDC_SAVE_SOUND, kept ? 0 : 1);
            view->accept();
        });
        ASSERT_TRUE(AskFormatSaveOptions(request));
        EXPECT_EQ(request.saveSound, !kept);
    }
}

TEST_F(SaveOptionDialogs, TiffStartsAtNoneAndCancelLeavesTheRequest)
{
    SaveOptionsRequest request;
    request.saveFormat = kSaveFormatTiff;
    QTimer::singleShot(0, [] {
        FormDlgView* view = OpenView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->windowTitle(), "TIFF Save Options");
        // Radio indexes count from 0, and the chosen index goes into compression as it is: picking
        // 2 gives 2.
        EXPECT_EQ(view->GetRadioIndex(IDC_SAVE_COMPRESSION), 0);
        view->SetRadioIndex(IDC_SAVE_COMPRESSION, 2);
        view->accept();
    });
    ASSERT_TRUE(AskFormatSaveOptions(request));
    EXPECT_EQ(request.compression, 2);

    // Every format with an options window gets the same edits and is then rejected, so a window
    // that wrote to the request before OK would be caught here.
    for (int format : {kSaveFormatGif, kSaveFormatPng, kSaveFormatTiff, kSaveFormatJpeg}) {
        SaveOptionsRequest before;
        before.saveFormat = format;
        before.comment = "kept";
        QTimer::singleShot(0, [] {
            FormDlgView* view = OpenView();
            ASSERT_NE(view, nullptr);
            view->SetItemText(IDC_SAVE_COMMENT, "changed");
            view->SetCheck(IDC_SAVE_INTERLACE, 1);
            view->reject();
        });
        // The asker works on a copy, so the same starting values apply to each check below.
        SaveOptionsRequest answer = before;
        EXPECT_FALSE(AskFormatSaveOptions(answer)) << format;
        EXPECT_EQ(answer.comment, "kept");
        // Both flags are checked because the one check box feeds progressive for JPEG and
        // interlace for GIF and PNG.
        EXPECT_FALSE(answer.interlace);
        EXPECT_FALSE(answer.progressive);
    }
    SaveOptionsRequest bmp;
    bmp.saveFormat = kSaveFormatBmp;
    // No timer is posted here: a window opened by mistake would have nobody to close it.
    EXPECT_TRUE(AskFormatSaveOptions(bmp)); // no options, no window
}

TEST_F(SaveOptionDialogs, GifAndPngTakeTheInterlaceChoice)
{
    for (int format : {kSaveFormatGif, kSaveFormatPng}) {
        SaveOptionsRequest request;
        request.saveFormat = format;
        QTimer::singleShot(0, [format] {
            FormDlgView* view = OpenView();
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->windowTitle(),
                      format == kSaveFormatGif ? "GIF Save Options" : "PNG Save Options");
            // Of the two, only GIF has a comment field; for PNG the item must be missing
            // altogether.
            EXPECT_EQ(view->Item(IDC_SAVE_COMMENT) != nullptr, format == kSaveFormatGif);
            view->SetCheck(IDC_SAVE_INTERLACE, 1);
            view->accept();
        });
        ASSERT_TRUE(AskFormatSaveOptions(request));
        EXPECT_TRUE(request.interlace) << format;
    }
}

TEST_F(SaveOptionDialogs, EachWindowIsWideEnoughForItsTitle)
{
    // The program places and sizes every dialog as it shows.
    PlaceDialogsOnScreen(*qApp);
    for (int format : {kSaveFormatPng, kSaveFormatGif, kSaveFormatJpeg, kSaveFormatTiff}) {
        SaveOptionsRequest request;
        request.saveFormat = format;
        QTimer::singleShot(0, [] {
            FormDlgView* view = OpenView();
            ASSERT_NE(view, nullptr);
            // The window system writes the title in its own bold face (larger than the
            // dialog's here), beside the window's icon and three buttons.
            QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
            font.setBold(true);
            const QFontMetrics title(font);
            // Four title heights stand for the icon and the three buttons. A title 150 pixels wide
            // in a face 20 high needs a window of at least 150 + 4 * 20 = 230.
            EXPECT_GE(view->width(),
                      title.horizontalAdvance(view->windowTitle()) + 4 * title.height())
                << view->windowTitle().toStdString();
            // Rejecting ends the modal loop, hence the FALSE expected from the asker.
            view->reject();
        });
        EXPECT_FALSE(AskFormatSaveOptions(request));
    }
}

} // namespace
