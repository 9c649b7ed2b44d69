/*
 * Asks for a save path with a script in place of the user. Each script is set up before the call
 * it answers; it sees the dialog as AskSaveImageAs prepared it, and its return value decides
 * between an answer and none.
 */
#include "dialogs/SaveImageAsDialog.h"

#include <gtest/gtest.h>

#include "dialogs/MyFileDialog.h"
#include "dialogs/modal_script.h"
#include "document/ImageDoc.h"
#include "platform/message_box.h"

TEST(SaveImageAsDialog, OffersTheSaveListAndReturnsTheChoice)
{
    ModalScript<MyFileDialog> script([](MyFileDialog& dlg) {
        EXPECT_FALSE(dlg.IsOpenDialog());
        EXPECT_EQ(dlg.m_ofn.lpstrTitle, "Save Image As");
        EXPECT_EQ(dlg.m_ofn.lpstrInitialDir, "pictures");
        EXPECT_EQ(dlg.InitialFileName(), "trip/photo.jpg");
        EXPECT_EQ(dlg.m_ofn.nFilterIndex, 5u);
        EXPECT_NE(dlg.m_ofn.Flags & OFN_OVERWRITEPROMPT, 0u);
        // The pieces alternate label and pattern, so 22 pieces make 11 file types and piece 1 is
        // the first pattern.
        EXPECT_EQ(dlg.FilterPieces().size(), 22u);
        EXPECT_EQ(dlg.FilterPieces()[1], "*.zjw");
        // The user picks TIFF: the name follows.
        dlg.m_ofn.nFilterIndex = 8;
        EXPECT_EQ(dlg.OnTypeChange("photo.jpg"), "photo.tif");
        dlg.SetChosenPaths({"pictures/photo.tif"});
        return IDOK;
    });
    CImageDoc doc;
    doc.SetPathName("trip/photo.jpg", FALSE);
    const auto answer = AskSaveImageAs(doc, 5, "pictures");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->path, "pictures/photo.tif");
    EXPECT_EQ(answer->filterIndex, 8);
}

TEST(SaveImageAsDialog, CancelGivesNothing)
{
    ModalScript<MyFileDialog> script([](MyFileDialog&) { return IDCANCEL; });
    CImageDoc doc;
    // Cancel yields an empty optional, not an empty path.
    EXPECT_FALSE(AskSaveImageAs(doc, 5, ""));
}
