// The Batch dialog in its window: the command list and its settings, the option rules, and
// runs over open documents and over a folder, with what each writes and logs.

#include "dialogs/BatchDlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <list>
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>

#include "app/qt_app_support.h"
#include "base/files/FileTypeDetect.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "base/state/program_state.h"
#include "dialogs/BatchDlgView.h"
#include "dialogs/CommandTreeWidget.h"
#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "image/ImageFormatRegistry.h"
#include "platform/message_box.h"
#include "res/batch_dialogs.h"
#include "res/command_ids.h"
#include "res/file_type_codes.h"
#include "settings_test_support.h"
#include "temp_home.h"

namespace fs = std::filesystem;

namespace {

// The fixture plays the part of the application around the dialog. It owns every open document
// through the opened list, while the dialog receives only raw pointers. Profile, program state and
// message prompter are renewed for each test, so a setting missing from the profile takes its
// default, and a command list carries over only between dialogs of the same test.
class BatchDialog : public FreshProfileTest {
protected:
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        TestQtApp();
        ASSERT_TRUE(CreateProgramState());
        prompts = std::make_shared<RecordingPrompter>();
        SetMessagePrompter(prompts);
    }
    void TearDown() override
    {
        // The dialog goes first because it holds raw pointers to the documents. The events
        // processed after it let the closed view be deleted while documents and program state
        // still exist, and the documents are then freed before the program state is destroyed.
        if (view)
            view->Dialog().OnClose();
        QApplication::processEvents();
        opened.clear();
        SetMessagePrompter(nullptr);
        DestroyProgramState();
        FreshProfileTest::TearDown();
    }

    // A 24-bit picture file in the save format.
    std::string WriteImage(const std::string& name, int saveFormat)
    {
        const std::string path = folder / name;
        // The parent is created first so that a name such as "sub/b.jpg" works without a separate
        // step to make "sub".
        fs::create_directories(fs::path(path).parent_path());
        CDibImage image;
        EXPECT_TRUE(image.CreateDIB(12, 8, 24));
        image.FillRGB(40, 90, 160);
        EXPECT_TRUE(image.SaveToFile(path.c_str(), saveFormat));
        return path;
    }
    // Opens the file as the program does, into a document this test owns.
    CImageDoc* OpenFile(const std::string& path)
    {
        auto doc = std::make_unique<CImageDoc>();
        // The detected type is left in the program state and copied from there into the document,
        // so the program state must already exist and both steps must come before the file is
        // opened.
        SetCurrentFileTypeFromName(path);
        doc->SetFileType(g_pProgramState->currentFileType);
        // On failure the unique_ptr frees the document and nothing is added to opened, so the
        // caller gets null and has nothing to clean up.
        if (!doc->OnOpenDocument(path))
            return nullptr;
        doc->SetPathName(path, FALSE);
        // Moving the pointer into the list does not move the document itself, so the address
        // returned stays valid until its entry is erased.
        opened.push_back(std::move(doc));
        return opened.back().get();
    }
    // Gives a folder run its way to open and close files. The counter goes up before the attempt,
    // so opens also includes files that fail to open. Closing erases the entry with the same
    // address, which destroys the document, so an empty opened list after a run proves that each
    // file was closed.
    BatchDocumentHost Host()
    {
        return {[this](const std::string& path) {
                    ++opens;
                    return OpenFile(path);
                },
                [this](CImageDoc* doc) {
                    std::erase_if(opened, [doc](const auto& d) { return d.get() == doc; });
                }};
    }
    // Batch over documents that are already open: the list is handed over on the heap, the source
    // folder is empty and the host has no callbacks, since no file has to be opened or closed.
    BatchDlgView& OpenOver(const std::vector<CImageDoc*>& docs)
    {
        view = BatchDlgView::Open(std::make_unique<CBatchDlg>(
            nullptr, std::make_unique<std::vector<CImageDoc*>>(docs), "", BatchDocumentHost{}));
        return *view;
    }
    // Batch over a folder: the document list is null, and the dialog opens and closes its files
    // through the host's callbacks.
    BatchDlgView& OpenFolder(const std::string& source)
    {
        view = BatchDlgView::Open(std::make_unique<CBatchDlg>(nullptr, nullptr, source, Host()));
        return *view;
    }
    // Dereferences view, so it may be used only while the dialog is open. Once OnClose has been
    // called and events have run, view is null.
    CBatchDlg& Dlg() { return view->Dialog(); }
    // Picks the command in the tree and presses ">".
    void Add(UINT id)
    {
        view->CommandTree()->setCurrentItem(FindCommandTreeRow(view->CommandTree(), int(id)));
        view->Button(IDC_BATCH_ADD)->click();
    }
    // A click calls its handler directly, so a whole batch run has finished by the time this
    // returns. Whatever must happen during a run has to be scheduled beforehand.
    void Click(int id) { view->Button(id)->click(); }
    bool Enabled(int id) { return view->Item(id)->isEnabled(); }
    // The log as "root: entry, entry > sub" lines.
    std::vector<std::string> LogLines() const
    {
        std::vector<std::string> lines;
        for (const CommandTreeItem& root : view->Dialog().Log()) {
            std::string line = root.text;
            for (std::size_t i = 0; i < root.children.size(); ++i) {
                // The first entry follows ": " and later ones ", ", so a file with entries Invert
                // and Saved reads "path: Invert, Saved". A root without entries, such as "Done",
                // stays as bare text.
                line += (i ? ", " : ": ") + root.children[i].text;
                for (const CommandTreeItem& sub : root.children[i].children)
                    line += " > " + sub.text;
            }
            lines.push_back(line);
        }
        return lines;
    }
    std::vector<std::string> Prompts() const
    {
        std::vector<std::string> texts;
        for (const auto& p : prompts->prompts)
            texts.push_back(p.text);
        return texts;
    }
    // Returns exactly n bytes. If the file is missing or shorter, the rest stays zero, so a
    // comparison with a signature fails instead of reading past the end.
    static std::string Head(const std::string& path, std::size_t n)
    {
        std::ifstream in(path, std::ios::binary);
        std::string bytes(n, '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(n));
        return bytes;
    }

    TempFolder folder;
    std::shared_ptr<RecordingPrompter> prompts;
    std::list<std::unique_ptr<CImageDoc>> opened;
    int opens = 0;
    // The view deletes itself after closing. QPointer then turns null, which lets TearDown skip a
    // closed dialog and lets a test check that the view is really gone.
    QPointer<BatchDlgView> view;
};

TEST_F(BatchDialog, TheListIsKeptByItemTextAndRestoredInOrder)
{
    CImageDoc* doc = OpenFile(WriteImage("a.tif", kSaveFormatTiff));
    ASSERT_NE(doc, nullptr);
    OpenOver({doc});
    EXPECT_TRUE(IsCommandLocked());
    EXPECT_EQ(g_openEffectDialog, &Dlg());
    // Nothing is selected in the tree yet, so there is no command to add.
    EXPECT_FALSE(Enabled(IDC_BATCH_ADD));
    // A category is no command.
    view->CommandTree()->setCurrentItem(view->CommandTree()->topLevelItem(0)->child(0));
    EXPECT_EQ(Dlg().CurrentTreeCommand(), 0);
    EXPECT_FALSE(Enabled(IDC_BATCH_ADD));
    Add(ID_FILTER_GAUSSIAN_BLUR);
    Add(ID_ADJUST_INVERT);
    Add(ID_FILTER_GAUSSIAN_BLUR);
    // The list is written to the profile on each change, not on closing: after three additions
    // "num" is 3 and the keys run from "0" to "2".
    EXPECT_EQ(GetProfileInt("batch", "num", 0), 3);
    EXPECT_EQ(GetProfileString("batch", "2", ""), "Gaussian Blur");

    // Up on the first row and down on the last do nothing; remove takes the selected row.
    view->CommandList()->setCurrentRow(0);
    Click(IDC_BATCH_UP);
    view->CommandList()->setCurrentRow(2);
    Click(IDC_BATCH_DOWN);
    // The two clicks before left Gaussian Blur, Invert, Gaussian Blur as it was. Moving row 1 down
    // gives Gaussian Blur, Gaussian Blur, Invert, so Invert is now row 2 and is the one removed
    // below.
    view->CommandList()->setCurrentRow(1);
    Click(IDC_BATCH_DOWN);
    ASSERT_EQ(Dlg().Rows().size(), 3u);
    EXPECT_EQ(Dlg().Rows()[2].id, ID_ADJUST_INVERT);
    view->CommandList()->setCurrentRow(2);
    Click(IDC_BATCH_REMOVE);
    EXPECT_EQ(GetProfileInt("batch", "num", 0), 2);
    // Removing lowers only the count. Key "2" still holds the text from before the removal, so a
    // reader must stop at "num".
    EXPECT_EQ(GetProfileString("batch", "2", ""), "Invert") << "keys past the count stay";
    Dlg().OnClose();
    QApplication::processEvents();
    // Closing only schedules the deletion, so the events have to run before the view is gone. The
    // command lock and the global dialog pointer must be released too, or later commands would
    // stay blocked.
    EXPECT_EQ(view, nullptr);
    EXPECT_FALSE(IsCommandLocked());
    EXPECT_EQ(g_openEffectDialog, nullptr);

    // "Blur" names a category and a command: the command comes back. Unknown texts drop.
    WriteProfileInt("batch", "num", 4);
    WriteProfileString("batch", "2", "Blur");
    WriteProfileString("batch", "3", "Sharpen Everything");
    OpenOver({doc});
    // Four keys are read. Keys "0" and "1" still hold Gaussian Blur from the first dialog, "2"
    // gives the Blur command and "3" matches no command, which leaves three rows.
    ASSERT_EQ(Dlg().Rows().size(), 3u);
    EXPECT_EQ(Dlg().Rows()[0].id, ID_FILTER_GAUSSIAN_BLUR);
    EXPECT_EQ(Dlg().Rows()[1].id, ID_FILTER_GAUSSIAN_BLUR);
    EXPECT_EQ(Dlg().Rows()[2].id, ID_FILTER_BLUR);
    EXPECT_EQ(view->CommandList()->count(), 3);
    EXPECT_EQ(view->CommandList()->item(1)->text(), "Gaussian Blur");
    // Opening alone has rewritten the count from 4 to 3, so the dropped text is not read again
    // next time.
    EXPECT_EQ(GetProfileInt("batch", "num", 0), 3);
    EXPECT_FALSE(view->grab().isNull());
}

TEST_F(BatchDialog, FolderControlsFollowTheCopyOptionsAndAFolderRunAlwaysSaves)
{
    WriteProfileInt("batch", "different folder", 1);
    WriteProfileInt("batch", "save copy", 0);
    OpenFolder(folder.path().string());
    // The profile asks for a different folder, but with "save copy" off that choice has no effect,
    // so the check box itself and the folder controls below it are all disabled.
    EXPECT_FALSE(Enabled(IDC_BATCH_DIFFERENT_FOLDER));
    EXPECT_FALSE(Enabled(IDC_BATCH_FOLDER));
    EXPECT_FALSE(Enabled(IDC_BATCH_BROWSE));
    // Files opened from a folder are closed after their turn, so a run without saving would lose
    // its work. Only the saving run is offered.
    EXPECT_FALSE(Enabled(IDC_COMMAND_RUN));
    EXPECT_TRUE(Enabled(IDC_COMMAND_RUN_2));
    // Turning copies on brings back the stored "different folder" choice, which is still 1, so all
    // three controls become enabled together.
    Click(IDC_BATCH_SAVE_COPY);
    EXPECT_EQ(GetProfileInt("batch", "save copy", 0), 1);
    EXPECT_TRUE(Enabled(IDC_BATCH_DIFFERENT_FOLDER));
    EXPECT_TRUE(Enabled(IDC_BATCH_FOLDER));
    EXPECT_TRUE(Enabled(IDC_BATCH_BROWSE));
    // Each click toggles the box: this one turns it off, and the next one, further down, turns it
    // on again so that the empty folder text is checked.
    Click(IDC_BATCH_DIFFERENT_FOLDER);
    EXPECT_FALSE(Enabled(IDC_BATCH_FOLDER));
    EXPECT_EQ(view->GetItemText(IDC_BATCH_QUALITY), "75");

    // An empty target folder stops the run before it starts.
    Click(IDC_BATCH_DIFFERENT_FOLDER);
    view->SetItemText(IDC_BATCH_FOLDER, "");
    Click(IDC_COMMAND_RUN_2);
    EXPECT_EQ(Prompts(), std::vector<std::string>{"Enter a valid fodler"});
    EXPECT_TRUE(Dlg().Log().empty());
    // A refused start does not use up the dialog. The button stays enabled so the user can correct
    // the folder and try again, unlike after a completed run.
    EXPECT_TRUE(Enabled(IDC_COMMAND_RUN_2));
}

TEST_F(BatchDialog, FolderRunWritesJpegCopiesUnderFreeNamesAndClosesEveryFile)
{
    WriteImage("a.tif", kSaveFormatTiff);
    // This source already has the name its JPEG copy would take, so the copy must become b#1.jpg,
    // while a.tif finds a.jpg free.
    const std::string b = WriteImage("sub/b.jpg", kSaveFormatJpeg);
    OpenFolder(folder.path().string());
    Add(ID_ADJUST_INVERT);
    Click(IDC_COMMAND_RUN_2);
    EXPECT_FALSE(Dlg().IsRunning());
    EXPECT_EQ(view->Button(IDC_BATCH_CLOSE)->text(), "Close");
    EXPECT_FALSE(Enabled(IDC_COMMAND_RUN_2)) << "a batch dialog runs once";
    EXPECT_FALSE(Enabled(IDC_BATCH_ADD));
    EXPECT_EQ(opens, 2);
    EXPECT_TRUE(opened.empty()) << "every file opened is closed again";
    EXPECT_TRUE(fs::exists(folder / "a.jpg"));
    EXPECT_TRUE(fs::exists(folder / "sub/b#1.jpg"));
    EXPECT_EQ(Head(folder / "a.jpg", 2), "\xFF\xD8");
    std::vector<std::string> log = LogLines();
    // The run takes the subfolder's file first. Sorting all but the last line puts a.tif ahead of
    // sub/b.jpg, as expected below, and keeps "Done" at the end where it must be.
    std::sort(log.begin(), log.end() - 1);
    EXPECT_EQ(log, (std::vector<std::string>{
                       folder / "a.tif" + ": Invert, Saved " + (folder / "a.jpg") + " successfully",
                       b + ": Invert, Saved " + (folder / "sub/b#1.jpg") + " successfully",
                       "Done"}));
    EXPECT_EQ(view->LogTree()->topLevelItemCount(), 3);
    EXPECT_TRUE(Prompts().empty());
}

// Names compare by number and without regard to case: a9 comes before a10, where plain text order
// would put a10 first, and F06 comes after e04, although a capital F sorts before every small
// letter by byte value.
TEST_F(BatchDialog, FolderRunTakesTheFilesInNameOrder)
{
    // Made out of order, so that the folder lists them in no order of their names.
    for (const char* name : {"c03", "b02", "F06", "e04", "d05", "a10", "a01", "a9"})
        WriteImage(std::string(name) + ".bmp", kSaveFormatBmp);
    WriteImage("sub/z.bmp", kSaveFormatBmp);
    OpenFolder(folder.path().string());
    Click(IDC_COMMAND_RUN_2); // no commands: every file is saved as a JPEG copy
    std::vector<std::string> taken;
    // Keeps the text before the first colon, which is the file's path. "Done" has no colon, so
    // find gives npos and the whole text is kept.
    for (const std::string& line : LogLines())
        taken.push_back(line.substr(0, line.find(':')));
    std::vector<std::string> expected = {folder / "sub/z.bmp"}; // subfolders first
    for (const char* name : {"a01", "a9", "a10", "b02", "c03", "d05", "e04", "F06"})
        expected.push_back(folder / (std::string(name) + ".bmp"));
    expected.push_back("Done");
    EXPECT_EQ(taken, expected);
    EXPECT_TRUE(fs::exists(folder / "a9.jpg"));
    EXPECT_TRUE(fs::exists(folder / "sub/z.jpg"));
}

TEST_F(BatchDialog, CopiesTakeTheNextFreeNameAndATargetFolderIsMade)
{
    const std::string a = WriteImage("a.tif", kSaveFormatTiff);
    // Occupies the name a JPEG copy of a.tif would take. The text inside lets the test prove later
    // that the file was not overwritten.
    std::ofstream(folder / "a.jpg") << "someone else's picture";
    CImageDoc* doc = OpenFile(a);
    ASSERT_NE(doc, nullptr);
    OpenOver({doc});
    Add(ID_ADJUST_INVERT);
    Click(IDC_COMMAND_RUN);
    // The list is not empty, so Run only changes the open document, leaving it modified in memory
    // with Invert as its undo step.
    EXPECT_FALSE(fs::exists(folder / "a#1.jpg")) << "Run does not save";
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetUndoName(), "Invert") << "open documents keep their undo";
    Dlg().OnClose();
    QApplication::processEvents();

    // The new dialog restores Invert from the profile, so nothing is added here before running.
    OpenOver({doc});
    Click(IDC_COMMAND_RUN_2);
    EXPECT_TRUE(fs::exists(folder / "a#1.jpg"));
    // Saving a copy of an open document moves the document over to that copy: both its path and
    // its type change, and a.tif on disk keeps its content.
    EXPECT_EQ(doc->GetPathName(), folder / "a#1.jpg");
    EXPECT_EQ(doc->GetFileType(), FILETYPE_JPEG);
    Dlg().OnClose();
    QApplication::processEvents();

    // Into a folder that is made first, keeping TIFF as TIFF.
    WriteProfileInt("batch", "different folder", 1);
    WriteProfileInt("batch", "all jpeg", 0);
    // Neither "out" nor "out/new" exists yet, so the run has to create both levels before it can
    // write.
    const std::string target = folder / "out/new";
    WriteProfileString("batch", "folder", target.c_str());
    CImageDoc* tiff = OpenFile(a);
    ASSERT_NE(tiff, nullptr);
    OpenOver({tiff});
    EXPECT_TRUE(Enabled(IDC_BATCH_FOLDER));
    Click(IDC_COMMAND_RUN_2);
    // "II" is the byte order mark that opens a little-endian TIFF file, so the content was written
    // as TIFF and not merely given that extension.
    EXPECT_EQ(Head(target + "/a.tif", 2), "II");
    EXPECT_EQ(LogLines().back(), "Done");
    EXPECT_EQ(Head(folder / "a.jpg", 7), "someone") << "no other file is replaced";
}

TEST_F(BatchDialog, SwitchingToJpegNeverReplacesAnotherFile)
{
    // Without copies a document is saved under its own name, but the default switch to JPEG turns
    // a.tif into a.jpg. That name is taken, so the free-name rule must apply here as well.
    WriteProfileInt("batch", "save copy", 0);
    const std::string a = WriteImage("a.tif", kSaveFormatTiff);
    std::ofstream(folder / "a.jpg") << "someone else's picture";
    CImageDoc* doc = OpenFile(a);
    ASSERT_NE(doc, nullptr);
    OpenOver({doc});
    Click(IDC_COMMAND_RUN);
    // An empty list saves at once, also with "Run".
    EXPECT_EQ(doc->GetPathName(), folder / "a#1.jpg");
    EXPECT_EQ(Head(folder / "a#1.jpg", 2), "\xFF\xD8");
    EXPECT_EQ(Head(folder / "a.jpg", 7), "someone");
}

TEST_F(BatchDialog, FailuresAreLoggedCountedAndNotSaved)
{
    // Each document keeps its own type, so the PSD reaches the save step as a PSD instead of being
    // turned into a JPEG.
    WriteProfileInt("batch", "all jpeg", 0);
    const std::string a = WriteImage("a.tif", kSaveFormatTiff);
    CImageDoc* tiff = OpenFile(a);
    ASSERT_NE(tiff, nullptr);
    // A document of a type without a writer.
    CImageDoc* psd = OpenFile(WriteImage("p.tif", kSaveFormatTiff));
    ASSERT_NE(psd, nullptr);
    // The file is loaded as a real TIFF and renamed only in memory. The document therefore has
    // valid pixels, and only saving it can fail because of its type.
    psd->SetPathName(folder / "p.psd", FALSE);
    psd->SetFileType(FILETYPE_PSD);
    WriteProfileInt("noise", "level", 0); // Add Noise fails
    OpenOver({tiff, psd});
    Add(ID_FILTER_ADD_NOISE);
    Click(IDC_COMMAND_RUN_2);
    // A failed command gets an "Error" entry beneath it. Since no command succeeded, the image is
    // not saved, and a single failure is enough to change the closing line.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{a + ": Add Noise > Error, Not saved due to error",
                                                    folder / "p.psd" + ": Add Noise > Error, Not saved due to error",
                                                    "Done with errors"}));
    Dlg().OnClose();
    QApplication::processEvents();

    // A later success saves; the PSD has no encoder.
    OpenOver({tiff, psd});
    // Add Noise comes back from the profile, so the list is now Add Noise followed by Invert. The
    // noise still fails, but the success of Invert is enough for a save to be tried.
    Add(ID_ADJUST_INVERT);
    Click(IDC_COMMAND_RUN_2);
    const std::vector<std::string> log = LogLines();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1], folder / "p.psd" +
                          ": Add Noise > Error, Invert, No encoder, Failed to save");
    EXPECT_EQ(log[2], "Done with errors");
    Dlg().OnClose();
    QApplication::processEvents();

    // "Stop for error": Yes leaves the rest of that image, No goes on. Each failure first
    // brings the routine's own message.
    WriteProfileInt("batch", "error", 1);
    prompts->prompts.clear();
    // The answers are used in the order of the prompts: OK and Yes for the first image, then OK
    // and No for the second.
    prompts->answers = {IDOK, IDYES, IDOK, IDNO};
    OpenOver({tiff, psd});
    Click(IDC_COMMAND_RUN);
    const std::string question = "There is error.  Do you want to stop?";
    EXPECT_EQ(Prompts(), (std::vector<std::string>{"Failed to add noise", question,
                                                   "Failed to add noise", question}));
    // Yes ends the first image after its failed command, while No lets the second go on to Invert.
    // The TIFF's path is asked from the document because the run before saved it as a copy and so
    // changed its path.
    EXPECT_EQ(LogLines(),
              (std::vector<std::string>{tiff->GetPathName() + ": Add Noise > Error",
                                        folder / "p.psd" + ": Add Noise > Error, Invert",
                                        "Done with errors"}));
}

TEST_F(BatchDialog, StopEndsTheRunAtTheNextCheck)
{
    CImageDoc* first = OpenFile(WriteImage("a.tif", kSaveFormatTiff));
    CImageDoc* second = OpenFile(WriteImage("b.tif", kSaveFormatTiff));
    OpenOver({first, second});
    Add(ID_ADJUST_INVERT);
    Add(ID_ADJUST_INVERT);
    // "Stop" is pressed while the first command runs; the command finishes.
    QTimer::singleShot(0, view, [this] {
        // The timer is set before the click, so it fires when the run processes events. During a
        // run the close button reads "Stop" and a click only asks the run to end.
        EXPECT_EQ(view->Button(IDC_BATCH_CLOSE)->text(), "Stop");
        view->Button(IDC_BATCH_CLOSE)->click();
        EXPECT_TRUE(view) << "Stop does not close a running batch";
    });
    Click(IDC_COMMAND_RUN_2);
    // The stop is logged twice, under the image being worked on and as the closing line. No Invert
    // is recorded, and the second document never gets a line of its own.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{first->GetPathName() + ": Cancelled by user",
                                                    "Cancelled by user"}));
    EXPECT_FALSE(first->IsModified());
    EXPECT_FALSE(second->IsModified());
}

TEST_F(BatchDialog, ADocumentClosedDuringTheRunIsLeftAlone)
{
    CImageDoc* first = OpenFile(WriteImage("a.tif", kSaveFormatTiff));
    CImageDoc* second = OpenFile(WriteImage("b.tif", kSaveFormatTiff));
    // The path is copied now because the first document is destroyed during the run and its
    // pointer must not be used afterwards.
    const std::string firstPath = first->GetPathName();
    OpenOver({first, second});
    Add(ID_ADJUST_INVERT);
    Add(ID_ADJUST_INVERT);
    QTimer::singleShot(0, view, [&] { opened.pop_front(); });
    Click(IDC_COMMAND_RUN);
    // The dialog drops the destroyed document from its own list, so the run cannot reach it
    // through a dangling pointer.
    ASSERT_EQ(Dlg().Documents()->size(), 1u);
    EXPECT_EQ(Dlg().Documents()->front(), second);
    // The closed document keeps the root line it already had, without entries. Its loss is not
    // counted as an error, so the second one gets both commands and the run ends with plain
    // "Done".
    EXPECT_EQ(LogLines(), (std::vector<std::string>{firstPath,
                                                    second->GetPathName() + ": Invert, Invert",
                                                    "Done"}));
}

TEST_F(BatchDialog, EmptyAndUnreadableFolders)
{
    OpenFolder(folder.path().string());
    Click(IDC_COMMAND_RUN_2);
    // An empty folder is reported by a message, not in the log, and the button goes back from
    // "Stop" to "Close".
    EXPECT_EQ(Prompts(), std::vector<std::string>{"Empty folder - " + folder.path().string()});
    EXPECT_TRUE(Dlg().Log().empty());
    EXPECT_EQ(view->Button(IDC_BATCH_CLOSE)->text(), "Close");
    Dlg().OnClose();
    QApplication::processEvents();

    // The name and the first two bytes say BMP, so the file is picked up by the run and fails only
    // when it is opened.
    const std::string junk = folder.Write("junk.bmp", "BM not a picture");
    // A link is not followed into what it names.
    fs::create_directory_symlink(folder.path(), folder / "loop");
    prompts->prompts.clear();
    OpenFolder(folder.path().string());
    Click(IDC_COMMAND_RUN_2);
    EXPECT_EQ(LogLines(), (std::vector<std::string>{junk + ": Failed to open", "Done with errors"}));
    // The link points back to the folder itself. Following it would meet junk.bmp again, so a
    // single open attempt proves it was skipped.
    EXPECT_EQ(opens, 1);
}

} // namespace
