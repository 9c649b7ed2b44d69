/*
 * Connects the document, view and text tool code to the dialogs through shared tables of
 * functions, so that those parts can ask a question without naming a dialog class.
 * InstallCommandDialogs fills the tables and RemoveCommandDialogs empties them again. The asking
 * functions mostly share one pattern: the dialog starts from the caller's values, runs modally,
 * and its answers are written back only after OK. After Cancel the caller's variables are
 * therefore unchanged and the return value is false.
 */
#include "app/commands/command_dialogs.h"

#include <memory>
#include <string>

#include "app/commands/batch_commands.h"
#include "app/commands/help_file.h"
#include "app/commands/new_image_request.h"
#include "app/shell/MainFrame.h"
#include "app/shell/ZentroApp.h"
#include "dialogs/CollageDlgView.h"
#include "dialogs/CanvasDlg.h"
#include "dialogs/FitTrimDlgs.h"
#include "dialogs/FontDlgView.h"
#include "dialogs/GetNameDlg.h"
#include "dialogs/ImageSizeDlg.h"
#include "dialogs/PanoramaDlg.h"
#include "dialogs/SelectColorDialog.h"
#include "dialogs/MaskOptionDlgs.h"
#include "dialogs/MyFileDialog.h"
#include "dialogs/NewGuideDlg.h"
#include "dialogs/NewImageDlg.h"
#include "dialogs/ObjectOptionDlg.h"
#include "dialogs/PCDDlg.h"
#include "dialogs/ResetColorDlg.h"
#include "dialogs/SelectionModifyDlgs.h"
#include "dialogs/SelectionOperationDlgs.h"
#include "dialogs/print/PrintCore.h"
#include "dialogs/print/PrintPages.h"
#include "dialogs/print/QtPrinterDC.h"
#include "dialogs/TextPathDlg.h"
#include "document/DocumentDialogs.h"
#include "document/DocumentServices.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/TextToolSettings.h"
#include "formats/photocd/PhotoCdFile.h"
#include "platform/help_topic.h"
#include "platform/message_box.h"
#include "res/layer_strings.h"
#include "tooloptions/TextDlg.h"
#include "view/ImageObjectView.h"
#include "view/PathFileDialogs.h"
#include "view/PathSelectionPrompt.h"
#include "view/SelectionDialogs.h"
#include "view/TextToolHooks.h"

namespace {
// The name goes both ways: the current one is shown for editing and replaced only after OK. An
// empty name is not refused here.
BOOL AskLayerName(std::string& name)
{
    CGetNameDlg dlg;
    dlg.m_strName = name;
    dlg.m_strCaption = kGetLayerNameCaption;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    name = dlg.m_strName;
    return TRUE;
}

BOOL AskNewLayer(CImageDoc& doc, NewLayerRequest& request)
{
    CNewImageDlg dlg(nullptr, TRUE, static_cast<unsigned>(request.width),
                     static_cast<unsigned>(request.height), &doc);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    // The whole request is replaced, so the size it came in with, which the dialog proposed, gives
    // way to the size chosen.
    request = {static_cast<int>(dlg.m_nWidth), static_cast<int>(dlg.m_nHeight), dlg.m_nContent,
               dlg.m_strName};
    return TRUE;
}

BOOL AskNewGuide(int upperBound, int& orientation, int& position)
{
    CNewGuideDlg dlg(upperBound);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    orientation = dlg.m_nOrientation;
    position = dlg.m_nPosition;
    return TRUE;
}

// The dialog is told whether another image is open, and its answer comes back as one FillRequest.
BOOL AskFill(const CImageDoc& doc, FillRequest& request)
{
    // Another open image could be the fill's source.
    BOOL otherImageOpen = FALSE;
    if (const CZentroApp* app = AfxGetApp()) {
        for (CDocument* open : app->GetOpenDocuments()) {
            const auto* image = dynamic_cast<const CImageDoc*>(open);
            // One match is enough, and later documents cannot clear it. The document being filled
            // does not count, nor does an image whose IsImageMode is false: with only those two
            // open the flag stays FALSE.
            otherImageOpen |= image && image != &doc && image->IsImageMode();
        }
    }
    CResetColorDlg dlg(otherImageOpen);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    request = dlg.Request();
    return TRUE;
}

// The dialog gets the document and its active layer directly. Nothing is returned, so the caller
// cannot tell OK from Cancel.
void RunLayerLocation(CImageDoc& doc)
{
    CObjectOptionDlg dlg(nullptr, &doc, doc.GetActiveLayer());
    dlg.DoModal();
}

// Returns the chosen size, or -1 after Cancel, so -1 must never become a valid size value.
int AskPhotoCdSize()
{
    CPCDDlg dlg;
    return dlg.DoModal() == IDOK ? dlg.m_nSize : -1;
}

BOOL AskQuickMaskOptions(int& opacityPercent, COLORREF& color)
{
    CQMaskDlg dlg;
    dlg.m_nOpacity = opacityPercent;
    dlg.m_crColor = color;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    opacityPercent = dlg.m_nOpacity;
    color = dlg.m_crColor;
    return TRUE;
}

BOOL AskCanvasSize(int width, int height, int resolution, CanvasSizeRequest& request)
{
    CCanvasDlg dlg(nullptr, width, height, resolution);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    request = {static_cast<int>(dlg.m_nWidth), static_cast<int>(dlg.m_nHeight), dlg.m_nContent,
               dlg.m_nPosition, dlg.m_bAllLayers};
    return TRUE;
}

BOOL AskScaleImage(int width, int height, unsigned fileSize, int resolution,
                   ScaleImageRequest& request)
{
    // A negative resolution is passed as 0. Cast directly to unsigned, -1 would become 4294967295.
    CImageSizeDlg dlg(nullptr, static_cast<unsigned>(width), static_cast<unsigned>(height),
                      fileSize, static_cast<unsigned>(resolution > 0 ? resolution : 0));
    if (dlg.DoModal() != IDOK)
        return FALSE;
    request = {static_cast<int>(dlg.m_nWidth), static_cast<int>(dlg.m_nHeight),
               static_cast<int>(dlg.m_nResolution), dlg.m_nQuality};
    return TRUE;
}

// Reports only whether OK was pressed; the dialog's settings are not handed back through this
// function.
BOOL AskFitImage()
{
    CFitImage dlg;
    return dlg.DoModal() == IDOK;
}

BOOL AskTrim(TrimRequest& request)
{
    CTrimDlg dlg;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    request = dlg.Request();
    return TRUE;
}

BOOL AskPanorama()
{
    CPanoramaDlg dlg;
    return dlg.DoModal() == IDOK;
}

// Takes ownership of the document. Without an application object it is destroyed on return and the
// result is FALSE.
BOOL OpenInNewWindow(std::unique_ptr<CImageDoc> doc)
{
    CZentroApp* app = AfxGetApp();
    return app && app->OpenDocumentWindow(std::move(doc));
}

// The collage becomes the single layer of a new untitled image.
void OpenCollageDocument(HGLOBAL dib, int width, int height)
{
    CZentroApp* app = AfxGetApp();
    if (!app) {
        // This function owns the block from the start, so it must be freed even when no document
        // can be made.
        GlobalFree(dib);
        return;
    }
    FillClipboardImageRequest(*g_pProgramState, SIZE{width, height},
                              UntitledTitle(app->TakeUntitledNumber()));
    // From here the shared state holds the block, and NewImageDocument reads its request from that
    // same state. The source must therefore be set before the call.
    g_pProgramState->imageParams.newImageSource = dib;
    app->NewImageDocument();
    // A document that failed before taking the block leaves it here.
    if (HGLOBAL left = g_pProgramState->imageParams.newImageSource) {
        // The pointer is cleared before the block is freed, so the shared state does not keep a
        // dead handle that a later new image could pick up.
        g_pProgramState->imageParams.newImageSource = nullptr;
        GlobalFree(left);
    }
}

// The dialog receives OpenCollageDocument as its callback, so the finished collage comes back to
// the function above.
void OpenCollage(CImageDoc* doc)
{
    CZentroApp* app = AfxGetApp();
    CollageDlgView::Open(std::make_unique<CCollageDlg>(nullptr, doc, OpenCollageDocument),
                         app ? app->GetMainFrame() : nullptr);
}

// A null edgeOption means the caller has no use for the edge choice: the dialog then starts with 0
// and its answer is dropped. The amount is written back either way after OK.
BOOL AskSelectAmount(const std::string& title, int& amount, int* edgeOption)
{
    CSelectShrinkDlg dlg;
    dlg.m_strTitle = title;
    dlg.m_nAmount = amount;
    dlg.m_bEdge = edgeOption ? *edgeOption : 0;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    amount = dlg.m_nAmount;
    if (edgeOption)
        *edgeOption = dlg.m_bEdge;
    return TRUE;
}

BOOL AskFeatherRadius(int& radius)
{
    CFeatherDlg dlg;
    dlg.m_nRadius = radius;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    radius = dlg.m_nRadius;
    return TRUE;
}
BOOL AskFileName(const FileNameRequest& request, std::string& file)
{
    // Saving asks before overwriting an existing file, while opening accepts only a file that
    // exists.
    const DWORD flags = OFN_HIDEREADONLY |
                        (request.save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    // The filter is kept in a named string because the dialog is given only a pointer to its text,
    // which has to stay valid until DoModal returns.
    const std::string filter = request.filter + "|";
    MyFileDialog dlg(!request.save, std::string(), 0, request.defaultExtension.c_str(),
                     request.fileName.c_str(), flags, 0, filter.c_str(), nullptr);
    dlg.m_ofn.lpstrTitle = request.title;
    dlg.m_ofn.lpstrInitialDir = request.folder;
    // OK with an empty path counts as Cancel, so a TRUE result always comes with a file name.
    if (dlg.DoModal() != IDOK || dlg.GetPathName().empty())
        return FALSE;
    file = dlg.GetPathName();
    return TRUE;
}

// The same dialog as for layer names, but with a caption supplied by the caller.
BOOL AskName(const std::string& caption, std::string& name)
{
    CGetNameDlg dlg;
    dlg.m_strName = name;
    dlg.m_strCaption = caption;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    name = dlg.m_strName;
    return TRUE;
}
BOOL AskLoadSelectionOperation(int& operation)
{
    CLoadSelectionDlg dlg;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    operation = dlg.m_nOperation;
    return TRUE;
}

// All three choices are written together after OK; the dialog's integer antialias flag becomes a
// bool on the way.
bool AskPathSelection(PathSelectionChoice& choice)
{
    CFromPathDlg dlg;
    if (dlg.DoModal() != IDOK)
        return false;
    choice.operation = dlg.m_nOperation;
    choice.feather = dlg.m_nFeather;
    choice.antialias = dlg.m_bAntialias != 0;
    return true;
}

// Gives OpenTextDialog the plain form that the text tool hook is set to in InstallCommandDialogs.
void OpenTextDialogAt(CImageObjectView* view, int x, int y)
{
    OpenTextDialog(view, x, y);
}

// The page shows the layer's settings first, so that the dialog's changes keep them.
void EditTextLayer(CImageDoc* doc)
{
    CSprite* layer = doc->GetActiveLayer();
    // The font is dereferenced without a test, so callers must come here with a text layer active.
    // Without a text page or an active layer the loading is skipped, and the dialog can still open
    // below.
    if (g_pTextDlg && layer)
        g_pTextDlg->LoadTextLayer(ToolFontOfLayerFont(*layer->GetTextFont(), *doc),
                                  layer->IsTextAntialiased(), layer->GetTextAlignment(),
                                  layer->GetTextColor());
    // Nothing opens when the document's view is not an image object view.
    if (auto* view = dynamic_cast<CImageObjectView*>(doc->GetImageView()))
        OpenTextDialogOnLayer(view);
}
} // namespace

// Must run before any command that asks through these tables. The accessors return references, so
// each assignment changes the shared table itself. Whatever is installed here through a separate
// setter also needs its own line in RemoveCommandDialogs.
void InstallCommandDialogs()
{
    DocumentDialogs& document = TheDocumentDialogs();
    document.askNewLayer = AskNewLayer;
    document.askNewGuide = AskNewGuide;
    document.askFill = AskFill;
    document.runLayerLocation = RunLayerLocation;
    document.askLayerName = AskLayerName;
    document.askQuickMaskOptions = AskQuickMaskOptions;
    document.openDocumentWindow = OpenInNewWindow;
    document.askCanvasSize = AskCanvasSize;
    document.askScaleImage = AskScaleImage;
    document.askFitImage = AskFitImage;
    document.askTrim = AskTrim;
    document.askPanorama = AskPanorama;
    document.openCollage = OpenCollage;
    document.openFilterBrowser = OpenFilterBrowser;
    document.openBatch = OpenBatchForDocuments;
    document.askTextPathOptions = AskTextPathOptions;
    document.editTextLayer = EditTextLayer;
    DocumentServices& services = TheDocumentServices();
    services.runPrintSheet = RunPrintSheet;
    services.printImage = PrintImage;
    services.sendFilesByMail = &CMainFrame::SendFilesByMail;
    InstallDesktopPrinting();
    TheTextToolHooks().openTextDialog = OpenTextDialogAt;
    TextDlg::TextColorChooser() = SelectColorDialog;
    SelectionDialogs& selection = TheSelectionDialogs();
    selection.askSelectAmount = AskSelectAmount;
    selection.askFeatherRadius = AskFeatherRadius;
    PathFileDialogs& paths = ThePathFileDialogs();
    paths.askFileName = AskFileName;
    paths.askName = AskName;
    paths.askLoadSelectionOperation = AskLoadSelectionOperation;
    SetPathSelectionPrompt(AskPathSelection);
    SetHelpHandler([](int topic) { OpenHelpFile(topic); });
    SetPhotoCdResolutionChooser(AskPhotoCdSize);
}

// Whole tables are replaced by default ones, so a new entry in an existing table needs no extra
// line here. The setters and the text colour chooser stand outside those tables and are reset one
// by one.
void RemoveCommandDialogs()
{
    TheDocumentDialogs() = DocumentDialogs{};
    TheDocumentServices() = DocumentServices{};
    RemoveDesktopPrinting();
    TheSelectionDialogs() = SelectionDialogs{};
    ThePathFileDialogs() = PathFileDialogs{};
    SetPathSelectionPrompt(nullptr);
    TheTextToolHooks() = TextToolHooks{};
    SetHelpHandler(nullptr);
    SetPhotoCdResolutionChooser(nullptr);
    TextDlg::TextColorChooser() = nullptr;
}
