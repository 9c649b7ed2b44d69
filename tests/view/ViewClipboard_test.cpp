// The clipboard commands of the view on the offscreen desktop clipboard: the private format
// keeps alpha and offset, other programs get flattened pictures, damaged records change
// nothing.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "app/commands/desktop_clipboard.h"
#include "base/settings/app_settings.h"
#include "base/state/frame_globals.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "res/command_ids.h"
#include "tests/app/qt_app_support.h"
#include "tests/view/view_test_document.h"
#include "view/ClipboardTransfer.h"
#include "view/ImageObjectView.h"

namespace {

// A 40 x 30 canvas with a 20 x 10 layer at (12, 8) whose alpha is 100, red (200, 0, 0).
class ViewClipboardTest : public testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        InstallDesktopClipboard();
        // The clipboard is shared by the whole process, so contents from an earlier test are
        // dropped before this one starts.
        QGuiApplication::clipboard()->clear();
        m_prompts = std::make_shared<RecordingPrompter>();
        SetMessagePrompter(m_prompts);
        m_saved = g_appSettings;
        m_savedBackground = g_backgroundColor;
        g_appSettings.fitOnOpen = 0;
        m_doc.SetCanvasSize(40, 30);
        auto* image = new CDibImage;
        image->CreateDIB(20, 10, 24);
        image->FillRect(0, 0, 20, 10, RGB(200, 0, 0));
        image->CreateAlpha(100);
        m_layer = CreateLayerFromImage(nullptr, image, "layer", 100, 0, nullptr, &m_doc);
        m_layer->MoveTo(12, 8);
        m_doc.GetLayerList().AddTop(m_layer);
        m_doc.SetActiveLayer(m_layer);
        // The selection channel exists from the start but selects nothing; tests add rectangles to
        // it.
        m_doc.SetSelection(CChannel::NewSelection(40, 30, &m_doc));
        // Created last, once the settings, the layer and the selection it works with are in place.
        m_view = NewTestView<CImageObjectView>(m_doc);
    }
    void TearDown() override
    {
        // The view goes first, while the clipboard, the prompter and the changed settings are
        // still in place.
        m_view.reset();
        QGuiApplication::clipboard()->clear();
        RemoveDesktopClipboard();
        SetMessagePrompter(nullptr);
        g_backgroundColor = m_savedBackground;
        g_appSettings = m_saved;
    }

    bool Enabled(UINT id)
    {
        CCmdUI ui(id);
        m_view->UpdateCommand(&ui);
        return ui.enabled;
    }
    // Canvas coordinates. The layer starts at (12, 8), so this 6 x 4 part begins at pixel (2, 1)
    // of the layer's own image and lies wholly inside it.
    void SelectLayerPart() { m_doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, 14, 9, 6, 4); }
    // The clipboard owns the returned object and replaces it when its contents change, so it is
    // fetched anew for each use and not kept.
    const QMimeData* Clipboard() const { return QGuiApplication::clipboard()->mimeData(); }

    CImageDoc m_doc;
    CSprite* m_layer = nullptr;
    std::unique_ptr<CImageObjectView> m_view;
    std::shared_ptr<RecordingPrompter> m_prompts;
    AppSettings m_saved;
    COLORREF m_savedBackground = 0;
};

TEST_F(ViewClipboardTest, CopiedAlphaAndOffsetComeBackWithPasteToSameLocation)
{
    SelectLayerPart();
    ASSERT_TRUE(Enabled(ID_EDIT_COPY));
    ASSERT_TRUE(m_view->ExecuteCommand(ID_EDIT_COPY));
    ASSERT_TRUE(Clipboard()->hasFormat(kPrivateImageMimeType));
    ASSERT_TRUE(Enabled(ID_EDIT_PASTE_TO_SAME_LOCATION));

    const int layers = m_doc.GetLayerList().GetCount();
    ASSERT_TRUE(m_view->ExecuteCommand(ID_EDIT_PASTE_TO_SAME_LOCATION));
    ASSERT_EQ(m_doc.GetLayerList().GetCount(), layers + 1);
    CSprite* pasted = m_doc.GetActiveLayer();
    ASSERT_NE(pasted, m_layer);
    int x = 0, y = 0;
    pasted->GetPosition(&x, &y);
    // The position is that of the copied part, 14, 9, and not the layer's own 12, 8.
    EXPECT_EQ(x, 14);
    EXPECT_EQ(y, 9);
    EXPECT_EQ(pasted->GetWidth(), 6);
    EXPECT_EQ(pasted->GetHeight(), 4);
    ASSERT_TRUE(pasted->GetImage()->HasAlpha());
    EXPECT_EQ(pasted->GetImage()->GetAlpha(0, 0), 100);
}

TEST_F(ViewClipboardTest, OtherProgramsGetTheCopyFlattenedOverTheBackground)
{
    // Pure blue has no red, so the red channel shows the layer's share alone and the blue channel
    // the background's.
    g_backgroundColor = RGB(0, 0, 255);
    SelectLayerPart();
    ASSERT_TRUE(m_view->ExecuteCommand(ID_EDIT_COPY));
    ASSERT_TRUE(Clipboard()->hasFormat("image/bmp"));
    QImage png;
    ASSERT_TRUE(png.loadFromData(Clipboard()->data("image/png"), "PNG"));
    EXPECT_FALSE(png.hasAlphaChannel());
    const QColor pixel = png.pixelColor(0, 0);
    // 100 / 255 of red over blue.
    EXPECT_NEAR(pixel.red(), 200 * 100 / 255, 1);
    // The background keeps the other 155 of 255 parts, which gives blue 155, while red comes to
    // 20000 / 255 = 78. The margin of 1 allows for rounding.
    EXPECT_NEAR(pixel.blue(), 255 * 155 / 255, 1);
}

TEST_F(ViewClipboardTest, AnEightBitImageIsOfferedAsItsOwnEightBitPicture)
{
    CDibImage grey;
    ASSERT_TRUE(grey.CreateGrayDIB(8, 4));
    grey.CreateAlpha(0);
    ASSERT_TRUE(CopyImageToClipboard(&grey));
    const QByteArray bmp = Clipboard()->data("image/bmp");
    // Guards the read of byte 28, which lies 14 bytes into the info header that follows the
    // 14-byte file header.
    ASSERT_GT(bmp.size(), 30);
    EXPECT_EQ(static_cast<unsigned char>(bmp[28]), 8); // the header's bit count
    // The caller owns the image that was read, hence the unique_ptr.
    std::unique_ptr<CDibImage> back(ReadClipboardImage(Clipboard(), &m_doc));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetBitCount(), 8);
}

TEST_F(ViewClipboardTest, PasteRulesFollowTheSelectionAndTheFormat)
{
    QImage picture(5, 5, QImage::Format_RGB32);
    picture.fill(Qt::green);
    // Sets an ordinary picture without the private format, as a copy made elsewhere would.
    QGuiApplication::clipboard()->setImage(picture);
    EXPECT_TRUE(Enabled(ID_EDIT_PASTE));
    EXPECT_FALSE(Enabled(ID_EDIT_PASTE_INTO));             // no selection
    EXPECT_FALSE(Enabled(ID_EDIT_PASTE_TO_SAME_LOCATION)); // another program's picture
    // Only the selection changes here; the clipboard still holds the same picture.
    SelectLayerPart();
    EXPECT_TRUE(Enabled(ID_EDIT_PASTE_INTO));
}

TEST_F(ViewClipboardTest, DamagedPrivateRecordsPasteNothing)
{
    SelectLayerPart();
    ASSERT_TRUE(m_view->ExecuteCommand(ID_EDIT_COPY));
    const QByteArray whole = Clipboard()->data(kPrivateImageMimeType);
    // A record cut off in the middle, twelve bytes that are no record at all, and an empty one.
    const QByteArray records[] = {whole.left(whole.size() / 2), QByteArray("not an image", 12),
                                  QByteArray()};
    for (const QByteArray& record : records) {
        // Not deleted here, because setMimeData passes ownership to the clipboard.
        auto* data = new QMimeData;
        data->setData(kPrivateImageMimeType, record);
        // An intact ordinary picture lies beside the damaged record. The null result below
        // therefore shows that the private format takes precedence and that reading does not fall
        // back to the picture.
        data->setImageData(QImage(4, 4, QImage::Format_RGB32));
        QGuiApplication::clipboard()->setMimeData(data);
        EXPECT_EQ(ReadClipboardImage(Clipboard(), &m_doc), nullptr);
        const int layers = m_doc.GetLayerList().GetCount();
        const std::string undo = m_doc.GetUndoName();
        m_view->ExecuteCommand(ID_EDIT_PASTE);
        EXPECT_EQ(m_doc.GetLayerList().GetCount(), layers);
        EXPECT_EQ(m_doc.GetUndoName(), undo);
    }
}

TEST_F(ViewClipboardTest, CutOfNothingLeavesNoStep)
{
    // This square ends at 5, 5, before the layer begins at 12, 8, so there are no pixels to cut.
    m_doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, 0, 0, 5, 5); // off the layer
    const std::string undo = m_doc.GetUndoName();
    m_view->ExecuteCommand(ID_EDIT_CUT);
    EXPECT_EQ(m_doc.GetUndoName(), undo);
    ASSERT_FALSE(m_prompts->prompts.empty());
    EXPECT_EQ(m_prompts->prompts.back().text, "Failed to cut.  The image could be empty.");

    // SelectLayerPart adds to the selection, so the corner chosen above would otherwise remain
    // part of it.
    m_doc.GetSelection()->Clear(FALSE);
    SelectLayerPart();
    ASSERT_TRUE(m_view->ExecuteCommand(ID_EDIT_CUT));
    EXPECT_EQ(m_doc.GetUndoName(), "Cut/Clear");
    // Pixel (2, 1) of the image is canvas point (14, 9), the first one selected. Cutting takes its
    // alpha from 100 to 0, and the layer itself stays.
    EXPECT_EQ(m_layer->GetImage()->GetAlpha(2, 1), 0);
    EXPECT_TRUE(Clipboard()->hasFormat(kPrivateImageMimeType));
}

} // namespace
