#pragma once
// Whether documents opened from files are saved back over those files: each changed and
// saved with File > Save in its window, then every file under a folder compared.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QMdiArea>

#include "app/shell/DockChildWnd.h"
#include "app/shell/MainFrame.h"
#include "dialogs/MyFileDialog.h"
#include "dialogs/modal_script.h"
#include "document/ImageDoc.h"
#include "platform/command_router.h"
#include "res/command_ids.h"

// Runs in `folder` as the current folder and comes back.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::filesystem::path& folder)
        : m_saved(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~CurrentFolder() { std::filesystem::current_path(m_saved); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::filesystem::path m_saved;
};

// Every file under `root`, by its full path, with its bytes.
inline std::map<std::string, std::string> FilesUnder(const std::filesystem::path& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    return files;
}

// In each document's window, Adjust > Invert and File > Save: Save asks for no name, each
// document's file under `root` holds the change, and no other file there changes or appears.
inline void ExpectEachSavedOverItsFile(CMainFrame& frame, const std::vector<CDocument*>& docs,
                                       const std::filesystem::path& root)
{
    const std::map<std::string, std::string> before = FilesUnder(root);
    bool askedForAName = false;
    ModalScript<MyFileDialog> saveAs([&askedForAName](MyFileDialog&) {
        askedForAName = true;
        return IDCANCEL;
    });
    std::set<std::string> saved;
    for (CDocument* doc : docs) {
        CDockChildWnd* window = frame.ImageWindowOf(dynamic_cast<CImageDoc*>(doc));
        ASSERT_NE(window, nullptr);
        window->mdiArea()->setActiveSubWindow(window);
        QApplication::processEvents();
        ASSERT_TRUE(TheCommandRouter().Execute(ID_ADJUST_INVERT));
        ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_SAVE));
        saved.insert(doc->GetPathName());
    }
    EXPECT_FALSE(askedForAName) << "File > Save asked where to save";
    const std::map<std::string, std::string> after = FilesUnder(root);
    const auto names = [](const std::map<std::string, std::string>& files) {
        std::vector<std::string> list;
        for (const auto& file : files)
            list.push_back(file.first);
        return list;
    };
    EXPECT_EQ(names(after), names(before)) << "no file appears or goes";
    for (const auto& [name, bytes] : before) {
        const bool written = after.count(name) && after.at(name) != bytes;
        EXPECT_EQ(written, saved.count(name) == 1) << name;
    }
}
