/*
 * Checks the name the file dialog proposes when the user switches the file type, including an
 * empty name and a type without an extension.
 */
#include <gtest/gtest.h>

#include "dialogs/CMyFileDialog.h"

TEST(CMyFileDialog, TheTypeChangeRenamesFromTheFirstDot)
{
    CMyFileDialog dlg(FALSE, "png", "summer.old.png", 0,
                      "PNG (*.png)|*.png|JPEG (*.jpg)|*.jpg||", nullptr);
    // The index counts from 1: 2 is the JPEG pair, 3 lies past both.
    dlg.m_ofn.nFilterIndex = 2;
    EXPECT_EQ(dlg.OnTypeChange("summer.old.png"), std::optional<std::string>("summer.jpg"));
    EXPECT_EQ(dlg.OnTypeChange(""), std::optional<std::string>("*.jpg"));
    EXPECT_EQ(dlg.OnTypeChange("summer"), std::optional<std::string>("summer.jpg"));
    dlg.m_ofn.nFilterIndex = 3; // no such type
    EXPECT_FALSE(dlg.OnTypeChange("summer.png"));
    EXPECT_FALSE(RenameForFileType("a.png", "All files"));
}
