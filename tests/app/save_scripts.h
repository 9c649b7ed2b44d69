#pragma once
// The user's part in saving from the running program: the file chosen in the Save As dialog,
// a Save As PNG, and a batch run that saves over the file with no window of the save shown
// (the stored choices decide).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <QApplication>
#include <QPushButton>
#include <QTreeWidget>

#include "base/settings/profile.h"
#include "dialogs/BatchDlgView.h"
#include "dialogs/CommandTreeWidget.h"
#include "dialogs/MyFileDialog.h"
#include "dialogs/SaveImageDlg.h"
#include "dialogs/SaveOptionDlgs.h"
#include "dialogs/modal_script.h"
#include "platform/command_router.h"
#include "platform/message_box.h"
#include "res/batch_dialogs.h"
#include "res/command_ids.h"

// Chooses `path` of the filter entry (counted from 1) in the Save As file dialog while it
// lives.
struct SaveAsScript {
    SaveAsScript(const std::string& path, int filter)
        : script([=](MyFileDialog& dlg) {
              dlg.m_ofn.nFilterIndex = DWORD(filter);
              dlg.SetChosenPaths({path});
              return IDOK;
          })
    {
    }
    ModalScript<MyFileDialog> script;
};

// Save As PNG at `path`, the Save Image and PNG options windows taken as offered.
inline void SaveAsPng(const std::string& path)
{
    SaveAsScript chooser(path, 9);
    ModalScript<CSaveImageDlg> preview([](CSaveImageDlg&) { return IDOK; });
    ModalScript<CPngSaveDlg> options([](CPngSaveDlg&) { return IDOK; });
    ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_SAVE_AS));
    ASSERT_TRUE(std::filesystem::exists(path));
}

// Opens the batch window for the active image, runs `command` on it and saves, then closes
// the window.
inline void RunAndSaveActiveImage(UINT command)
{
    WriteProfileInt("batch", "save copy", 0);
    WriteProfileInt("batch", "all jpeg", 0);
    ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_BATCH_ACTIVE_IMAGE));
    BatchDlgView* batch = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* view = dynamic_cast<BatchDlgView*>(widget); view && view->isVisible())
            batch = view;
    ASSERT_NE(batch, nullptr);
    batch->CommandTree()->setCurrentItem(FindCommandTreeRow(batch->CommandTree(), int(command)));
    batch->Button(IDC_BATCH_ADD)->click();
    batch->Button(IDC_COMMAND_RUN_2)->click();
    EXPECT_EQ(batch->Dialog().Log().back().text, "Done");
    batch->Dialog().OnClose();
}
