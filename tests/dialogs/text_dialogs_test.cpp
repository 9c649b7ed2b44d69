/*
 * Exercises the text dialog by calling its methods directly on a document that already has one
 * background layer. Each text change passes the whole text, and the dialog answers by creating,
 * updating or removing its layer, so the tests watch the layer count and the undo steps. The
 * options for text on a path are tested through scripted dialogs and the stored profile values.
 */
#include "dialogs/FontDlg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "base/settings/font_settings.h"
#include "base/settings/profile.h"
#include "dialogs/TextPathDlg.h"
#include "dialogs/modal_script.h"
#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "settings_test_support.h"

namespace {

class FontDlgTest : public FreshProfileTest {
protected:
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        LOGFONT font{};
        font.lfHeight = -20;
        std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "DejaVu Sans");
        // Written after the base SetUp has made the profile fresh and before a test opens a
        // dialog, so the text is drawn in a known face and size.
        WriteFontSetting(kTextToolFontValue, font);
        doc.SetCanvasSize(200, 100);
        auto* image = new CDibImage;
        image->CreateDIB(200, 100, 24);
        // This layer is the one that remains when a text layer goes, so a document with one text
        // layer counts two.
        doc.AddLayer(CreateLayerFromImage(nullptr, image, "Background", 100, 0, nullptr, &doc),
                     -1, FALSE, FALSE);
        SetMessagePrompter(prompter);
    }
    void TearDown() override
    {
        SetMessagePrompter(nullptr);
        FreshProfileTest::TearDown();
    }
    void Type(CFontDlg& dlg, const std::string& word)
    {
        std::string text = dlg.m_strText;
        // Sends the text as an edit control would, whole after each letter: "Hi" arrives as "H"
        // and then "Hi", added to what the dialog already holds.
        for (char c : word)
            dlg.OnTextChanged(text += c);
    }

    CImageDoc doc;
    std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
};

} // namespace

TEST_F(FontDlgTest, AWordTypedLetterByLetterIsOneLayerAndOneStep)
{
    // On the heap, so that the test can end the dialog early and see the lock released.
    auto dlg = std::make_unique<CFontDlg>(&doc, 20, 50);
    EXPECT_TRUE(IsCommandLocked());
    Type(*dlg, "Hello");
    EXPECT_EQ(doc.GetLayerList().GetCount(), 2);
    CSprite* layer = doc.GetActiveLayer();
    EXPECT_EQ(layer->GetText(), "Hello");
    EXPECT_EQ(dlg->GetLayer(), layer);
    // Five text changes but one step; the name follows the latest text, not the first letter.
    EXPECT_EQ(doc.GetUndoStepCount(), 1);
    EXPECT_EQ(doc.GetUndoName(), "Text - Hello") << "the step names the text as typed";

    // An edit made meanwhile keeps its own step; later letters add none.
    layer->SetOpacity(50, TRUE);
    Type(*dlg, " you");
    EXPECT_EQ(layer->GetText(), "Hello you");
    EXPECT_EQ(doc.GetUndoStepCount(), 2);
    EXPECT_TRUE(doc.IsUndoEnabled());
    // The newest step is the opacity change, although letters were typed after it. Undoing it
    // restores 100.
    doc.UndoLast(FALSE, TRUE, nullptr);
    EXPECT_EQ(layer->GetOpacity(), 100);

    EXPECT_TRUE(dlg->OnOK("Hello you"));
    dlg.reset();
    EXPECT_FALSE(IsCommandLocked());
}

TEST_F(FontDlgTest, ClearingTheTextRemovesTheLayerAndTypingStartsANewOne)
{
    CFontDlg dlg(&doc, 20, 50);
    Type(dlg, "ab");
    CSprite* first = dlg.GetLayer();
    dlg.OnTextChanged("");
    EXPECT_EQ(dlg.GetLayer(), nullptr);
    EXPECT_EQ(doc.GetLayerList().GetCount(), 1);
    EXPECT_FALSE(doc.GetLayerList().Contains(first));
    // Type starts from the dialog's own text, so the plain "c" below also shows that clearing
    // emptied it.
    Type(dlg, "c");
    ASSERT_NE(dlg.GetLayer(), nullptr);
    EXPECT_EQ(dlg.GetLayer()->GetText(), "c");
    // An empty text is refused even while the layer still holds "c".
    EXPECT_FALSE(dlg.OnOK(""));
    ASSERT_EQ(prompter->prompts.size(), 1u);
    EXPECT_EQ(prompter->prompts[0].text, "Please enter the text");
}

TEST_F(FontDlgTest, OpenedOnALayerEditsItWithOneStep)
{
    CFontDlg first(&doc, 20, 50);
    Type(first, "Hi");
    CSprite* layer = first.GetLayer();
    CFontDlg edit(&doc, 0, 0);
    edit.EditLayer(layer);
    EXPECT_EQ(edit.m_strText, "Hi");
    Type(edit, "!!");
    EXPECT_EQ(layer->GetText(), "Hi!!");
    EXPECT_EQ(doc.GetLayerList().GetCount(), 2);
    // One step for making the layer and one for the edit, although the edit typed two letters.
    EXPECT_EQ(doc.GetUndoStepCount(), 2);
    EXPECT_EQ(doc.GetUndoName(), "Change text - Hi!!");
    // Another layer made active meanwhile: the dialog's layer comes back.
    doc.SetActiveLayer(doc.GetLayerList().GetBottom());
    edit.OnTextChanged("Hi!!?");
    EXPECT_EQ(doc.GetActiveLayer(), layer);
    EXPECT_EQ(layer->GetText(), "Hi!!?");
}

TEST_F(FontDlgTest, TextOnPathValuesAreStoredOnOkOnly)
{
    {
        ModalScript<CTextPathDlg> cancel([](CTextPathDlg& dlg) {
            dlg.m_nCurveType = 2;
            return IDCANCEL;
        });
        int type = 0, position = 0;
        BOOL outline = FALSE;
        EXPECT_FALSE(AskTextPathOptions(type, position, outline));
        // Still the default: the 2 chosen in the cancelled dialog was not stored.
        EXPECT_EQ(GetProfileInt("textpath", "type", 0), 0);
    }
    ModalScript<CTextPathDlg> ok([](CTextPathDlg& dlg) {
        dlg.m_nCurveType = 1;
        dlg.m_nPosition = 2;
        dlg.m_bOutline = TRUE;
        return IDOK;
    });
    int type = 0, position = 0;
    BOOL outline = FALSE;
    EXPECT_TRUE(AskTextPathOptions(type, position, outline));
    EXPECT_EQ(type, 1);
    EXPECT_EQ(position, 2);
    EXPECT_TRUE(outline);
    EXPECT_EQ(GetProfileInt("textpath", "pos", 0), 2);
    // A new dialog starts from the stored values, without being passed them.
    CTextPathDlg again;
    EXPECT_EQ(again.m_nCurveType, 1);
    EXPECT_TRUE(again.m_bOutline);
}
