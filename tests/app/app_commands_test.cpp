// The application's own commands, run through the command router of a started
// program.

#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <cairo.h>
#include <filesystem>

#include "app/commands/web_pages.h"
#include "app/shell/DockChildWnd.h"
#include "app/shell/MainFrame.h"
#include "app/shell/ZentroApp.h"
#include "base/helpers/clipboard_image_size.h"
#include "base/state/program_state.h"
#include "controls/open_dialog.h"
#include "dialogs/AboutDlg.h"
#include "dialogs/PCDDlg.h"
#include "dialogs/modal_script.h"
#include "document/Channel.h"
#include "document/CommandLock.h"
#include "document/DocumentDialogs.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "formats/photocd/PhotoCdFile.h"
#include "image/DibImage.h"
#include "image/ImageFormatRegistry.h"
#include "pixel/layer_modes.h"
#include "palettes/PalettePanes.h"
#include "palettes/UndoHistoryDlg.h"
#include "platform/clipboard.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "qt_app_support.h"
#include "res/command_ids.h"
#include "save_scripts.h"
#include "temp_home.h"
#include "tests/document/test_support_layers.h"
#include "tests/formats/psd_test_files.h"
#include "tests/formats/tiff_test_files.h"

namespace {

// A clipboard holding one picture of a given size as a bitmap, seen through
// both of the program's clipboard interfaces.
class PictureClipboard : public ImageClipboard, public ClipboardAccess {
public:
    // Installs itself as both global clipboards as soon as it is built. Commands query it at the
    // moment they run, so a test can change size while it is installed and see the commands
    // follow.
    PictureClipboard()
    {
        m_previous = SetImageClipboard(this);
        SetClipboardAccess(this);
    }
    // The image clipboard goes back to the one that was there before, while the size interface is
    // set back to null. Both must stop pointing here before the object dies.
    ~PictureClipboard() override
    {
        SetImageClipboard(m_previous);
        SetClipboardAccess(nullptr);
    }

    // ImageClipboard: a new copy of the picture for each paste.
    HGLOBAL GetDib() override { return nullptr; }
    // Paints the picture solid blue on a surface without an alpha channel. The tests rely on a
    // layer made from it starting out opaque, so that they can add the alpha themselves.
    cairo_surface_t* GetBitmap() override
    {
        // The width alone decides: a size left at zero stands for a clipboard without a picture,
        // and null is what makes the create and paste commands fail.
        if (size.cx <= 0)
            return nullptr;
        cairo_surface_t* bitmap = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.cx, size.cy);
        cairo_t* cr = cairo_create(bitmap);
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
        return bitmap;
    }
    // Uses the same width test as GetBitmap, so the state of a command and the result of running
    // it agree.
    bool HasImage() override { return size.cx > 0; }

    // ClipboardAccess: only the bitmap's size.
    bool Open(HWND) override { return true; }
    void Close() override {}
    // Leaves *out untouched when it returns false, so a caller may read it only after true.
    bool GetBitmapSize(SIZE* out) override
    {
        if (size.cx <= 0)
            return false;
        *out = size;
        return true;
    }

    // Zero means an empty clipboard. Tests set it to put a picture there and reset it to SIZE{} to
    // take the picture away.
    SIZE size{};

private:
    // The image clipboard replaced by the constructor, kept so that the destructor can put it
    // back.
    ImageClipboard* m_previous = nullptr;
};

// Starts a complete program for each test and drives it by command id, as a menu would. Web pages,
// message boxes and the settings in the registry are redirected or cleared, so a test can read
// what the program asked for instead of showing it.
class AppCommandsTest : public ::testing::Test {
protected:
    // The order matters: Qt must exist before any window, the settings must be gone before
    // start-up reads them, and the recording prompter goes in last because start-up installs its
    // own.
    void SetUp() override
    {
        TestQtApp();
        // Settings left by an earlier test or run would otherwise change how the program starts.
        // TearDown deletes them again so that nothing is left behind.
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
        // Returning true reports the page as opened, and no browser starts. The lambda holds this,
        // so TearDown has to remove it before the fixture goes.
        SetUrlOpener([this](const std::string& address) {
            opened.push_back(address);
            return true;
        });
        app = std::make_unique<CZentroApp>();
        // When this fails, GoogleTest skips the test body but still calls TearDown, so the hooks
        // set above are removed in that case too.
        ASSERT_TRUE(app->InitInstance({"velmora"}));
        // After start-up, which installs the window side's message boxes.
        SetMessagePrompter(prompter);
    }
    void TearDown() override
    {
        // The program goes first, while the hooks it may still call during shutdown are in place;
        // they are cleared afterwards.
        app.reset();
        SetUrlOpener(nullptr);
        SetMessagePrompter(nullptr);
        // The lock is global and several tests end with it on; without this line the next test
        // would start with its commands disabled.
        SetCommandLock(FALSE);
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
    }

    // Asks the router for the state a menu item would have, without running the command.
    static bool Enabled(UINT id) { return TheCommandRouter().Update(id).enabled; }
    // True says that the router ran a handler, not that the work succeeded: Open as Layers returns
    // true even when its file does not load. Tests therefore check the document or the prompts as
    // well.
    static bool Run(UINT id) { return TheCommandRouter().Execute(id); }

    // Null when no window is open, and also when the active window holds a document that is not an
    // image.
    CImageDoc* ActiveDocument() const
    {
        CDockChildWnd* window = app->GetMainFrame()->MDIGetActive();
        return window ? dynamic_cast<CImageDoc*>(window->GetActiveDocument()) : nullptr;
    }

    // Shared with the message box layer, so the test can read the recorded prompts while the
    // program is still running.
    std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
    // Addresses the program asked to open, in the order of the requests.
    std::vector<std::string> opened;
    std::unique_ptr<CZentroApp> app;
};

} // namespace

// The counter belongs to the application, not to a document, so a second image made from the same
// clipboard gets the next number while the first is still open.
TEST_F(AppCommandsTest, CreateFromClipboardTitlesImagesWithConsecutiveNumbers)
{
    PictureClipboard clipboard;
    // Nothing is on the clipboard yet, so the command is off; the next line is enough to turn it
    // on.
    EXPECT_FALSE(Enabled(ID_FILE_CREATE_FROM_CLIPBOARD));
    clipboard.size = SIZE{64, 48};
    ASSERT_TRUE(Enabled(ID_FILE_CREATE_FROM_CLIPBOARD));

    ASSERT_TRUE(Run(ID_FILE_CREATE_FROM_CLIPBOARD));
    CImageDoc* first = ActiveDocument();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetTitle(), "Untitled-1");
    EXPECT_EQ(first->GetWidth(), 64);
    EXPECT_EQ(first->GetHeight(), 48);
    // Creating from the clipboard also records this choice in the program state as the filter last
    // used for opening.
    EXPECT_EQ(g_pProgramState->openFilterIndex, kOpenFromClipboardOrScanner);

    ASSERT_TRUE(Run(ID_FILE_CREATE_FROM_CLIPBOARD));
    // The second run opens a new document and makes it active; it does not reuse the first.
    ASSERT_NE(ActiveDocument(), first);
    EXPECT_EQ(ActiveDocument()->GetTitle(), "Untitled-2");
    // Taking a number uses it up. The two images took 1 and 2, so the next one handed out is 3.
    EXPECT_EQ(app->TakeUntitledNumber(), 3);
    EXPECT_TRUE(prompter->prompts.empty());
}

// Follows the command through its states: off for an opaque layer, on once the layer has alpha,
// off again after it has removed it, and off under the lock whatever the layer holds.
TEST_F(AppCommandsTest, RemoveAlphaChannelReachesTheActiveDocument)
{
    PictureClipboard clipboard;
    clipboard.size = SIZE{8, 6};
    ASSERT_TRUE(Run(ID_FILE_CREATE_FROM_CLIPBOARD));
    CImageDoc* doc = ActiveDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(Enabled(ID_CHANNEL_REMOVE_ALPHA)) << "an opaque layer";

    doc->GetActiveLayer()->AddAlpha(100, TRUE);
    ASSERT_TRUE(Enabled(ID_CHANNEL_REMOVE_ALPHA));
    ASSERT_TRUE(Run(ID_CHANNEL_REMOVE_ALPHA));
    EXPECT_FALSE(doc->GetActiveLayer()->GetImage()->HasAlpha());
    EXPECT_EQ(doc->GetUndoName(), "Delete Transparency");
    EXPECT_FALSE(Enabled(ID_CHANNEL_REMOVE_ALPHA));

    // The alpha is added back directly on the layer, which the lock does not stop. The layer now
    // qualifies for the command, so the lock alone can be what disables it.
    SetCommandLock(TRUE);
    doc->GetActiveLayer()->AddAlpha(100, FALSE);
    EXPECT_FALSE(Enabled(ID_CHANNEL_REMOVE_ALPHA)) << "locked";
}

// Checks that both commands build the selection from the active layer: one from its transparency,
// the other from its mask.
TEST_F(AppCommandsTest, SelectTransparencyAndMaskReachTheActiveDocument)
{
    PictureClipboard clipboard;
    clipboard.size = SIZE{8, 6};
    ASSERT_TRUE(Run(ID_FILE_CREATE_FROM_CLIPBOARD));
    CImageDoc* doc = ActiveDocument();
    ASSERT_NE(doc, nullptr);
    CSprite* layer = doc->GetActiveLayer();
    EXPECT_FALSE(Enabled(ID_SELECT_TRANSPARENCY)) << "an opaque layer";
    EXPECT_FALSE(Enabled(ID_SELECT_MASK)) << "no mask";

    // Alpha 255 everywhere and then 0 at one pixel gives a selection with a single hole: 255 at
    // (1, 3), 0 at (2, 3).
    layer->AddAlpha(255, FALSE);
    layer->GetImage()->SetAlpha(2, 3, 0);
    ASSERT_TRUE(Enabled(ID_SELECT_TRANSPARENCY));
    ASSERT_TRUE(Run(ID_SELECT_TRANSPARENCY));
    ASSERT_NE(doc->GetSelection(), nullptr);
    EXPECT_EQ(doc->GetSelection()->GetValueAt(1, 3), 255);
    EXPECT_EQ(doc->GetSelection()->GetValueAt(2, 3), 0);

    // The mask selection replaces the one made above rather than adding to it, so a mask that
    // hides everything leaves the document without a selection.
    layer->AttachMask(layer->CreateMaskChannel(MASK_FILL_HIDE_ALL, FALSE));
    ASSERT_TRUE(Enabled(ID_MASK_ADD_TO_SELECTION));
    ASSERT_TRUE(Run(ID_SELECT_MASK));
    EXPECT_FALSE(doc->HasSelection()) << "a mask hiding everything selects nothing";
}

// The router needs two things before a command is enabled: a rule that allows it and a handler
// that can act. Here the document's rule says yes and the handler is absent.
TEST_F(AppCommandsTest, CommandWhoseHandlerCannotActStaysDisabled)
{
    PictureClipboard clipboard;
    clipboard.size = SIZE{16, 16};
    // Without its dialog, Layer > New keeps its rule in the document but has no handler.
    const auto askNewLayer = TheDocumentDialogs().askNewLayer;
    // The dialog is absent only while the document is created and is put back before the checks.
    // The command stays disabled all the same, so its handler is settled at creation and not
    // looked up later.
    TheDocumentDialogs().askNewLayer = nullptr;
    ASSERT_TRUE(Run(ID_FILE_CREATE_FROM_CLIPBOARD));
    TheDocumentDialogs().askNewLayer = askNewLayer;
    ASSERT_NE(ActiveDocument(), nullptr);
    // Asks the document itself, past the router, to show that the rule alone would enable the
    // command.
    CCmdUI rule(ID_LAYER_NEW);
    ASSERT_TRUE(ActiveDocument()->UpdateCommand(&rule));
    EXPECT_TRUE(rule.enabled);
    EXPECT_FALSE(Enabled(ID_LAYER_NEW));
    // Menu and toolbar actions take their state when they are refreshed, so this has to run before
    // they are read.
    app->GetMainFrame()->UpdateCommandStates();
    for (QAction* action : app->GetMainFrame()->Actions().ActionsFor(ID_LAYER_NEW))
        EXPECT_FALSE(action->isEnabled());
}

// Calls the handler directly, since the router has the command disabled while the clipboard is
// empty. The failure must give one message, open no window and leave the number sequence alone.
TEST_F(AppCommandsTest, CreateFromClipboardWithoutPictureSaysSo)
{
    PictureClipboard clipboard;
    app->OnCreateFromClipboard();
    ASSERT_EQ(prompter->prompts.size(), 1u);
    EXPECT_EQ(prompter->prompts[0].text, "Failed to create image from clipboard!");
    EXPECT_EQ(ActiveDocument(), nullptr);
    // The failed attempt used no number.
    EXPECT_EQ(app->TakeUntitledNumber(), 1);
}

// The command needs both a picture on the clipboard and an open image; each is taken away in turn.
TEST_F(AppCommandsTest, PasteAsNewLayerAddsAnUndoableLayerToTheActiveImage)
{
    PictureClipboard clipboard;
    clipboard.size = SIZE{64, 48};
    EXPECT_FALSE(Enabled(ID_EDIT_PASTE_AS_NEW_LAYER)); // no image window
    ASSERT_TRUE(Run(ID_FILE_CREATE_FROM_CLIPBOARD));
    CImageDoc* doc = ActiveDocument();
    ASSERT_NE(doc, nullptr);
    const int layers = doc->GetLayerList().GetCount();

    // A size different from the image's, so the paste is a smaller picture than the canvas and
    // still adds exactly one layer.
    clipboard.size = SIZE{20, 10};
    ASSERT_TRUE(Run(ID_EDIT_PASTE_AS_NEW_LAYER));
    ASSERT_EQ(doc->GetLayerList().GetCount(), layers + 1);
    // Tests for a prefix: rfind with position 0 can match only at the start of the name, so
    // whatever follows "Paste As" is left open.
    EXPECT_EQ(doc->GetActiveLayer()->GetName().rfind("Paste As", 0), 0u);
    EXPECT_TRUE(doc->CanUndo());
    doc->OnEditUndo();
    EXPECT_EQ(doc->GetLayerList().GetCount(), layers);

    // With the clipboard emptied the command is off, so the handler is again called directly to
    // reach its message.
    clipboard.size = SIZE{};
    EXPECT_FALSE(Enabled(ID_EDIT_PASTE_AS_NEW_LAYER));
    app->OnPasteAsNewLayer();
    ASSERT_EQ(prompter->prompts.size(), 1u);
    EXPECT_EQ(prompter->prompts[0].text, "Fails to paste in image.");
}

// Commands that open a dialog or a page are checked by what they ask for, then the lock is set to
// show which of them depend on it.
TEST_F(AppCommandsTest, AboutAndWebPagesRunAndTheLockDisablesTheDataCommands)
{
    int aboutShown = 0;
    // While it exists, the script answers the dialog in place of a user. The counter shows that
    // the dialog really came up, which the command's return value alone would not.
    ModalScript<CAboutDlg> about([&aboutShown](CAboutDlg&) {
        ++aboutShown;
        return IDOK;
    });
    EXPECT_TRUE(Run(ID_APP_ABOUT));
    EXPECT_EQ(aboutShown, 1);

    EXPECT_TRUE(Run(ID_HELP_SAMPLES_PAGE));
    EXPECT_TRUE(Run(ID_HELP_SUPPORT_PAGE));
    EXPECT_TRUE(Run(ID_HELP_CHECK_UPDATE));
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], WebPageAddress(WebPage::Tutorials));
    EXPECT_EQ(opened[1], WebPageAddress(WebPage::Support));
    EXPECT_EQ(opened[2], WebPageAddress(WebPage::CheckUpdate));

    PictureClipboard clipboard;
    clipboard.size = SIZE{8, 8};
    // The clipboard holds a picture, so the lock is the reason that creating from it is off. The
    // update check is locked out too, while About and the two other pages stay available.
    SetCommandLock(TRUE);
    EXPECT_FALSE(Enabled(ID_FILE_CREATE_FROM_CLIPBOARD));
    EXPECT_FALSE(Enabled(ID_HELP_CHECK_UPDATE));
    EXPECT_TRUE(Enabled(ID_APP_ABOUT));
    EXPECT_TRUE(Enabled(ID_HELP_SUPPORT_PAGE));
    EXPECT_TRUE(Enabled(ID_HELP_SAMPLES_PAGE));
    SetCommandLock(FALSE);
    EXPECT_TRUE(Enabled(ID_HELP_CHECK_UPDATE));
}

// The chooser is the link between the file reader and the dialog, so the test calls it directly
// and needs no Photo CD file.
TEST_F(AppCommandsTest, PhotoCdFilesAskForTheirSize)
{
    // The running program installs the size dialog as the reader's chooser.
    const PhotoCdResolutionChooser chooser = SetPhotoCdResolutionChooser(nullptr);
    // Setting a chooser returns the one before it, so the installed one is read by swapping in
    // null and is put back at once.
    SetPhotoCdResolutionChooser(chooser);
    ASSERT_NE(chooser, nullptr);
    {
        // The block ends this script before the cancelling one below takes over the same dialog.
        ModalScript<CPCDDlg> answer([](CPCDDlg& dlg) {
            // The dialog opens with 3 already chosen. The script changes it to 2, and 2 coming
            // back shows that the user's choice and not the preset reaches the reader.
            EXPECT_EQ(dlg.m_nSize, 3);
            dlg.m_nSize = 2;
            return IDOK;
        });
        EXPECT_EQ(chooser(), 2);
    }
    ModalScript<CPCDDlg> cancel([](CPCDDlg&) { return IDCANCEL; });
    EXPECT_EQ(chooser(), -1); // the load fails
}

// Needs no open image: the command is on right after start-up, and the lock is enough to turn it
// off.
TEST_F(AppCommandsTest, BatchForFolderIsOnUnlessAModelessDialogHoldsTheLock)
{
    EXPECT_TRUE(Enabled(ID_FILE_BATCH_FOLDER));
    SetCommandLock(TRUE);
    EXPECT_FALSE(Enabled(ID_FILE_BATCH_FOLDER));
}

namespace {

// A plain picture of the given size, a PNG or else a BMP by the name's extension.
std::string WritePicture(const TempFolder& folder, const std::string& name, int width, int height)
{
    // Every picture has the one colour (10, 200, 30), which a later test uses to work out the
    // inverted value. The checks are EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    CDibImage image;
    EXPECT_TRUE(image.CreateDIB(width, height, 24));
    image.FillRGB(10, 200, 30);
    const std::string path = folder / name;
    const int format = name.ends_with(".png") ? kSaveFormatPng : kSaveFormatBmp;
    EXPECT_NE(image.SaveToFile(path.c_str(), format), 0);
    return path;
}

// The BMP entry of the Open dialog's filter list.
constexpr int kBmpFilter = 2;

// Answers the Open dialog with `files`, the BMP filter chosen, and keeps the request it was
// given.
void AnswerOpenDialog(std::vector<std::string> files, OpenDialogRequest* seen)
{
    // The runner stays installed until it is replaced or set to null, and it writes through `seen`
    // whenever the dialog opens, so the request must live as long as the runner can be called. The
    // file list is copied into the lambda.
    SetOpenDialogRunner([files, seen](const OpenDialogRequest& request) {
        *seen = request;
        OpenDialogAnswer answer;
        answer.ok = true;
        answer.filterIndex = kBmpFilter;
        answer.files = files;
        return answer;
    });
}

// Opens `base` by Open as Layers with no image open and pastes it back over itself: the
// paste floats on top of the stack. Null when a step did not.
CImageDoc* OpenWithAFloatingPaste(CZentroApp& app, const std::string& base)
{
    OpenDialogRequest request;
    AnswerOpenDialog({base}, &request);
    // The order is the recipe: the picture must be open and selected before the copy, and the copy
    // made before the paste. The first command that does not run ends the attempt.
    for (UINT id : {ID_FILE_OPEN_AS_LAYERS, ID_SELECT_ALL, ID_EDIT_COPY, ID_EDIT_PASTE_INTO})
        if (!TheCommandRouter().Execute(id))
            return nullptr;
    CImageDoc* doc = app.ActiveImageDocument();
    // Being afloat is not enough; the callers also rely on the paste being the top layer of the
    // stack.
    return doc && doc->GetFloatingLayer() && doc->GetFloatingLayer() == doc->GetLayerList().GetTop()
               ? doc
               : nullptr;
}

} // namespace

// The first file becomes the image and sets the canvas to 40 x 30. Each later file that loads goes
// on top, so the last one, tree.1, is layer 0. A broken file in the middle does not stop the ones
// after it.
TEST_F(AppCommandsTest, OpenAsLayersOpensTheFirstFileAndLayersTheRest)
{
    TempFolder folder;
    const std::string base = WritePicture(folder, "base.bmp", 40, 30);
    const std::string sky = WritePicture(folder, "sky.bmp", 20, 10);
    const std::string broken = folder.Write("broken.bmp", "not a picture");
    // A name with two dots: only the last extension is dropped, so the layer is called "tree.1".
    const std::string tree = WritePicture(folder, "tree.1.bmp", 8, 8);
    OpenDialogRequest request;
    AnswerOpenDialog({base, sky, broken, tree}, &request);
    ASSERT_TRUE(Enabled(ID_FILE_OPEN_AS_LAYERS));
    ASSERT_TRUE(Run(ID_FILE_OPEN_AS_LAYERS));
    SetOpenDialogRunner(nullptr);

    EXPECT_EQ(request.filterIndex, 11);
    EXPECT_TRUE(request.multipleFiles);
    CImageDoc* doc = ActiveDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetWidth(), 40);
    const CSpriteList& layers = doc->GetLayerList();
    ASSERT_EQ(layers.GetCount(), 3);
    EXPECT_EQ(layers.GetAt(0)->GetName(), "tree.1");
    EXPECT_EQ(layers.GetAt(1)->GetName(), "sky");
    // The broken file gives one message of its own, and a second one at the end gives the number
    // of failures.
    ASSERT_EQ(prompter->prompts.size(), 2u);
    EXPECT_EQ(prompter->prompts[0].text, "Failed to load image object");
    EXPECT_EQ(prompter->prompts[1].text, "Failed to load 1 image(s).");
}

// A layered file must arrive with its layers' names, places, opacities, blend modes and masks
// intact, not as one flattened picture.
TEST_F(AppCommandsTest, OpenAsLayersAddsEveryLayerAndChannelOfALayeredFile)
{
    TempFolder folder;
    const std::string base = WritePicture(folder, "base.bmp", 8, 6);
    PsdFixture psd;
    psd.rows = 6;
    psd.columns = 8;
    psd.channels = 4; // an alpha channel beside the colours
    // Opacity is stored as 0 to 255 and read back in percent: 171 / 255 is 0.67, hence the 67
    // expected below.
    PsdLayerSpec paper = PsdPlacedLayer("Paper", 1, 2, 5, 4, 30);
    paper.opacity = 171; // 67 %
    paper.blend = "mul ";
    // The mask covers the rectangle from 3 to 5 both ways, 2 x 2 pixels, which is why its channel
    // -2 carries four values.
    paper.mask.U32(3).U32(3).U32(5).U32(5).U8(0).U8(0).U16(0);
    paper.channels.push_back({-2, PsdRawChannel({200, 200, 200, 200})});
    // Starts two columns left of the canvas and one row above it. The expected offset (-2, -1) and
    // size 3 x 3 show that a layer is not cropped to the canvas.
    PsdLayerSpec left = PsdPlacedLayer("Left", -2, -1, 3, 3, 90);
    left.blend = "scrn";
    // The file lists its layers from the bottom up, while GetAt counts from the top, so the
    // expected table has them in reverse.
    psd.layers = {paper, left, PsdPlacedLayer("Right", 5, 3, 3, 2, 150)};
    const std::vector<BYTE> bytes = psd.Build();
    const std::string layered = folder.Write("layers.psd", std::string(bytes.begin(), bytes.end()));
    // A damaged file adds nothing and says so.
    const std::string broken = folder.Write("broken.psd", "8BPS and nothing more");
    OpenDialogRequest request;
    AnswerOpenDialog({base, broken, layered}, &request);
    ASSERT_TRUE(Run(ID_FILE_OPEN_AS_LAYERS));
    SetOpenDialogRunner(nullptr);

    CImageDoc* doc = ActiveDocument();
    ASSERT_NE(doc, nullptr);
    const CSpriteList& layers = doc->GetLayerList();
    ASSERT_EQ(layers.GetCount(), 4);
    struct Expected {
        const char* name;
        int x, y, width, height, opacity, mode;
        bool masked;
    } expected[] = {{"Right", 5, 3, 3, 2, 100, LAYER_MODE_NORMAL, false},
                    {"Left", -2, -1, 3, 3, 100, LAYER_MODE_SCREEN, false},
                    {"Paper", 1, 2, 5, 4, 67, LAYER_MODE_MULTIPLY, true}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].name);
        const CSprite* layer = layers.GetAt(i);
        EXPECT_EQ(layer->GetName(), expected[i].name);
        int x = 0, y = 0;
        layer->GetImage()->GetOffset(x, y);
        EXPECT_EQ(x, expected[i].x);
        EXPECT_EQ(y, expected[i].y);
        EXPECT_EQ(layer->GetImage()->GetWidth(), expected[i].width);
        EXPECT_EQ(layer->GetImage()->GetHeight(), expected[i].height);
        EXPECT_EQ(layer->GetOpacity(), expected[i].opacity);
        EXPECT_EQ(layer->GetBlendMode(), expected[i].mode);
        EXPECT_EQ(layer->GetLayerMask() != nullptr, expected[i].masked);
    }
    // The file that opened as the image keeps its extension in the layer name; files added as
    // layers lose theirs.
    EXPECT_EQ(layers.GetAt(3)->GetName(), "base.bmp");
    // The file's fourth channel, the one beyond the three colours, becomes an alpha channel of the
    // document.
    EXPECT_EQ(doc->GetAlphaChannels().size(), 1u);
    ASSERT_EQ(prompter->prompts.size(), 2u);
    EXPECT_EQ(prompter->prompts[0].text, "Failed to load image object");
    EXPECT_EQ(prompter->prompts[1].text, "Failed to load 1 image(s).");

    // Undo takes every layer and channel of the file away again.
    while (doc->CanUndo())
        doc->UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(layers.GetCount(), 1);
    EXPECT_TRUE(doc->GetAlphaChannels().empty());
}

namespace {

// A layered file of three layers, <prefix>1 at the bottom to <prefix>3 on top, with an alpha
// channel beside the colours; its target layer is `target` counted from the top (none given:
// the file names none).
std::string WriteThreeLayerPsd(const TempFolder& folder, const std::string& prefix, int target = -1)
{
    // The bottom layer fills the 8 x 6 canvas and the two above it are smaller, so the three
    // differ in place and size as well as in name.
    PsdFixture psd;
    psd.rows = 6;
    psd.columns = 8;
    psd.channels = 4;
    psd.layers = {PsdPlacedLayer(prefix + "1", 0, 0, 8, 6, 40),
                  PsdPlacedLayer(prefix + "2", 1, 1, 4, 3, 90),
                  PsdPlacedLayer(prefix + "3", 3, 2, 4, 3, 150)};
    constexpr int kTargetLayerResource = 1024;
    // A negative target writes no resource at all, which leaves the choice of the active layer to
    // the program.
    if (target >= 0)
        psd.resources.Add(PsdResource(kTargetLayerResource, PsdBytes().U16(target)));
    const std::vector<BYTE> bytes = psd.Build();
    return folder.Write(prefix + ".psd", std::string(bytes.begin(), bytes.end()));
}

// A TIFF of three 8 x 6 pages of their own greys in colour, made by libtiff's tools as a
// scanner's multi-page file is: its first page is shown, the later ones wait hidden.
std::string WriteThreePageTiff(const TempFolder& folder, const std::string& prefix)
{
    std::string pages;
    for (int page = 1; page <= 3; ++page) {
        const std::string name = prefix + std::to_string(page);
        // Raw pixels for one page: 8 x 6 x 3 = 144 equal bytes, 60, 120 or 180 by page, so the
        // pages can be told apart.
        const std::string raw =
            folder.Write(name + ".raw", std::string(8 * 6 * 3, char(60 * page)));
        const std::string tiff = folder / (name + ".tif");
        EXPECT_TRUE(
            RunTool("raw2tiff -c none -w 8 -l 6 -b 3 -p rgb " + Quoted(raw) + " " + Quoted(tiff)));
        pages += Quoted(tiff) + " ";
    }
    const std::string path = folder / (prefix + ".tif");
    // tiffcp takes its last argument as the output and joins the pages in the order they were
    // collected.
    EXPECT_TRUE(RunTool("tiffcp " + pages + Quoted(path)));
    return path;
}

// The names the History palette lists, oldest first.
std::vector<std::string> HistoryLines()
{
    // Reads the palette itself, so a test must run ID_VIEW_HISTORY first. An undone step is no
    // longer listed, which lets tests count steps by the number of lines.
    std::vector<std::string> names;
    for (const UndoHistoryItem& line : g_pHistoryPalette->History().Lines())
        names.push_back(line.name);
    return names;
}

} // namespace

// A layered file brings three layers and a channel, yet it must be one step in the history, and
// its layers must keep their order above those of the file before.
TEST_F(AppCommandsTest, OpenAsLayersStacksEachFileWholeAboveTheOneBeforeAsOneStep)
{
    TempFolder folder;
    const std::string a = WriteThreeLayerPsd(folder, "A");
    const std::string c = WriteThreeLayerPsd(folder, "C");
    const std::string flat = WritePicture(folder, "flat.bmp", 8, 6);
    struct Row {
        const char* name;
        std::vector<std::string> files; // after the file that opens as the image
        std::vector<std::string> stack; // top first
    } rows[] = {
        {"layered, flat", {a, flat}, {"flat", "A3", "A2", "A1", "base.bmp"}},
        {"flat, layered, layered",
         {flat, a, c},
         {"C3", "C2", "C1", "A3", "A2", "A1", "flat", "base.bmp"}},
    };
    const std::string base = WritePicture(folder, "base.bmp", 8, 6);
    ASSERT_TRUE(Run(ID_VIEW_HISTORY));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> files = row.files;
        // The base goes first so that it opens as the image; the files of the row are then the
        // ones that are layered and recorded.
        files.insert(files.begin(), base);
        OpenDialogRequest request;
        AnswerOpenDialog(files, &request);
        ASSERT_TRUE(Run(ID_FILE_OPEN_AS_LAYERS));
        SetOpenDialogRunner(nullptr);
        CImageDoc* doc = ActiveDocument();
        ASSERT_NE(doc, nullptr);
        const CSpriteList& layers = doc->GetLayerList();
        EXPECT_EQ(StackNames(layers), row.stack);
        // The last file's own choice is active: a file that names no target gives its top layer.
        EXPECT_EQ(doc->GetActiveLayer(), layers.GetTop());
        const int fileCount = static_cast<int>(row.files.size());
        // One line for each file whatever it holds: flat, A and C give three lines for seven new
        // layers.
        EXPECT_EQ(HistoryLines(), std::vector<std::string>(fileCount, "Open as Layers"));

        // Each Undo takes one whole file away, newest first; each Redo brings one back.
        const std::size_t channels = doc->GetAlphaChannels().size();
        for (int undone = 1; undone <= fileCount; ++undone) {
            ASSERT_TRUE(Run(ID_EDIT_UNDO));
            EXPECT_EQ(HistoryLines().size(), std::size_t(fileCount - undone));
        }
        EXPECT_EQ(StackNames(layers), std::vector<std::string>{"base.bmp"});
        EXPECT_TRUE(doc->GetAlphaChannels().empty());
        for (int redone = 1; redone <= fileCount; ++redone)
            ASSERT_TRUE(Run(ID_EDIT_REDO));
        // Nothing is left to redo after one Redo per file, so the files recorded no hidden extra
        // steps.
        EXPECT_FALSE(doc->CanRedo());
        EXPECT_EQ(StackNames(layers), row.stack);
        EXPECT_EQ(doc->GetActiveLayer(), layers.GetTop());
        EXPECT_EQ(doc->GetAlphaChannels().size(), channels);
        EXPECT_EQ(HistoryLines().size(), std::size_t(fileCount));

        // Clearing the flag lets the image close without a question about saving. It has to close,
        // because the next row's first file opens as an image only when none is open.
        doc->SetModifiedFlag(FALSE);
        ASSERT_TRUE(Run(ID_FILE_CLOSE));
    }
    EXPECT_TRUE(prompter->prompts.empty());
}

// An image is already open here, so both files are meant as layers. The paste must be anchored by
// the file that loads, within that file's own step.
TEST_F(AppCommandsTest, OpenAsLayersAnchorsAFloatingLayerBeforeTheFile)
{
    TempFolder folder;
    const std::string base = WritePicture(folder, "base.bmp", 8, 6);
    const std::string broken = folder.Write("broken.psd", "8BPS and nothing more");
    const std::string a = WriteThreeLayerPsd(folder, "A");
    CImageDoc* doc = OpenWithAFloatingPaste(*app, base);
    ASSERT_NE(doc, nullptr);
    // Kept to check that Undo brings back this same layer object, not a copy of it.
    CSprite* floating = doc->GetFloatingLayer();
    ASSERT_TRUE(Run(ID_VIEW_HISTORY));
    const std::vector<std::string> before = HistoryLines();

    // The damaged file leaves the paste floating and no step behind.
    OpenDialogRequest request;
    AnswerOpenDialog({broken, a}, &request);
    ASSERT_TRUE(Run(ID_FILE_OPEN_AS_LAYERS));
    SetOpenDialogRunner(nullptr);
    const CSpriteList& layers = doc->GetLayerList();
    const std::vector<std::string> stack{"A3", "A2", "A1", "base.bmp"};
    EXPECT_EQ(doc->GetFloatingLayer(), nullptr);
    EXPECT_EQ(StackNames(layers), stack);
    EXPECT_EQ(doc->GetActiveLayer(), layers.GetTop());
    // Exactly one line more than before: neither the anchoring nor the damaged file may leave a
    // line of its own.
    std::vector<std::string> after = before;
    after.push_back("Open as Layers");
    EXPECT_EQ(HistoryLines(), after);

    // One Undo gives the floating paste back on top; one Redo anchors it again.
    ASSERT_TRUE(Run(ID_EDIT_UNDO));
    EXPECT_EQ(doc->GetFloatingLayer(), floating);
    EXPECT_EQ(layers.GetTop(), floating);
    // The image and the paste again, with the three layers of the file gone.
    EXPECT_EQ(layers.GetCount(), 2);
    EXPECT_EQ(HistoryLines(), before);
    ASSERT_TRUE(Run(ID_EDIT_REDO));
    EXPECT_EQ(doc->GetFloatingLayer(), nullptr);
    EXPECT_EQ(StackNames(layers), stack);
    EXPECT_EQ(HistoryLines(), after);
}

// A work file saved while a paste floats on top of its stack, opened by Open as Layers with no
// image open: the paste is anchored, the next file goes above the stack left, and deleting
// that file's layer hands pixel commands to the layer the user sees.
TEST_F(AppCommandsTest, OpenAsLayersAfterAFloatingPasteKeepsTheActiveLayerInTheStack)
{
    TempFolder folder;
    const std::string base = WritePicture(folder, "base.bmp", 8, 6);
    const std::string sky = WritePicture(folder, "sky.bmp", 8, 6);
    CImageDoc* doc = OpenWithAFloatingPaste(*app, base);
    ASSERT_NE(doc, nullptr);
    const std::string work = folder / "floating.zjw";
    {
        // The script answers the Save As dialog with the work file's path; the block keeps it in
        // place for just this command.
        SaveAsScript chooser(work, 1);
        ASSERT_TRUE(Run(ID_FILE_SAVE_AS));
    }
    ASSERT_TRUE(Run(ID_FILE_CLOSE));
    // With an image still open, the work file would be added as layers instead of being opened as
    // the image itself.
    ASSERT_EQ(ActiveDocument(), nullptr);

    OpenDialogRequest request;
    AnswerOpenDialog({work, sky}, &request);
    ASSERT_TRUE(Run(ID_FILE_OPEN_AS_LAYERS));
    SetOpenDialogRunner(nullptr);
    doc = ActiveDocument();
    ASSERT_NE(doc, nullptr);
    const CSpriteList& layers = doc->GetLayerList();
    // The saved paste is no longer afloat and no longer a layer of its own: the stack below holds
    // just the image and the new file.
    EXPECT_EQ(doc->GetFloatingLayer(), nullptr);
    EXPECT_EQ(StackNames(layers), (std::vector<std::string>{"sky", "base.bmp"}));
    EXPECT_EQ(doc->GetActiveLayer(), layers.GetTop());

    ASSERT_TRUE(Run(ID_LAYER_DELETE));
    ASSERT_EQ(StackNames(layers), std::vector<std::string>{"base.bmp"});
    // After the deletion the active layer must be the one left in the stack. Were it still some
    // layer outside the stack, the inversion below would change pixels nobody sees.
    EXPECT_EQ(doc->GetActiveLayer(), layers.GetTop());
    ASSERT_TRUE(Run(ID_ADJUST_INVERT));
    const CDibImage* shown = layers.GetTop()->GetImage();
    for (int y = 0; y < shown->GetHeight(); ++y)
        for (int x = 0; x < shown->GetWidth(); ++x) {
            COLORREF colour = 0;
            shown->GetPixelRGB(x, y, &colour);
            // Each part is 255 less the original: 255 - 10 = 245, 255 - 200 = 55, 255 - 30 = 225.
            // The paste was a copy of the same picture, so anchoring it changed no colour and one
            // value holds for every pixel.
            ASSERT_EQ(colour, RGB(245, 55, 225)) << x << ", " << y;
        }
    EXPECT_TRUE(prompter->prompts.empty());
}

// Two rules in one table: files stack in the order given, and the last file decides the active
// layer. That is its named target, here P2, its shown first page, here T, or its only layer.
TEST_F(AppCommandsTest, FilesGoAboveTheFileBeforeAndLeaveTheirOwnChoiceOfLayerActive)
{
    TempFolder folder;
    const std::string layered = WriteThreeLayerPsd(folder, "P", 1); // P2 is its target
    const std::string pages = WriteThreePageTiff(folder, "T");
    const std::string flat = WritePicture(folder, "flat.png", 8, 6);
    struct Row {
        const char* name;
        UINT command;
        std::vector<std::string> files; // with no image open
        std::vector<std::string> stack; // top first
        const char* active;
    } rows[] = {
        {"layered, flat",
         ID_FILE_OPEN_AS_LAYERS,
         {layered, flat},
         {"flat", "P3", "P2", "P1"},
         "flat"},
        {"pages, flat",
         ID_FILE_OPEN_AS_LAYERS,
         {pages, flat},
         {"flat", "Page 2", "Page 1", "T.tif"},
         "flat"},
        {"flat, layered",
         ID_FILE_OPEN_AS_LAYERS,
         {flat, layered},
         {"P3", "P2", "P1", "flat.png"},
         "P2"},
        {"flat, pages",
         ID_FILE_OPEN_AS_LAYERS,
         {flat, pages},
         {"Page 2", "Page 1", "T", "flat.png"},
         "T"},
        {"layered, overlay",
         ID_FILE_OPEN_AS_TEXTURE_OVERLAY_LAYERS,
         {layered, flat},
         {"flat", "P3", "P2", "P1"},
         "flat"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OpenDialogRequest request;
        AnswerOpenDialog(row.files, &request);
        ASSERT_TRUE(Run(row.command));
        SetOpenDialogRunner(nullptr);
        CImageDoc* doc = ActiveDocument();
        ASSERT_NE(doc, nullptr);
        const CSpriteList& layers = doc->GetLayerList();
        // Used both after opening and after Undo and Redo, since Redo must restore the active
        // layer and not just the stack. The layer must also be visible, and no channel may be left
        // as the one being edited.
        const auto expectStackAndChoice = [&] {
            EXPECT_EQ(StackNames(layers), row.stack);
            ASSERT_NE(doc->GetActiveLayer(), nullptr);
            EXPECT_EQ(doc->GetActiveLayer()->GetName(), row.active);
            EXPECT_TRUE(doc->GetActiveLayer()->IsVisible());
            EXPECT_EQ(doc->GetEditedChannel(), nullptr);
        };
        expectStackAndChoice();

        // Undo takes the files after the first away; Redo gives the same stack and choice.
        while (doc->CanUndo())
            ASSERT_TRUE(Run(ID_EDIT_UNDO));
        // The first file leaves one layer if it is the flat picture and three otherwise. Those are
        // the last names of the expected stack: for "layered, flat" the last three are P3, P2 and
        // P1.
        const std::size_t firstFileLayers = row.files.front() == flat ? 1 : 3;
        EXPECT_EQ(StackNames(layers),
                  std::vector<std::string>(row.stack.end() - firstFileLayers, row.stack.end()));
        // Runs until nothing is left instead of counting files, because an overlay file can take
        // two steps, one to add the layer and one to scale it.
        while (doc->CanRedo())
            ASSERT_TRUE(Run(ID_EDIT_REDO));
        expectStackAndChoice();

        doc->SetModifiedFlag(FALSE);
        ASSERT_TRUE(Run(ID_FILE_CLOSE));
    }
    EXPECT_TRUE(prompter->prompts.empty());
}

// Recording a new step would normally discard what can be redone, so a failed file must not touch
// the history at all.
TEST_F(AppCommandsTest, AFileThatDoesNotLoadLeavesUndoAndRedoAsTheyWere)
{
    TempFolder folder;
    const std::string base = WritePicture(folder, "base.bmp", 8, 6);
    const std::string a = WriteThreeLayerPsd(folder, "A");
    const std::string broken = folder.Write("broken.psd", "8BPS and nothing more");
    OpenDialogRequest request;
    AnswerOpenDialog({base, a}, &request);
    ASSERT_TRUE(Run(ID_FILE_OPEN_AS_LAYERS));
    CImageDoc* doc = ActiveDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(Run(ID_VIEW_HISTORY));
    // Puts the document in the state under test: nothing to undo and one step waiting to be
    // redone.
    ASSERT_TRUE(Run(ID_EDIT_UNDO));
    ASSERT_TRUE(doc->CanRedo());

    AnswerOpenDialog({broken}, &request);
    ASSERT_TRUE(Run(ID_FILE_OPEN_AS_LAYERS));
    SetOpenDialogRunner(nullptr);
    ASSERT_EQ(prompter->prompts.size(), 2u);
    EXPECT_EQ(prompter->prompts[0].text, "Failed to load image object");
    EXPECT_EQ(prompter->prompts[1].text, "Failed to load 1 image(s).");
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_TRUE(HistoryLines().empty());
    EXPECT_EQ(doc->GetRedoName(), "Open as Layers");
    // Runs the Redo as well as checking its name, to show that the kept step still works after the
    // failure.
    ASSERT_TRUE(Run(ID_EDIT_REDO));
    EXPECT_EQ(StackNames(doc->GetLayerList()),
              (std::vector<std::string>{"A3", "A2", "A1", "base.bmp"}));
}

// A layer smaller than the canvas is enlarged by the larger of the two ratios, so that both sides
// are covered. For small that is 30 / 10 = 3 against 30 / 5 = 6, giving 60 x 30. The large picture
// already covers the canvas and keeps its size.
TEST_F(AppCommandsTest, OverlayLayersCoverTheCanvasInOverlayMode)
{
    TempFolder folder;
    const std::string base = WritePicture(folder, "base.bmp", 30, 30);
    const std::string large = WritePicture(folder, "large.bmp", 80, 60);
    const std::string small = WritePicture(folder, "small.bmp", 10, 5);
    // 30 / 11 x 11 falls just short of 30 in floating point.
    const std::string odd = WritePicture(folder, "odd.bmp", 11, 11);
    OpenDialogRequest request;
    AnswerOpenDialog({base, large, small, odd}, &request);
    ASSERT_TRUE(Run(ID_FILE_OPEN_AS_TEXTURE_OVERLAY_LAYERS));
    SetOpenDialogRunner(nullptr);

    CImageDoc* doc = ActiveDocument();
    ASSERT_NE(doc, nullptr);
    const CSpriteList& layers = doc->GetLayerList();
    ASSERT_EQ(layers.GetCount(), 4);
    struct Expected {
        const char* name;
        int width, height;
    } expected[] = {
        {"odd", 30, 30}, {"small", 60, 30} /* 6 times, the larger factor */, {"large", 80, 60}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].name);
        const CSprite* layer = layers.GetAt(i);
        EXPECT_EQ(layer->GetName(), expected[i].name);
        EXPECT_EQ(layer->GetBlendMode(), 5);
        EXPECT_EQ(layer->GetImage()->GetWidth(), expected[i].width);
        EXPECT_EQ(layer->GetImage()->GetHeight(), expected[i].height);
    }
    // The layer is added, then scaled: two steps.
    EXPECT_EQ(doc->GetUndoName(), "Layer Resize");
    // Takes back just the scaling of the top layer: odd is still in the stack and is 11 wide
    // again.
    doc->UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(layers.GetAt(0)->GetImage()->GetWidth(), 11);
    EXPECT_TRUE(prompter->prompts.empty());
}

// When the first file fails there is no image to add layers to, so the good file after it is not
// opened in its place.
TEST_F(AppCommandsTest, OpenAsLayersWithoutAnyImageThatOpensAddsNothing)
{
    TempFolder folder;
    const std::string broken = folder.Write("broken.bmp", "not a picture");
    const std::string sky = WritePicture(folder, "sky.bmp", 20, 10);
    OpenDialogRequest request;
    AnswerOpenDialog({broken, sky}, &request);
    ASSERT_TRUE(Run(ID_FILE_OPEN_AS_LAYERS));
    SetOpenDialogRunner(nullptr);
    EXPECT_EQ(ActiveDocument(), nullptr);
}

// Both documents have a path and differ in the modified flag alone, so the flag is what decides
// which one is written.
TEST_F(AppCommandsTest, SaveAllDocumentsSavesOnlyModifiedDocuments)
{
    TempFolder folder;
    PictureClipboard clipboard;
    clipboard.size = SIZE{16, 12};
    ASSERT_TRUE(Run(ID_FILE_CREATE_FROM_CLIPBOARD));
    CImageDoc* modified = ActiveDocument();
    ASSERT_TRUE(Run(ID_FILE_CREATE_FROM_CLIPBOARD));
    CImageDoc* unchanged = ActiveDocument();
    ASSERT_TRUE(modified && unchanged && modified != unchanged);
    const std::string modifiedPath = folder / "modified.zjw";
    const std::string unchangedPath = folder / "unchanged.zjw";
    for (auto [doc, path] :
         {std::pair{modified, modifiedPath}, std::pair{unchanged, unchangedPath}}) {
        // With the path set directly, saving has a target and needs no answer from a dialog.
        // Neither file exists yet, so finding one later proves that it was saved.
        doc->SetPathName(path, FALSE);
        doc->SetFileType(200);
    }
    // Set after the path and the type, so that nothing done to prepare the documents can change
    // the flags again.
    modified->SetModifiedFlag(TRUE);
    unchanged->SetModifiedFlag(FALSE);

    app->SaveAllDocuments();
    EXPECT_TRUE(std::filesystem::exists(modifiedPath));
    // A successful save also clears the flag, so a second run would have nothing to write.
    EXPECT_FALSE(modified->IsModified());
    EXPECT_FALSE(std::filesystem::exists(unchangedPath));
}
