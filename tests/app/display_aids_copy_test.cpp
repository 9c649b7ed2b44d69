// Copy Visible and Copy Merged put the picture the layers make on the clipboard, without the
// window's display aids: the copy is the one made with the aid off. Copy Merged keeps to the
// selection's part of it, at its place.

#include <functional>
#include <memory>
#include <string>

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "display_aids.h"
#include "document/Channel.h"
#include "view/ClipboardTransfer.h"

namespace {

class DisplayAidsCopy : public DisplayAidsTest {
protected:
    void SetUp() override
    {
        DisplayAidsTest::SetUp();
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        DisplayAidsTest::TearDown();
    }

    // Runs the copy command on the active window; the private record it put on the
    // clipboard, which holds every pixel, the alpha plane and the place of the copy.
    static std::string CopiedRecord(UINT command)
    {
        QGuiApplication::clipboard()->clear();
        EXPECT_TRUE(TheCommandRouter().Execute(command));
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (!data || !data->hasFormat(kPrivateImageMimeType)) {
            ADD_FAILURE() << "nothing was copied";
            return {};
        }
        const QByteArray record = data->data(kPrivateImageMimeType);
        return {record.constData(), static_cast<std::size_t>(record.size())};
    }

    // The copy on the clipboard as the program pastes it; null when it cannot be read.
    static std::unique_ptr<CDibImage> Copied()
    {
        return std::unique_ptr<CDibImage>(ReadDesktopClipboardImage(nullptr));
    }

    // The record of the command's copy, and its colour at the masked pixel.
    static AidOutput CopyOutput(UINT command)
    {
        AidOutput output{CopiedRecord(command)};
        const std::unique_ptr<CDibImage> copy = Copied();
        if (!copy) {
            ADD_FAILURE() << "the copy cannot be read back";
            return output;
        }
        int x = 0, y = 0;
        copy->GetOffset(x, y);
        copy->GetPixelRGB(kMaskedPixel.x - x, kMaskedPixel.y - y, &output.masked);
        return output;
    }
};

} // namespace

TEST_F(DisplayAidsCopy, CopyVisibleAndCopyMergedCopyThePictureWithoutTheWindowsAids)
{
    for (UINT command : {ID_EDIT_COPY_VISIBLE, ID_EDIT_COPY_MERGED}) {
        SCOPED_TRACE(command == ID_EDIT_COPY_VISIBLE ? "Copy Visible" : "Copy Merged");
        ExpectEachAidLeftOut([command](const std::string&) {
            // Copy Merged copies a selection; all of the canvas is selected.
            if (command == ID_EDIT_COPY_MERGED)
                EXPECT_TRUE(TheCommandRouter().Execute(ID_SELECT_ALL));
            return CopyOutput(command);
        });
    }
}

TEST_F(DisplayAidsCopy, CopyMergedCopiesTheSelectedPartOfThePictureAtItsPlace)
{
    StartWithPalettes();
    CImageDoc* doc = OpenFixture(folder / "doc");
    ASSERT_NE(doc, nullptr);
    ClickChannelEye(0); // the red channel off in the window
    CopiedRecord(ID_EDIT_COPY_VISIBLE);
    const std::unique_ptr<CDibImage> picture = Copied();
    ASSERT_NE(picture, nullptr);

    // Columns 3 to 6 (the blue layer alone, under the mask, and the red layer at half
    // opacity), the bottom-right corner, and a one-pixel column at the left edge.
    const RECT rows[] = {{3 * kCell, kCell / 2, 7 * kCell, 2 * kCell},
                         {5 * kCell + 1, kCell + 1, 8 * kCell, 2 * kCell},
                         {0, 0, 1, 2 * kCell}};
    for (const RECT& selected : rows) {
        SCOPED_TRACE(testing::Message() << selected.left << "," << selected.top);
        doc->GetSelection()->CombineRect(CHANNEL_OP_REPLACE, selected.left, selected.top,
                                         selected.right - selected.left,
                                         selected.bottom - selected.top);
        CopiedRecord(ID_EDIT_COPY_MERGED);
        const std::unique_ptr<CDibImage> part = Copied();
        ASSERT_NE(part, nullptr);
        int x = -1, y = -1;
        part->GetOffset(x, y);
        EXPECT_EQ(x, selected.left);
        EXPECT_EQ(y, selected.top);
        ASSERT_EQ(part->GetWidth(), selected.right - selected.left);
        ASSERT_EQ(part->GetHeight(), selected.bottom - selected.top);
        ASSERT_TRUE(part->HasAlpha());
        int differing = 0;
        for (int py = 0; py < part->GetHeight(); ++py)
            for (int px = 0; px < part->GetWidth(); ++px) {
                COLORREF want = 0, got = 0;
                picture->GetPixelRGB(x + px, y + py, &want);
                part->GetPixelRGB(px, py, &got);
                differing +=
                    got != want || part->GetAlpha(px, py) != picture->GetAlpha(x + px, y + py);
            }
        EXPECT_EQ(differing, 0);
    }
    EXPECT_TRUE(PromptTexts().empty());
}
