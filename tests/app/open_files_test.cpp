// Opening files through the application: the one opening path, the ways into it, the
// recent-file list, and a start-up with files on the command line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <algorithm>

#include <QApplication>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QDropEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include "app/recent/RecentFileList.h"
#include "app/shell/DockChildWnd.h"
#include "app/shell/MainFrame.h"
#include "app/shell/ZentroApp.h"
#include "app/shell/hand_over.h"
#include "base/settings/app_settings.h"
#include "base/settings/profile.h"
#include "base/state/program_state.h"
#include "controls/open_dialog.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/WorkFile.h"
#include "formats/bmp/BmpFile.h"
#include "formats/pcx/PcxFile.h"
#include "formats/tga/TgaFile.h"
#include "image/DibImage.h"
#include "image/ImageFormatRegistry.h"
#include "platform/command_router.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "qt_app_support.h"
#include "saved_over_own_files.h"
#include "res/command_ids.h"
#include "res/file_type_codes.h"
#include "temp_home.h"

namespace {

namespace fs = std::filesystem;

// One call of OnActivateView. `doc` is only compared by address and is not owned; the defaulted
// comparison lets a test check a whole sequence of calls at once.
struct Activation {
    CDocument* doc;
    BOOL active;
    bool operator==(const Activation&) const = default;
};
// What the image windows' views were told of activation, oldest first.
std::vector<Activation> g_activations;

// Draws nothing of the image and records each activation in the global g_activations. The list
// outlives a test, so one that reads it from the start has to clear it first.
class BlankView : public CView {
public:
    using CView::CView;
    void OnActivateView(BOOL activate) override { g_activations.push_back({GetDocument(), activate}); }
};

std::unique_ptr<CMultiDocTemplate> ImageDocTemplate()
{
    // The documents are the program's real CImageDoc; only the view is replaced, so loading
    // behaves as usual without the image view taking part.
    return std::make_unique<CMultiDocTemplate>(
        460, [] { return std::make_unique<CImageDoc>(); },
        [](CDocument* document) { return new BlankView(document); });
}

// Fixture for the opening path. A test writes its files into `folder`, calls Start to build the
// program, opens files through Open, the command line, a drop or a menu command, and then compares
// the open documents, the recent list and the recorded prompts. Open and ActiveDocument go through
// `app`, so Start has to come before them.
class OpeningFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
        // Shared with the message box layer, so the test can go on reading the recorded entries
        // while the prompter is installed.
        prompts = std::make_shared<RecordingPrompter>();
        SetMessagePrompter(prompts);
    }
    void TearDown() override
    {
        // Destroyed while the recording prompter is still installed, so a message box during
        // shutdown is recorded and does not wait for a user.
        app.reset();
        // The runners set by the tests capture local variables by reference, so none may stay
        // installed once its test is over.
        SetOpenDialogRunner(nullptr);
        SetMessagePrompter(nullptr);
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
    }

    // Without `programTemplate` the windows get a blank view instead of the image view.
    CMainFrame* Start(std::vector<std::string> args = {"velmora"}, bool programTemplate = false)
    {
        app = std::make_unique<CZentroApp>();
        // Has to come before InitInstance, which already opens the files named on the command line
        // and needs the template for their windows.
        if (!programTemplate)
            app->UseDocTemplate(ImageDocTemplate());
        EXPECT_TRUE(app->InitInstance(args));
        // Start-up put up the window side's message boxes; the test answers instead.
        SetMessagePrompter(prompts);
        return app->GetMainFrame();
    }

    std::string Bmp(const std::string& name, int width, int height)
    {
        CDibImage image;
        EXPECT_TRUE(image.CreateDIB(width, height, 24));
        image.FillRGB(40, 80, 120);
        const std::string path = folder / name;
        // `name` may hold folders, as in "pick/c.bmp"; the missing ones are made here, since
        // writing the BMP needs its folder to exist.
        fs::create_directories(fs::path(path).parent_path());
        EXPECT_TRUE(WriteBmpFile(image.GetHandle(), path.c_str(), nullptr));
        return path;
    }

    CDocument* Open(const std::string& path)
    {
        // The file to open is passed through the program state and not as an argument. Opening may
        // change these names: for a shortcut, secondFileName holds the target afterwards.
        g_pProgramState->currentFileName = path;
        g_pProgramState->secondFileName = path;
        return app->GetMainFrame()->OpenCurrentFile(FALSE, 0);
    }

    static SIZE SizeOf(CDocument* document)
    {
        auto* doc = dynamic_cast<CImageDoc*>(document);
        // A null document, or one that is no CImageDoc, gives -1 x -1, so a size check fails with
        // a message and does not crash.
        return doc ? SIZE{doc->GetWidth(), doc->GetHeight()} : SIZE{-1, -1};
    }

    CDocument* ActiveDocument() const
    {
        CDockChildWnd* active = app->GetMainFrame()->MDIGetActive();
        // Null when no image window is open.
        return active ? active->GetActiveDocument() : nullptr;
    }

    std::vector<std::string> PromptTexts() const
    {
        // Texts in the order they were shown, so comparing the whole vector also proves that no
        // further message appeared.
        std::vector<std::string> texts;
        for (const RecordingPrompter::Entry& entry : prompts->prompts)
            texts.push_back(entry.text);
        return texts;
    }

    // Declared before `app` and so destroyed after it: the files are there for as long as the
    // program is.
    TempFolder folder;
    std::shared_ptr<RecordingPrompter> prompts;
    std::unique_ptr<CZentroApp> app;
};

TEST_F(OpeningFiles, StartUpOpensTheBmpAndTheWorkFileOfTheCommandLine)
{
    // The blank in the name shows that an argument is taken whole and not split into two.
    const std::string bmp = Bmp("start photo.bmp", 12, 7);
    // A work file of another size, made from a second picture.
    CImageDoc source;
    source.SetFileType(FILETYPE_BMP);
    // This document is loaded directly, outside the program, so it appears neither among the open
    // documents nor in the recent list. Its 5 x 9 size tells it apart from the 12 x 7 photo.
    ASSERT_TRUE(source.OnOpenDocument(Bmp("for work.bmp", 5, 9)));
    const std::string work = folder / "kept.zjw";
    ASSERT_TRUE(SaveWorkFile(source, work));

    Start({"velmora", bmp, work});
    const std::vector<CDocument*> docs = app->GetOpenDocuments();
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(docs[0]->GetPathName(), bmp);
    EXPECT_EQ(SizeOf(docs[0]).cx, 12);
    EXPECT_EQ(SizeOf(docs[0]).cy, 7);
    EXPECT_EQ(dynamic_cast<CImageDoc*>(docs[0])->GetFileType(), FILETYPE_BMP);
    EXPECT_EQ(docs[1]->GetPathName(), work);
    EXPECT_EQ(SizeOf(docs[1]).cx, 5);
    EXPECT_EQ(SizeOf(docs[1]).cy, 9);
    EXPECT_EQ(dynamic_cast<CImageDoc*>(docs[1])->GetFileType(), FILETYPE_ZJW);
    // The documents are listed in the order they were opened, the recent files newest first, so
    // the work file opened last is entry 0.
    EXPECT_EQ(app->GetRecentFile(0), work);
    EXPECT_EQ(app->GetRecentFile(1), bmp);
    EXPECT_TRUE(PromptTexts().empty());
}

TEST_F(OpeningFiles, RelativeNamesOnTheCommandLineOpenAndAreSavedOverTheirFiles)
{
    // Named relative to the folder the program starts in, as typed in a shell there; with
    // `firstInFull` the first name is given as its full path.
    struct Row {
        std::string startFolder;
        std::vector<std::string> names;
        bool firstInFull = false;
    };
    // The rows vary how deep the names lie and which characters they hold. Quotes and backslashes
    // matter because a command line that is joined into one string and split again would break on
    // them.
    const Row rows[] = {
        {"pics2", {"tabs/a.bmp", "tabs/b.bmp"}},
        {"pics3", {"a.bmp", "tabs/b.bmp", "tabs/deeper/c.bmp"}},
        // Quotes, blanks and backslashes in the folder's name or in the file's own.
        {"say \"cheese\"", {"first.bmp", "second.bmp"}, true},
        {"say \"cheese\" again", {"first.bmp", "second.bmp"}},
        {"odd names", {"it's \"best\".bmp", "back\\slash \"\".bmp", "tabs/\"end.bmp"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.startFolder);
        std::vector<std::string> args{"velmora"};
        for (const std::string& name : row.names) {
            const std::string path = Bmp(row.startFolder + "/" + name, 4, 3);
            // `args` holds only the program's name before the first file, so its size is 1 just
            // for that one. The third row thus passes the full path of first.bmp and then plain
            // "second.bmp".
            args.push_back(row.firstInFull && args.size() == 1 ? path : name);
        }
        // Relative names are resolved against the current folder, so it is changed before Start.
        // The object lives for one round of the loop, and the next row begins with its own.
        CurrentFolder inStart(folder / row.startFolder);
        Start(args);
        const std::vector<CDocument*> docs = app->GetOpenDocuments();
        ASSERT_EQ(docs.size(), row.names.size());
        for (std::size_t i = 0; i < row.names.size(); ++i)
            EXPECT_EQ(docs[i]->GetPathName(), folder / (row.startFolder + "/" + row.names[i]));
        // A relative name that was resolved wrongly could still look right in a title; saving
        // shows that the document really points back at its own file.
        ExpectEachSavedOverItsFile(*app->GetMainFrame(), docs, folder / row.startFolder);
        EXPECT_TRUE(PromptTexts().empty());
        // Without this, Start would construct the next row's program while this one still exists,
        // because make_unique runs before the assignment frees the old one.
        app.reset();
    }
}

TEST_F(OpeningFiles, PcxAndTgaFilesOpenByTheirExtension)
{
    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(6, 4, 24));
    image.FillRGB(200, 100, 50);
    const std::string pcx = folder / "scan.pcx";
    const std::string tga = folder / "render.tga";
    // The two writers differ: PCX takes the image first and returns 1 on success, TGA takes the
    // path first and returns 0.
    ASSERT_EQ(WritePcxFile(image.GetHandle(), pcx.c_str()), 1);
    ASSERT_EQ(WriteTgaFile(tga.c_str(), image.GetHandle()), 0);

    Start({"velmora", pcx, tga});
    const std::vector<CDocument*> docs = app->GetOpenDocuments();
    ASSERT_EQ(docs.size(), 2u);
    // No file type is given anywhere in this test, so the type found here was worked out while
    // opening.
    EXPECT_EQ(dynamic_cast<CImageDoc*>(docs[0])->GetFileType(), FILETYPE_PCX);
    EXPECT_EQ(dynamic_cast<CImageDoc*>(docs[1])->GetFileType(), FILETYPE_TGA);
    for (CDocument* doc : docs) {
        EXPECT_EQ(SizeOf(doc).cx, 6);
        EXPECT_EQ(SizeOf(doc).cy, 4);
    }
    EXPECT_TRUE(PromptTexts().empty());
}

TEST_F(OpeningFiles, MissingFileIsReportedAndNotRemembered)
{
    Start();
    const std::string missing = folder / "nowhere.bmp";
    EXPECT_EQ(Open(missing), nullptr);
    EXPECT_EQ(PromptTexts(), std::vector<std::string>{"This file or folder " + missing + " does not exist."});
    EXPECT_TRUE(app->GetOpenDocuments().empty());
    // An empty string stands for an unused entry of the recent list.
    EXPECT_EQ(app->GetRecentFile(0), "");
}

TEST_F(OpeningFiles, FileThatCannotBeReadOpensNoWindowAndStaysOutOfTheRecentList)
{
    Start();
    // The file starts with "BM" as a bitmap should, so it is taken for a BMP and refused for its
    // contents, not for its kind.
    const std::string broken = folder.Write("broken.bmp", "BM not really a bitmap");
    EXPECT_EQ(Open(broken), nullptr);
    EXPECT_EQ(PromptTexts(), std::vector<std::string>{"Cannot open " + broken + ": its data is damaged."});
    EXPECT_TRUE(app->GetOpenDocuments().empty());
    EXPECT_EQ(app->GetRecentFile(0), "");
}

TEST_F(OpeningFiles, AnOpenFileIsBroughtToTheFrontNotOpenedTwice)
{
    Start();
    const std::string first = Bmp("a.bmp", 3, 3);
    const std::string second = Bmp("b.bmp", 4, 4);
    // The list is global and may hold entries from earlier tests.
    g_activations.clear();
    CDocument* a = Open(first);
    ASSERT_NE(a, nullptr);
    CDocument* b = Open(second);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(app->GetRecentFile(0), second);
    // Each view hears when its window gains and loses the front.
    EXPECT_EQ(g_activations, (std::vector<Activation>{{a, TRUE}, {a, FALSE}, {b, TRUE}}));

    // The same file under another spelling of its path.
    folder.MakeFolder("sub");
    // The path goes into "sub", stays there through "." and the doubled slash, and comes back out
    // with "..", so it names the a.bmp opened above. "sub" has to exist for the file system to
    // follow it.
    EXPECT_EQ(Open(folder / "sub/.//../a.bmp"), a);
    EXPECT_EQ(app->GetOpenDocuments().size(), 2u);
    EXPECT_EQ(ActiveDocument(), a);
    EXPECT_EQ(g_activations.back(), (Activation{a, TRUE}));
    // Opening a again moves it to the top of the list without adding a second entry; b slips to
    // entry 1.
    EXPECT_EQ(app->GetRecentFile(0), first);
    EXPECT_EQ(app->GetRecentFile(1), second);

    // A name that differs in case is another file.
    const std::string upper = Bmp("A.bmp", 6, 2);
    CDocument* other = Open(upper);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, a);
    EXPECT_EQ(app->GetOpenDocuments().size(), 3u);
    // 6 x 2 is the size of A.bmp, while a.bmp is 3 x 3, so the right file was read. This needs a
    // file system that tells upper from lower case.
    EXPECT_EQ(SizeOf(other).cx, 6);
}

TEST_F(OpeningFiles, ShortcutsOpenTheirTargets)
{
    Start();
    const std::string target = Bmp("target.bmp", 8, 2);
    fs::create_symlink(target, folder / "link.bmp");
    CDocument* doc = Open(folder / "link.bmp");
    ASSERT_NE(doc, nullptr);
    // The document carries the target's path and not the link's, so another way to the same file
    // can be recognised as already open.
    EXPECT_EQ(doc->GetPathName(), target);
    EXPECT_EQ(g_pProgramState->secondFileName, target);
    // A desktop entry of type Link leads to the same target, so the document already open comes
    // back and the count stays at 1.
    EXPECT_EQ(Open(folder.Write("entry.desktop", "[Desktop Entry]\nType=Link\nURL=" + target + "\n")), doc);
    EXPECT_EQ(app->GetOpenDocuments().size(), 1u);

    // A shortcut to nothing opens nothing and says nothing.
    fs::create_symlink(folder / "gone.bmp", folder / "dangling.bmp");
    // Unlike a missing file named directly, which is reported, a link whose target is gone gives
    // null without a message.
    EXPECT_EQ(Open(folder / "dangling.bmp"), nullptr);
    EXPECT_TRUE(PromptTexts().empty());

    // ".lnk" in a folder's name, in any case, is no shortcut: the file itself opens.
    const std::string inFolder = Bmp("Old.LNK photos/p.bmp", 2, 5);
    CDocument* plain = Open(inFolder);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetPathName(), inFolder);
}

TEST_F(OpeningFiles, DroppedFilesOpenOnlyTheFirst)
{
    CMainFrame* frame = Start();
    QMimeData data;
    // `data` is passed to the events by address and has to outlive both of them.
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(Bmp("one.bmp", 2, 2))),
                  QUrl::fromLocalFile(QString::fromStdString(Bmp("two.bmp", 2, 2))),
                  QUrl::fromLocalFile(QString::fromStdString(Bmp("three.bmp", 2, 2)))});
    EXPECT_TRUE(frame->acceptDrops());
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once, so the event's accepted flag can be read on the next line. Qt
    // sends a drop only after an accepted enter, and the test keeps that order.
    QCoreApplication::sendEvent(frame, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &drop);
    ASSERT_EQ(app->GetOpenDocuments().size(), 1u);
    EXPECT_EQ(app->GetOpenDocuments()[0]->GetPathName(), folder / "one.bmp");
}

TEST_F(OpeningFiles, OpenDialogOpensEachChoiceAndRemembersFilterAndFolder)
{
    CMainFrame* frame = Start();
    const std::string chosen = Bmp("pick/c.bmp", 3, 1);
    OpenDialogRequest asked;
    // Stands in for the dialog: it keeps a copy of the request for the checks below and answers as
    // if the user had chosen filter 2 and two files, the second of which does not exist.
    SetOpenDialogRunner([&](const OpenDialogRequest& request) {
        asked = request;
        return OpenDialogAnswer{true, 2, {chosen, folder / "pick/missing.bmp"}};
    });
    ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_OPEN));
    EXPECT_EQ(asked.title, "Get File Name");
    // SetUp cleared the settings, so this is the filter offered when none has been remembered.
    EXPECT_EQ(asked.filterIndex, 6);
    EXPECT_TRUE(asked.multipleFiles);
    // The filter string separates its parts with '|', and a doubled one marks its end.
    EXPECT_EQ(asked.filter.substr(asked.filter.size() - 2), "||");
    ASSERT_EQ(DialogNameFilters(asked.filter).size(), 13u);
    // Photo CD comes last, so that the stored indices of the others keep their types.
    EXPECT_EQ(DialogNameFilters(asked.filter)[11], "All Files (*)");
    EXPECT_EQ(DialogNameFilters(asked.filter)[12], "Photo CD (*.pcd)");
    EXPECT_EQ(DialogNameFilters(asked.filter)[0], "Velmora Work Files (*.zjw)");
    EXPECT_EQ(DialogNameFilters(asked.filter)[1], "BMP (*.bmp *.dib *.rle)");

    // The choices are handled one by one: c.bmp opens, and the missing file adds one message
    // without undoing that.
    EXPECT_EQ(app->GetOpenDocuments().size(), 1u);
    EXPECT_EQ(PromptTexts().size(), 1u);
    EXPECT_EQ(GetProfileInt("open", "index", 0), 2);
    EXPECT_EQ(GetProfileString("open", "folder", ""), (folder.path() / "pick").string());
    EXPECT_EQ(g_pProgramState->openFilterIndex, 2);

    // Cancel changes nothing.
    SetOpenDialogRunner([](const OpenDialogRequest&) { return OpenDialogAnswer{false, 9, {}}; });
    frame->OnFileOpen();
    // The cancelled answer carried index 9, so a remembered 2 shows that the index is stored only
    // for an accepted dialog.
    EXPECT_EQ(GetProfileInt("open", "index", 0), 2);
}

TEST_F(OpeningFiles, RecentFilesOpenFromTheMenuAndAreKeptAtClose)
{
    CMainFrame* frame = Start();
    QAction* first = frame->Actions().ActionsFor(ID_FILE_MRU_FILE1).front();
    auto* popup = qobject_cast<QMenu*>(first->parent());
    ASSERT_NE(popup, nullptr);
    // The popup is never really shown, so its signal is emitted by hand; the recent entries are
    // brought up to date in answer to it.
    emit popup->aboutToShow();
    EXPECT_EQ(first->text(), "Recent File");
    // With no recent files the first entry is a disabled placeholder.
    EXPECT_FALSE(first->isEnabled());

    const std::string a = Bmp("a&b.bmp", 2, 3);
    const std::string b = Bmp("b.bmp", 3, 2);
    ASSERT_NE(Open(a), nullptr);
    ASSERT_NE(Open(b), nullptr);
    emit popup->aboutToShow();
    std::vector<std::string> shown;
    for (QAction* action : popup->actions())
        if (action->isVisible())
            shown.push_back(action->text().toStdString());
    ASSERT_EQ(shown.size(), 2u);
    // The newest file, b.bmp, comes first and has the digit 1 as its shortcut key.
    EXPECT_EQ(shown[0].substr(0, 3), "&1 ");
    // A single '&' in a menu text marks a shortcut key, so the one in "a&b.bmp" has to be doubled
    // to show. The doubled name is 8 characters long, which is the length of the tail compared.
    EXPECT_EQ(shown[1].substr(shown[1].size() - 8), "a&&b.bmp");

    // Closing the image windows leaves the files in the list; the second entry opens again.
    frame->MdiArea()->closeAllSubWindows();
    QCoreApplication::processEvents();
    ASSERT_TRUE(app->GetOpenDocuments().empty());
    // The entries have consecutive command numbers, so the first plus 1 is the second entry, which
    // is a after b was opened last.
    ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_MRU_FILE1 + 1));
    ASSERT_EQ(app->GetOpenDocuments().size(), 1u);
    EXPECT_EQ(app->GetOpenDocuments()[0]->GetPathName(), a);
    EXPECT_EQ(app->GetRecentFile(0), a);

    frame->close();
    // Opening a again put it before b, and closing the main window wrote the list in that order.
    EXPECT_EQ(GetProfileString("MyRecent File List", "MyFile1", ""), a);
    EXPECT_EQ(GetProfileString("MyRecent File List", "MyFile2", ""), b);

    // With "Clear History" the next close leaves the section empty; the start reads it back.
    Start();
    EXPECT_EQ(app->GetRecentFile(0), a);
    // The settings object is global, so the flag is set back to 0 right after the close and does
    // not reach later tests.
    g_appSettings.clearHistory = 1;
    app->GetMainFrame()->close();
    g_appSettings.clearHistory = 0;
    // The default "none" comes back only when the value is missing, which an empty stored name
    // would not give.
    EXPECT_EQ(GetProfileString("MyRecent File List", "MyFile1", "none"), "none");
}

TEST_F(OpeningFiles, HandedOverNamesOpenFilesReportMissingOnesAndSkipFolders)
{
    CMainFrame* frame = Start();
    const std::string photo = Bmp("handed over.bmp", 4, 3);
    const std::string missing = folder / "missing.bmp";
    // The text is a whole command line: the program's own path, then the photo, a missing file, a
    // folder, the photo again and a switch. Naming the photo twice shows that it still gets only
    // one window.
    const std::string text = "\"/opt/velmora\" \"" + photo + "\" \"" + missing + "\" \"" +
                             folder.path().string() + "\" \"" + photo + "\" /StartupTrayIcon";
    CommandLineHandOver handOver(text);
    // SendMessage returns after the frame has dealt with the message, so `handOver`, which holds
    // the data pointed to, only has to live through this call.
    EXPECT_EQ(SendMessage(frame, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(handOver.Data())), 0);
    ASSERT_EQ(app->GetOpenDocuments().size(), 1u);
    EXPECT_EQ(app->GetOpenDocuments()[0]->GetPathName(), photo);
    // The missing file is reported once, as the Open dialog's choice would be; the folder
    // and the unquoted switch at the end pass silently.
    EXPECT_EQ(PromptTexts(),
              std::vector<std::string>{"This file or folder " + missing + " does not exist."});
}

TEST_F(OpeningFiles, ADocumentBuiltElsewhereGetsAWindowAsAWorkFile)
{
    Start();
    auto doc = std::make_unique<CImageDoc>();
    // The plain pointer is taken before the move, since `doc` is empty afterwards; the object
    // itself lives on with its window.
    CImageDoc* built = doc.get();
    built->SetFileType(FILETYPE_PNG);
    ASSERT_TRUE(app->OpenDocumentWindow(std::move(doc)));
    ASSERT_EQ(app->GetOpenDocuments().size(), 1u);
    EXPECT_EQ(app->GetOpenDocuments()[0], built);
    // The document was marked as a PNG but has no file behind it, so it ends up with the work file
    // type.
    EXPECT_EQ(built->GetFileType(), FILETYPE_ZJW);
}

TEST_F(OpeningFiles, TheProgramsOwnImageWindowsShowTheOpenedFiles)
{
    const std::string bmp = Bmp("shown.bmp", 9, 4);
    // `true` keeps the program's own template, so the real image view is made here and not
    // BlankView.
    Start({"velmora", bmp}, true);
    ASSERT_EQ(app->GetOpenDocuments().size(), 1u);
    EXPECT_EQ(SizeOf(app->GetOpenDocuments()[0]).cx, 9);
    EXPECT_EQ(SizeOf(app->GetOpenDocuments()[0]).cy, 4);
    ASSERT_NE(app->GetMainFrame()->MDIGetActive(), nullptr);
    EXPECT_NE(app->GetMainFrame()->MDIGetActive()->GetActiveView(), nullptr);
    // Lets the events queued for the new window be handled while the program is still there, so a
    // failure in them shows in this test.
    QCoreApplication::processEvents();
}

} // namespace

namespace {

// Every file and folder under `root`, relative to it.
std::vector<std::string> Contents(const fs::path& root)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        names.push_back(fs::relative(entry.path(), root).string());
    // A directory is walked in no fixed order, so the names are sorted to make two listings
    // comparable.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(OpeningFiles, TheOpenDialogLeavesTheHomeFolderAloneAndOffersEveryReadableType)
{
    // Put in place before Start, so the program finds the temporary home folder from its first
    // step.
    TempHome home;
    Start();
    const std::vector<std::string> before = Contents(home.path());
    QStringList offered;
    // This text stays if the dialog or its name box is not found, and then the check for an empty
    // name fails.
    QString typedName = QStringLiteral("(no name box)");
    // Runs inside the dialog's own event loop, since the command below returns only after the
    // dialog closes. It copies what it needs and cancels, so no file is opened.
    QTimer::singleShot(0, [&offered, &typedName] {
        auto* dialog = dynamic_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        offered = dialog->nameFilters();
        if (const auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            typedName = name->text();
        dialog->reject();
    });
    TheCommandRouter().Execute(ID_FILE_OPEN);
    // The program is closed before the second listing, so files written during shutdown would be
    // noticed too.
    app.reset();
    EXPECT_EQ(Contents(home.path()), before) << "with its own settings folder the program writes nothing at home";
    // No pictures folder at home: the dialog starts above the folder that stands in for it,
    // with no file name typed in for the user.
    EXPECT_EQ(typedName.toStdString(), "");

    ASSERT_FALSE(offered.isEmpty());
    for (const char* pattern : {"*.zjw", "*.bmp", "*.jpg", "*.png", "*.gif", "*.pcx", "*.tga",
                                "*.tif", "*.psd", "*.nef", "*.pcd"}) {
        SCOPED_TRACE(pattern);
        // Filters beginning with "All" are left out, so a type that can be chosen only through a
        // collective filter counts 0 and a type listed twice counts 2; both fail.
        const auto alone = std::count_if(offered.begin(), offered.end(), [pattern](const QString& f) {
            return f.contains(pattern) && !f.startsWith("All");
        });
        EXPECT_EQ(alone, 1) << "a filter of its own";
        EXPECT_TRUE(std::any_of(offered.begin(), offered.end(), [pattern](const QString& f) {
            return f.startsWith("All Image Files") && f.contains(pattern);
        })) << "among all image files";
    }
}

} // namespace

namespace {

// A true-colour TGA header declaring `width` x `height` and no pixels.
std::string TgaHeader(int width, int height)
{
    std::string header(18, '\0');
    header[2] = 2; // true colour
    // Width and height are 16-bit numbers with the low byte first: 20000 is 0x4E20, stored as 0x20
    // and then 0x4E.
    header[12] = char(width & 0xFF);
    header[13] = char(width >> 8);
    header[14] = char(height & 0xFF);
    header[15] = char(height >> 8);
    header[16] = 24;
    return header;
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Read in binary mode, so no byte is translated. A file that cannot be opened gives an empty
    // string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(OpeningFiles, AFileThatCannotBeOpenedIsNamedWithTheReason)
{
    Start();
    std::string bmp = FileBytes(Bmp("whole.bmp", 40, 30));
    // Bytes 10 to 13 of a BMP hold the offset of its pixels, low byte first, so these four read as
    // 0x7FFFFFF0, about 2 GB into a file of a few kilobytes.
    bmp.replace(10, 4, std::string("\xF0\xFF\xFF\x7F", 4)); // pixels far past the end
    struct Row {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // Each row is refused for a reason of its own or under another format. The huge TGA declares
    // 20000 x 20000, which is 400000000 pixels and over the limit; as it holds no pixels at all,
    // the message shows that the size is judged before the missing data is.
    const Row rows[] = {
        {"empty.png", "", "the file is empty"},
        {"letter.png", "Dear reader, this is text.", "it is not a PNG image"},
        {"letter.jpg", "Dear reader, this is text.", "it is not a JPEG image"},
        {"damaged.bmp", bmp, "its data is damaged"},
        {"huge.tga", TgaHeader(20000, 20000),
         "its size, 20000 x 20000 pixels, is over the limit of 268435456 pixels"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Drops the previous row's message, so the comparison below sees only this one's.
        prompts->prompts.clear();
        const std::string path = folder.Write(row.name, row.bytes);
        EXPECT_EQ(Open(path), nullptr);
        EXPECT_EQ(PromptTexts(),
                  std::vector<std::string>{"Cannot open " + path + ": " + row.reason + "."});
    }
    EXPECT_TRUE(app->GetOpenDocuments().empty());
}

TEST_F(OpeningFiles, AJpegCutShortOpensWhatItHoldsAndSaysSo)
{
    Start();
    // Busy content, so that most of the file is scan data.
    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(64, 64, 24));
    // The three channels follow different patterns, so neighbouring pixels differ and compress
    // poorly. A plain picture would leave little scan data, and the cut could fall into the
    // headers.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.SetPixelRGB(x, y, RGB((x * 37 + y * 11) & 0xFF, (x * y) & 0xFF, (x ^ y) * 4));
    const std::string whole = folder / "whole.jpg";
    ASSERT_NE(image.SaveToFile(whole.c_str(), kSaveFormatJpeg), 0);
    const std::string bytes = FileBytes(whole);
    // Keeps the first two thirds, for example 2000 of 3000 bytes, so the headers survive and the
    // loss falls on the scan data.
    const std::string path = folder.Write("cut.jpg", bytes.substr(0, bytes.size() * 2 / 3));
    CDocument* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    // The size comes from the intact header, so the document has its full width although part of
    // the picture is missing.
    EXPECT_EQ(SizeOf(doc).cx, 64);
    EXPECT_EQ(PromptTexts(), std::vector<std::string>{"The file " + path +
                                                      " is incomplete: only the part it holds was opened."});
}

TEST_F(OpeningFiles, APictureUnderAJpegOrTiffNameOpensByItsContent)
{
    Start();
    CDibImage picture;
    ASSERT_TRUE(picture.CreateDIB(6, 4, 24));
    picture.FillRGB(40, 80, 120);
    const std::string png = folder / "picture.png";
    const std::string bmp = folder / "picture.bmp";
    ASSERT_NE(picture.SaveToFile(png.c_str(), kSaveFormatPng), 0);
    ASSERT_NE(picture.SaveToFile(bmp.c_str(), kSaveFormatBmp), 0);
    // Both contents under both wrong extensions. PNG and BMP keep colours exactly, which the pixel
    // check below relies on.
    const std::vector<std::string> misnamed = {
        folder.Write("png.jpg", FileBytes(png)), folder.Write("png.tif", FileBytes(png)),
        folder.Write("bmp.jpg", FileBytes(bmp)), folder.Write("bmp.tif", FileBytes(bmp))};
    std::string noise(300, '\0');
    // A fixed formula gives the same bytes on every run. They stay below 251, so 0xFF, with which
    // a JPEG begins, never occurs; the first two are 13 and 151.
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    const std::string random = folder.Write("noise.jpg", noise);
    std::vector<std::string> chosen = misnamed;
    chosen.push_back(random);
    constexpr int kAllImageFiles = 11;
    SetOpenDialogRunner([&](const OpenDialogRequest&) {
        return OpenDialogAnswer{true, kAllImageFiles, chosen};
    });
    ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_OPEN));

    const std::vector<CDocument*> docs = app->GetOpenDocuments();
    // Five files were chosen and four open: the noise file is refused and gets no window. The
    // others keep the order of the choice, so docs[i] belongs to misnamed[i].
    ASSERT_EQ(docs.size(), misnamed.size());
    for (std::size_t i = 0; i < docs.size(); ++i) {
        SCOPED_TRACE(misnamed[i]);
        auto* doc = dynamic_cast<CImageDoc*>(docs[i]);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->GetPathName(), misnamed[i]);
        EXPECT_EQ(SizeOf(doc).cx, 6);
        EXPECT_EQ(SizeOf(doc).cy, 4);
        // The last column and row of the 6 x 4 picture, so the right colour here shows that the
        // pixels were really decoded to the end.
        EXPECT_EQ(doc->GetLayerList().GetBottom()->GetImage()->GetPixelValue(5, 3),
                  LONG(RGB(40, 80, 120)));
    }
    EXPECT_EQ(PromptTexts(),
              std::vector<std::string>{"Cannot open " + random + ": it is not a JPEG image."});
}

} // namespace
