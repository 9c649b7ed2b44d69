// The gradient tool in the running program over a text layer: the drag fills a new transparent
// layer above the text, and the text layer stays text.

#include <vector>

#include <QPlainTextEdit>
#include <QTest>

#include "base/state/frame_globals.h"
#include "dialogs/FontDlgView.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "paint_tools_fixture.h"
#include "palettes/PalettePanes.h"
#include "palettes/UndoHistoryDlg.h"
#include "platform/command_router.h"
#include "res/command_ids.h"

namespace {

class GradientToolAppTest : public PaintToolsTest {
protected:
    void SetUp() override
    {
        PaintToolsTest::SetUp();
        m_foreground = g_foregroundColor;
        m_background = g_backgroundColor;
        g_foregroundColor = RGB(0, 0, 0);
        g_backgroundColor = RGB(255, 255, 255);
    }
    void TearDown() override
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (dynamic_cast<FontDlgView*>(top))
                delete top;
        g_foregroundColor = m_foreground;
        g_backgroundColor = m_background;
        PaintToolsTest::TearDown();
    }

    // Chooses the tool from the menu, as a user does.
    void ChooseFromMenu(UINT id)
    {
        frame->UpdateCommandStates();
        for (QAction* action : frame->Actions().ActionsFor(id))
            if (action->isEnabled()) {
                action->trigger();
                return;
            }
        ADD_FAILURE() << "no enabled entry for " << id;
    }
    // A click with the text tool, the text typed into its dialog, OK.
    CSprite* TypeText(int x, int y, const char* text)
    {
        ChooseFromMenu(ID_TOOL_TEXT);
        Send(QEvent::MouseButtonPress, x, y);
        Send(QEvent::MouseButtonRelease, x, y);
        FontDlgView* dialog = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* shown = dynamic_cast<FontDlgView*>(top); shown && shown->isVisible())
                dialog = shown;
        if (!dialog)
            return nullptr;
        QTest::keyClicks(dialog->TextEdit(), text);
        dialog->accept();
        // The dialog took the activation; the user comes back to the main window.
        frame->activateWindow();
        QApplication::processEvents();
        return doc->GetActiveLayer();
    }
    std::vector<std::string> History() const
    {
        std::vector<UndoHistoryItem> items;
        doc->FillHistoryList(items);
        std::vector<std::string> names;
        for (const UndoHistoryItem& item : items)
            names.push_back(item.name);
        return names;
    }
    static std::vector<BYTE> Bytes(CDibImage* image)
    {
        std::vector<BYTE> bytes;
        for (int y = 0; y < image->GetHeight(); ++y)
            for (int x = 0; x < image->GetWidth(); ++x) {
                COLORREF c = 0;
                image->GetPixelRGB(x, y, &c);
                bytes.insert(bytes.end(), {GetRValue(c), GetGValue(c), GetBValue(c),
                                           image->HasAlpha() ? image->GetAlpha(x, y) : BYTE(255)});
            }
        return bytes;
    }

    COLORREF m_foreground = 0, m_background = 0;
};

} // namespace

TEST_F(GradientToolAppTest, ADragOverATextLayerFillsANewLayerAndKeepsTheText)
{
    CSprite* text = TypeText(5, 30, "Hi");
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->IsTextLayer());
    const std::vector<BYTE> textPixels = Bytes(text->GetImage());
    const std::vector<std::string> historyBefore = History();
    const int layers = doc->GetLayerList().GetCount();

    ChooseFromMenu(ID_TOOL_GRADIENT);
    ASSERT_EQ(GetViewToolId(), VIEW_TOOL_GRADIENT);
    Drag(0, 20, 59, 20);

    // A new canvas-size layer above the text took the whole black-to-white ramp.
    ASSERT_EQ(doc->GetLayerList().GetCount(), layers + 1);
    CSprite* ramp = doc->GetActiveLayer();
    ASSERT_NE(ramp, text);
    EXPECT_EQ(doc->GetLayerList().GetTop(), ramp);
    EXPECT_TRUE(ramp->IsImageLayer());
    CDibImage* rampImage = ramp->GetImage();
    ASSERT_EQ(rampImage->GetWidth(), 60);
    ASSERT_EQ(rampImage->GetHeight(), 40);
    int x = -1, y = -1;
    ramp->GetPosition(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    COLORREF c = 0;
    rampImage->GetPixelRGB(0, 0, &c);
    EXPECT_EQ(c, RGB(0, 0, 0));
    rampImage->GetPixelRGB(59, 39, &c);
    EXPECT_EQ(c, RGB(255, 255, 255));
    rampImage->GetPixelRGB(30, 5, &c);
    EXPECT_EQ(GetRValue(c), static_cast<int>(30.0 / 59 * 255));
    ASSERT_TRUE(rampImage->HasAlpha());
    EXPECT_EQ(rampImage->GetAlpha(0, 39), 255);

    // The text layer is still the same visible text, and the picture under it untouched.
    EXPECT_TRUE(text->IsTextLayer());
    EXPECT_TRUE(text->IsVisible());
    EXPECT_EQ(text->GetText(), "Hi");
    EXPECT_EQ(Bytes(text->GetImage()), textPixels);
    EXPECT_EQ(Pixel(0, 0), RGB(40, 80, 120));

    // One step more in the history: the gradient; the new layer came without a step.
    std::vector<std::string> expected = historyBefore;
    expected.insert(expected.begin(), "Gradient");
    EXPECT_EQ(History(), expected);
    ASSERT_TRUE(TheCommandRouter().Execute(ID_VIEW_HISTORY));
    QApplication::processEvents();
    ASSERT_NE(g_pHistoryPalette, nullptr);
    ASSERT_FALSE(g_pHistoryPalette->History().Lines().empty());
    EXPECT_EQ(g_pHistoryPalette->History().Lines().back().name, "Gradient");
}
