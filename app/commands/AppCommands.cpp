// The commands the application object handles itself: New, Create From Clipboard, Paste as
// New Layer, About, the product's web pages and Batch for Folder, with the helper that makes
// new documents (Open as Layers is in OpenAsLayers.cpp).

#include "app/shell/ZentroApp.h"

#include "app/commands/batch_commands.h"
#include "app/commands/new_image_request.h"
#include "app/commands/web_pages.h"
#include "app/shell/DockChildWnd.h"
#include "app/shell/MainFrame.h"
#include "base/helpers/clipboard_image_size.h"
#include "base/state/program_state.h"
#include "dialogs/AboutDlg.h"
#include "dialogs/NewImageDlg.h"
#include "document/ClipboardPicture.h"
#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "res/app_command_strings.h"
#include "res/command_ids.h"

namespace {

// Shared update handler for the commands that need nothing but a free command lock. Commands with
// further conditions test the lock in their own handlers.
void EnableUnlessLocked(CCmdUI* ui)
{
    ui->Enable(!IsCommandLocked());
}

} // namespace

// Pairs each command with its action and, where needed, an update handler that sets whether it is
// enabled. About and the samples and support pages have no update handler here, so the command
// lock does not disable them. The action lambdas capture this object, so it must outlive the
// registrations.
void CZentroApp::RegisterAppCommands()
{
    OnCommand(ID_FILE_NEW_IMAGE, [this] { OnFileNew(); });
    OnUpdateCommand(ID_FILE_NEW_IMAGE, EnableUnlessLocked);
    OnCommand(ID_FILE_CREATE_FROM_CLIPBOARD, [this] { OnCreateFromClipboard(); });
    OnUpdateCommand(ID_FILE_CREATE_FROM_CLIPBOARD,
                    [](CCmdUI* ui) { ui->Enable(!IsCommandLocked() && IsImageOnClipboard()); });
    OnCommand(ID_EDIT_PASTE_AS_NEW_LAYER, [this] { OnPasteAsNewLayer(); });
    // Three conditions must hold: no lock, an active image to receive the layer, and a picture on
    // the clipboard. Create From Clipboard needs no open image, so its handler above leaves the
    // middle one out.
    OnUpdateCommand(ID_EDIT_PASTE_AS_NEW_LAYER, [this](CCmdUI* ui) {
        ui->Enable(!IsCommandLocked() && ActiveImageDocument() && IsImageOnClipboard());
    });
    OnCommand(ID_FILE_OPEN_AS_LAYERS, [this] { OnOpenAsLayers(); });
    OnUpdateCommand(ID_FILE_OPEN_AS_LAYERS, EnableUnlessLocked);
    OnCommand(ID_FILE_OPEN_AS_TEXTURE_OVERLAY_LAYERS, [this] { OnOpenAsOverlayLayers(); });
    OnUpdateCommand(ID_FILE_OPEN_AS_TEXTURE_OVERLAY_LAYERS, EnableUnlessLocked);
    OnCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
    OnCommand(ID_HELP_SAMPLES_PAGE, [this] { OnTutorialsPage(); });
    OnCommand(ID_HELP_SUPPORT_PAGE, [this] { OnSupportPage(); });
    OnCommand(ID_HELP_CHECK_UPDATE, [this] { OnCheckUpdate(); });
    OnUpdateCommand(ID_HELP_CHECK_UPDATE, EnableUnlessLocked);
    // One batch at a time: a second would share the first one's command lock.
    OnCommand(ID_FILE_BATCH_FOLDER, [this] { OpenBatchForFolder(*this); });
    OnUpdateCommand(ID_FILE_BATCH_FOLDER, EnableUnlessLocked);
}

// Null when there is no main frame, no active window, or the active document is not an image.
// Callers must test the result.
CImageDoc* CZentroApp::ActiveImageDocument() const
{
    CDockChildWnd* window = m_pMainFrame ? m_pMainFrame->MDIGetActive() : nullptr;
    return window ? dynamic_cast<CImageDoc*>(window->GetActiveDocument()) : nullptr;
}

// Opens a document from the request already stored in g_pProgramState, so the request must be
// filled before this call. Returns null when no document or no image view came of it.
CImageDoc* CZentroApp::NewImageDocument()
{
    g_pProgramState->currentFileType = 0;
    CImageDoc* doc = OpenImageDocument(nullptr, TRUE, 0);
    if (!doc || !doc->GetImageView())
        return nullptr;
    // The type is read back from the shared state after opening, so the document and its window
    // get whatever value stands there now, not necessarily the 0 set above.
    const WORD fileType = g_pProgramState->currentFileType;
    doc->SetFileType(fileType);
    // The active window is marked only if it really shows the new document; otherwise another
    // image's window would get this file type.
    if (CDockChildWnd* window = m_pMainFrame->MDIGetActive())
        if (window->GetActiveDocument() == doc)
            window->m_nFileType = fileType;
    return doc;
}

void CZentroApp::SaveAllDocuments()
{
    // Documents that are not images and images without changes are passed over.
    for (CDocument* document : GetOpenDocuments())
        if (auto* doc = dynamic_cast<CImageDoc*>(document); doc && doc->IsModified())
            doc->DoSave(doc->GetPathName(), TRUE);
}

void CZentroApp::OnFileNew()
{
    CNewImageDlg dlg(nullptr, FALSE, 0, 0, nullptr);
    // A picture on the clipboard proposes its size.
    SIZE size{};
    if (GetClipboardImageSize(&size, m_pMainFrame.get())) {
        dlg.m_nWidth = size.cx;
        dlg.m_nHeight = size.cy;
    }
    if (dlg.DoModal() != IDOK)
        return;
    // The dialog's answers travel through g_pProgramState, since NewImageDocument takes no
    // arguments; the two calls must stay in this order.
    FillNewImageRequest(*g_pProgramState, static_cast<int>(dlg.m_nWidth),
                        static_cast<int>(dlg.m_nHeight), dlg.m_nContent, dlg.m_nResolution,
                        dlg.m_strName);
    NewImageDocument();
}

void CZentroApp::OnCreateFromClipboard()
{
    // The size comes from the clipboard's DIB or bitmap; the document takes the
    // picture.
    SIZE size{};
    if (!GetClipboardImageSize(&size, m_pMainFrame.get())) {
        AfxMessageBox(kCreateFromClipboardFailed, MB_OK);
        return;
    }
    // The untitled number is taken only once the size is known, so a failed attempt does not use
    // one.
    FillClipboardImageRequest(*g_pProgramState, size, UntitledTitle(TakeUntitledNumber()));
    NewImageDocument();
}

void CZentroApp::OnPasteAsNewLayer()
{
    CImageDoc* doc = ActiveImageDocument();
    if (!doc)
        return;
    CDibImage* image = ReadClipboardForNewImage(doc);
    if (!image) {
        AfxMessageBox(IDS_PASTE_FAILED, MB_OK);
        return;
    }
    // The layer belongs to this function until AddLayer accepts it, hence the delete on refusal.
    // The 0 is the normal blend mode, as in Open as Layers.
    CSprite* layer = CreateLayerFromImage(nullptr, image, kPasteLayerName, 100, 0, nullptr, doc);
    // A grey picture that cannot take colour stays out, with nothing recorded.
    if (!doc->AddLayer(layer, -1, TRUE, TRUE))
        delete layer;
}

void CZentroApp::OnAppAbout()
{
    CAboutDlg dlg(m_pMainFrame.get());
    dlg.DoModal();
}

void CZentroApp::OnTutorialsPage()
{
    OpenWebPage(WebPageAddress(WebPage::Tutorials));
}

void CZentroApp::OnSupportPage()
{
    OpenWebPage(WebPageAddress(WebPage::Support));
}

// No version is compared here; the command only opens a page, as the two above do.
void CZentroApp::OnCheckUpdate()
{
    OpenWebPage(WebPageAddress(WebPage::CheckUpdate));
}
