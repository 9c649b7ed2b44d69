/*
 * Drives the comment dialog through its view against a real document and checks what it shows and
 * what it stores. The fixture gives each test a fresh profile, a running Qt application and a 1600
 * x 1200 canvas, to which the tests add small layers. Each dialog object is built on the document
 * first and the view on the dialog, so text typed into the view reaches the document's "comment"
 * metadata block only through accept.
 */
#include "dialogs/CommentDlgView.h"

#include <gtest/gtest.h>

#include <cstring>

#include <QLabel>
#include <QPlainTextEdit>

#include "app/qt_app_support.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "tests/settings_test_support.h"

namespace {

class CommentDlgTest : public FreshProfileTest {
protected:
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        TestQtApp();
        doc.SetCanvasSize(1600, 1200);
    }

    CSprite* AddLayer()
    {
        auto* layer = new CSprite;
        auto* image = new CDibImage;
        image->CreateDIB(8, 8, 24);
        layer->SetLayerImage(image);
        layer->AttachImageAtView(nullptr, nullptr);
        doc.AddLayer(layer, -1, FALSE, FALSE);
        image->SetDocument(&doc);
        return layer;
    }

    // Builds the string from the stored size, so a zero byte at the end stays in it. "(none)"
    // tells a missing block from an empty one.
    std::string Comment()
    {
        int size = 0;
        const auto* data = static_cast<const char*>(doc.FindMetadataBlock("comment", &size));
        return data ? std::string(data, static_cast<size_t>(size)) : std::string("(none)");
    }

    CImageDoc doc;
};

TEST_F(CommentDlgTest, LinesShowTheSizesByTheScreensResolutionAndTheStack)
{
    AddLayer();
    doc.SetFloatingLayer(AddLayer());
    CCommentDlg dlg(nullptr, &doc);
    CommentDlgView view(dlg);
    // The figures follow from 96 pixels to the inch: 1600 / 96 = 16.667 and 16.667 x 2.54 =
    // 42.333.
    EXPECT_EQ(view.InfoLabel(1600)->text().toStdString(),
              "1600 x 1200 pixels  16.667 x 12.500 inches\n42.333 x 31.750 cm");
    EXPECT_EQ(view.InfoLabel(5132)->text(), "1") << "the floating layer is not counted";
    EXPECT_EQ(view.InfoLabel(1602)->text(), "None");
    EXPECT_EQ(view.InfoLabel(5129)->text(), "None");
    EXPECT_EQ(view.InfoLabel(1390)->text(), "None");
    doc.SetFloatingLayer(nullptr);
}

TEST_F(CommentDlgTest, OkStoresTheCommentWithItsZeroAndCancelChangesNothing)
{
    AddLayer();
    {
        CCommentDlg dlg(nullptr, &doc);
        CommentDlgView view(dlg);
        EXPECT_TRUE(view.CommentEdit()->toPlainText().isEmpty());
        view.CommentEdit()->setPlainText("first words");
        view.reject();
    }
    EXPECT_EQ(Comment(), "(none)");

    // The empty text in the middle must replace the first comment with a single zero byte, not
    // remove the block.
    for (const char* text : {"first words", "", "later"}) {
        SCOPED_TRACE(text);
        CCommentDlg dlg(nullptr, &doc);
        CommentDlgView view(dlg);
        view.CommentEdit()->setPlainText(text);
        view.accept();
        EXPECT_EQ(Comment(), std::string(text) + '\0');
    }
    CCommentDlg reopened(nullptr, &doc);
    EXPECT_EQ(reopened.m_strComment, "later");
    // Three OKs leave one block, so each replaced the one before.
    EXPECT_EQ(doc.GetMetadataBlocks().size(), 1u);
}

} // namespace
