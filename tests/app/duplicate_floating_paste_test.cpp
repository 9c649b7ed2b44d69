// Image > Duplicate of an image whose paste still floats: the copy's window goes on as the
// original's does under the same commands.

#include <algorithm>
#include <string>
#include <vector>

#include <QClipboard>
#include <QGuiApplication>
#include <QMdiArea>

#include "app/shell/DockChildWnd.h"
#include "document/SpriteList.h"
#include "res/command_ids.h"
#include "started_program.h"
#include "tests/document/test_support_layers.h"

namespace {

class DuplicateFloatingPaste : public StartedProgramTest {
protected:
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        StartedProgramTest::TearDown();
    }

    // A flat picture of the grey, opened in its own window.
    CImageDoc* OpenGrey(int width, int height, BYTE grey, const std::string& name)
    {
        CDibImage image;
        EXPECT_TRUE(image.CreateDIB(width, height, 24));
        image.FillRGB(grey, grey, grey);
        return OpenAsBmp(image, name);
    }

    // The menu command, then the program's own loop until it waits again, as between two
    // clicks of the user: windows and palettes show the outcome.
    void Choose(UINT id)
    {
        ChooseFromMenu(id);
        QApplication::processEvents();
    }

    // Opens the flat picture in a window of its own and copies all of it.
    void CopyGrey(int width, int height, BYTE grey, const std::string& name)
    {
        ASSERT_NE(OpenGrey(width, height, grey, name), nullptr);
        for (UINT id : {ID_SELECT_ALL, ID_EDIT_COPY})
            Choose(id);
    }

    // The user clicks the document's window.
    void Activate(CImageDoc* doc)
    {
        CDockChildWnd* window = app->GetMainFrame()->ImageWindowOf(doc);
        ASSERT_NE(window, nullptr);
        window->mdiArea()->setActiveSubWindow(window);
        QApplication::processEvents();
        ASSERT_EQ(app->ActiveImageDocument(), doc);
    }

    // The colour the window shows at each pixel of the image, rows from the top.
    static std::vector<QRgb> ShownPixels(CImageDoc* doc)
    {
        const QImage shot = Shot(doc);
        const auto* view = dynamic_cast<CImageObjectView*>(doc->GetImageView());
        std::vector<QRgb> pixels;
        for (int y = 0; y < doc->GetHeight(); ++y)
            for (int x = 0; x < doc->GetWidth(); ++x) {
                int cx = 0, cy = 0;
                view->Mapping().ImageToClient(x, y, &cx, &cy);
                pixels.push_back(shot.pixel(cx, cy));
            }
        return pixels;
    }
};

} // namespace

TEST_F(DuplicateFloatingPaste, MergeDownInTheCopyShowsWhatItShowsInTheOriginal)
{
    // Two layers, 80 under 120, and a piece of 250 pasted into the top one.
    CImageDoc* original = OpenGrey(20, 12, 80, "bottom.bmp");
    ASSERT_NE(original, nullptr);
    CopyGrey(20, 12, 120, "top.bmp");
    Activate(original);
    Choose(ID_EDIT_PASTE_AS_NEW_LAYER);
    CopyGrey(6, 4, 250, "piece.bmp");
    Activate(original);
    Choose(ID_SELECT_ALL);
    Choose(ID_EDIT_PASTE_INTO);
    ASSERT_TRUE(original->HasFloatingLayer());
    const std::vector<std::string> stack = StackNames(original->GetLayerList());
    ASSERT_EQ(stack.size(), 3u);

    Choose(ID_IMAGE_DUPLICATE);
    CImageDoc* copy = app->ActiveImageDocument();
    ASSERT_NE(copy, original);
    EXPECT_EQ(StackNames(copy->GetLayerList()), stack);
    EXPECT_EQ(copy->GetActiveLayer(), copy->GetFloatingLayer());
    EXPECT_EQ(ShownPixels(copy), ShownPixels(original));

    Choose(ID_LAYER_MERGE_DOWN);
    const std::vector<QRgb> copyShown = ShownPixels(copy);
    Activate(original);
    Choose(ID_LAYER_MERGE_DOWN);
    const std::vector<QRgb> originalShown = ShownPixels(original);
    EXPECT_EQ(copyShown, originalShown);
    EXPECT_EQ(std::count(copyShown.begin(), copyShown.end(), qRgb(250, 250, 250)), 6 * 4);
    EXPECT_EQ(StackNames(copy->GetLayerList()), StackNames(original->GetLayerList()));
    EXPECT_TRUE(prompter->prompts.empty());
}
