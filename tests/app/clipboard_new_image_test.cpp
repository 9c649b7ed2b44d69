// Paste as New Layer and Create From Clipboard on what a clipboard may hold: the program's
// own copies keep their transparency and colours (a grey copy becomes a colour layer of the
// same greys); another program's picture comes in as it is; without a picture the command is
// off and says so when run.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "document/Channel.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "res/command_ids.h"
#include "started_program.h"
#include "view/ClipboardTransfer.h"

namespace {

// Runs two commands against six clipboard contents, each pair with a newly opened source image. A
// pair fills the clipboard, drops the selection and then runs the command: through the command
// itself where a picture is offered, or by calling the handler directly where the menu is off. A
// result is compared by size, depth, alpha and centre colour; a refusal must give one message and
// leave the documents alone.
constexpr int kWidth = 24;
constexpr int kHeight = 16;

// Red and green carry the position, so no two pixels match and a shifted copy is noticed. The
// largest values, 8 * 23 = 184 and 12 * 15 = 180, fit in a byte. The pixel at (12, 8) is (96, 96,
// 200).
COLORREF SourcePixel(int x, int y)
{
    return RGB(8 * x, 12 * y, 200);
}

class ClipboardNewImage : public StartedProgramTest {
protected:
    void SetUp() override
    {
        StartedProgramTest::SetUp();
        // The clipboard is shared state, so a test must not start with what an earlier one or
        // another program left there.
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        StartedProgramTest::TearDown();
    }

    // An opaque picture whose pixels tell where they lie, open in its own window.
    CImageDoc* OpenSource()
    {
        CDibImage image;
        EXPECT_TRUE(image.CreateDIB(kWidth, kHeight, 24));
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                image.SetPixelRGB(x, y, SourcePixel(x, y));
        // The counter gives source1.bmp, source2.bmp and so on, because the loop opens many
        // sources in one program and each needs a file of its own.
        return OpenAsBmp(image, "source" + std::to_string(++m_opened) + ".bmp");
    }

    // Null when no window is active or when the active document isn't an image.
    CImageDoc* ActiveDocument() const
    {
        CDockChildWnd* window = app->GetMainFrame()->MDIGetActive();
        return window ? dynamic_cast<CImageDoc*>(window->GetActiveDocument()) : nullptr;
    }

    int m_opened = 0;
};

// What the new layer or document holds: its size and depth, the alpha at its corner and
// centre (-1: no alpha plane) and the colour at its centre.
struct Picture {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    int cornerAlpha = -1;
    int centreAlpha = -1;
    COLORREF centre = 0;
};

void ExpectPicture(const CDibImage* image, const Picture& expected)
{
    ASSERT_NE(image, nullptr);
    // The size is asserted before any pixel is read, because the centre is worked out from the
    // expected size and could lie outside a smaller image.
    ASSERT_EQ(image->GetWidth(), expected.width);
    ASSERT_EQ(image->GetHeight(), expected.height);
    EXPECT_EQ(image->GetBitCount(), expected.bitCount);
    int x = 0, y = 0;
    image->GetOffset(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    const int cx = expected.width / 2, cy = expected.height / 2;
    // A negative corner alpha stands for no alpha plane at all; the centre alpha is then not
    // looked at.
    if (expected.cornerAlpha < 0) {
        EXPECT_FALSE(image->HasAlpha());
    } else {
        ASSERT_TRUE(image->HasAlpha());
        EXPECT_EQ(image->GetAlpha(0, 0), expected.cornerAlpha);
        EXPECT_EQ(image->GetAlpha(cx, cy), expected.centreAlpha);
    }
    COLORREF centre = 0;
    image->GetPixelRGB(cx, cy, &centre);
    EXPECT_EQ(centre, expected.centre);
}

} // namespace

TEST_F(ClipboardNewImage, BothCommandsTakeTheClipboardsPictureAsItWasCopied)
{
    struct Clipboard {
        const char* name;
        // Fills the clipboard; the source window is active.
        std::function<void(CImageDoc& source)> fill;
        // Whether the commands should be enabled; when false, the picture below is not used.
        bool offered;
        Picture picture;
    };
    const Clipboard clipboards[] = {
        {"round selection",
         [](CImageDoc& source) {
             // The ellipse fills a 20 x 12 box at (2, 2). The copy's corner lies outside it and
             // gets alpha 0, its centre gets 255. The copy's centre (10, 6) is source pixel (12,
             // 8).
             source.GetSelection()->CombineEllipse(CHANNEL_OP_REPLACE, 2, 2, 20, 12, FALSE);
             ASSERT_TRUE(Run(ID_EDIT_COPY));
         },
         true,
         {20, 12, 24, 0, 255, SourcePixel(12, 8)}},
        {"transparent layer",
         [](CImageDoc& source) {
             // One alpha value throughout, so corner and centre must both come back as 100. The
             // whole 24 x 16 image is copied, which puts the centre at (12, 8).
             source.GetActiveLayer()->GetImage()->CreateAlpha(100);
             ASSERT_TRUE(Run(ID_SELECT_ALL));
             ASSERT_TRUE(Run(ID_EDIT_COPY));
         },
         true,
         {kWidth, kHeight, 24, 100, 100, SourcePixel(12, 8)}},
        {"grey copy of another instance of the program",
         [](CImageDoc&) {
             // Built apart from the open document and put on the clipboard directly. The result is
             // expected with 24 bits, so the grey image has to be converted on the way in.
             CDibImage grey;
             ASSERT_TRUE(grey.CreateGrayDIB(10, 8));
             grey.FillRect(0, 0, 10, 8, RGB(90, 90, 90));
             grey.CreateAlpha(40);
             ASSERT_TRUE(CopyImageToClipboard(&grey));
         },
         true,
         {10, 8, 24, 40, 40, RGB(90, 90, 90)}},
        {"picture of another program",
         [](CImageDoc&) {
             // This format has no alpha channel, so the result must have no alpha plane either.
             QImage picture(30, 20, QImage::Format_RGB32);
             picture.fill(QColor(10, 120, 250));
             QGuiApplication::clipboard()->setImage(picture);
         },
         true,
         {30, 20, 24, -1, -1, RGB(10, 120, 250)}},
        {"metafile",
         [](CImageDoc&) {
             auto* data = new QMimeData;
             data->setData("image/x-wmf", QByteArray("\xd7\xcd\xc6\x9a\0\0", 6));
             // The clipboard takes ownership of data, so it must not be deleted here.
             QGuiApplication::clipboard()->setMimeData(data);
         },
         false,
         {}},
        {"empty clipboard", [](CImageDoc&) { QGuiApplication::clipboard()->clear(); }, false, {}},
    };
    struct Command {
        const char* name;
        UINT id;
        // Lets the test run the command even while the menu has it disabled.
        void (CZentroApp::*handler)();
        const char* failure;
    };
    const Command commands[] = {
        {"Paste as New Layer", ID_EDIT_PASTE_AS_NEW_LAYER, &CZentroApp::OnPasteAsNewLayer,
         "Fails to paste in image."},
        {"Create From Clipboard", ID_FILE_CREATE_FROM_CLIPBOARD, &CZentroApp::OnCreateFromClipboard,
         "Failed to create image from clipboard!"},
    };
    for (const Command& command : commands) {
        for (const Clipboard& clipboard : clipboards) {
            SCOPED_TRACE(std::string(command.name) + " of a " + clipboard.name);
            // A new source for each pair, so layers and alpha added by an earlier pair don't count
            // in this one.
            CImageDoc* source = OpenSource();
            ASSERT_NE(source, nullptr);
            // An assertion that fails inside fill leaves only the lambda; the loop body goes on.
            clipboard.fill(*source);
            // Cleared after the copy, so the result depends on the clipboard and not on a
            // selection still present in the source.
            source->GetSelection()->Clear(FALSE);
            const int layers = source->GetLayerList().GetCount();
            // Forgets earlier messages, so the counts below cover this command alone.
            prompter->prompts.clear();

            if (!clipboard.offered) {
                EXPECT_FALSE(MenuEnabled(command.id));
                (app.get()->*command.handler)();
                ASSERT_EQ(prompter->prompts.size(), 1u);
                EXPECT_EQ(prompter->prompts[0].text, command.failure);
                EXPECT_EQ(ActiveDocument(), source);
                EXPECT_EQ(source->GetLayerList().GetCount(), layers);
                continue;
            }
            ASSERT_TRUE(MenuEnabled(command.id));
            ASSERT_TRUE(Run(command.id));
            EXPECT_TRUE(prompter->prompts.empty());
            CImageDoc* doc = ActiveDocument();
            ASSERT_NE(doc, nullptr);
            if (command.id == ID_EDIT_PASTE_AS_NEW_LAYER) {
                ASSERT_EQ(doc, source);
                ASSERT_EQ(doc->GetLayerList().GetCount(), layers + 1);
                // Searching backwards from position 0 can match only at the start, so this tests
                // for a prefix; the rest of the name is left open.
                EXPECT_EQ(doc->GetActiveLayer()->GetName().rfind("Paste As", 0), 0u);
            } else {
                // The new document takes its size from the picture, not from the source window.
                ASSERT_NE(doc, source);
                EXPECT_EQ(doc->GetLayerList().GetCount(), 1);
                EXPECT_EQ(doc->GetWidth(), clipboard.picture.width);
                EXPECT_EQ(doc->GetHeight(), clipboard.picture.height);
            }
            ExpectPicture(doc->GetActiveLayer()->GetImage(), clipboard.picture);
        }
    }
}
