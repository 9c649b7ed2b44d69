// Filters run from the menu on a paste that still floats: the paste changes and floats on,
// Edit > Undo shows the picture as it was with the paste floating, Edit > Redo the result.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>

#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "effect_menu_test_base.h"
#include "res/command_ids.h"
#include "tests/document/test_support_layers.h"

namespace {

class FloatingPieceEffectsMenu : public EffectMenuTest {
protected:
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        EffectMenuTest::TearDown();
    }

    // The picture the window draws, each pixel's colour and alpha: the floating outline's
    // marching ants move on between two shots.
    static std::vector<long> Picture(CImageDoc* doc)
    {
        return PixelValues(*doc->ComposePicture());
    }

    void Choose(UINT id)
    {
        ChooseFromMenu(id);
        QApplication::processEvents();
    }

    // The photo with a copied piece of another picture pasted into it, floating.
    CImageDoc* PhotoWithFloatingPaste()
    {
        CDibImage piece;
        EXPECT_TRUE(piece.CreateDIB(12, 8, 24));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 12; ++x)
                piece.SetPixelRGB(x, y, RGB(230 - x * 9, 30 + y * 20, 90 + (x * y) % 50));
        if (!OpenAsBmp(piece, "piece.bmp"))
            return nullptr;
        Choose(ID_SELECT_ALL);
        Choose(ID_EDIT_COPY);
        CImageDoc* doc = OpenPhoto();
        if (!doc)
            return nullptr;
        Choose(ID_SELECT_ALL);
        Choose(ID_EDIT_PASTE_INTO);
        return doc;
    }
};

} // namespace

TEST_F(FloatingPieceEffectsMenu, TheFloatingPasteTakesTheEffectAndUndoGivesItBack)
{
    const struct {
        const char* name;
        UINT id;
    } rows[] = {
        {"Invert Color Only", ID_EFFECT_INVERT_COLOR_ONLY},
        {"Old Black Frame", ID_EFFECT_OLD_BLACK_FRAME},
        {"Sepia", ID_PRESET_SEPIA},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CImageDoc* doc = PhotoWithFloatingPaste();
        ASSERT_NE(doc, nullptr);
        CSprite* paste = doc->GetFloatingLayer();
        ASSERT_NE(paste, nullptr);
        const std::vector<std::string> stack = StackNames(doc->GetLayerList());
        const std::vector<long> before = Picture(doc);

        ASSERT_TRUE(MenuEnabled(row.id));
        Choose(row.id);
        const std::vector<long> after = Picture(doc);
        EXPECT_NE(after, before);
        EXPECT_EQ(doc->GetFloatingLayer(), paste);
        EXPECT_EQ(StackNames(doc->GetLayerList()), stack);

        Choose(ID_EDIT_UNDO);
        EXPECT_EQ(doc->GetFloatingLayer(), paste);
        EXPECT_EQ(StackNames(doc->GetLayerList()), stack);
        EXPECT_EQ(Picture(doc), before);

        Choose(ID_EDIT_REDO);
        EXPECT_EQ(doc->GetFloatingLayer(), paste);
        EXPECT_EQ(Picture(doc), after);
        EXPECT_TRUE(prompter->prompts.empty());
    }
}
