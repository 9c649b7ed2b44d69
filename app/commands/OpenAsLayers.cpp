// Open as Layers and Open as Texture Overlay Layers: files chosen in the Open dialog become
// layers of the active image (the first of them opens as the image when none is active).

#include "app/shell/ZentroApp.h"

#include <memory>

#include "app/commands/layer_files.h"
#include "app/shell/MainFrame.h"
#include "base/files/FileTypeDetect.h"
#include "base/settings/app_settings.h"
#include "base/settings/profile.h"
#include "base/state/program_state.h"
#include "base/text/path_utils.h"
#include "controls/open_dialog.h"
#include "document/FloatingLayers.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "formats/ImportImage.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "res/app_command_strings.h"

namespace {

constexpr int kAllImageFilesIndex = 11;
constexpr int kBlendNormal = 0;
constexpr int kBlendOverlay = 5;
constexpr LRESULT kLoadFailed = 0;
constexpr LRESULT kLoadedOneImage = 1;
constexpr LRESULT kLoadDeclined = 2;

// The files still to become layers and the image they go into.
struct LayerFiles {
    std::vector<std::string> files;
    CImageDoc* doc = nullptr;
    bool openedDocument = false; // the first file opened as the image
};

// The Open dialog, and the first file opened as the image when no image is active.
LayerFiles ChooseLayerFiles(CZentroApp& app)
{
    CMainFrame* frame = app.GetMainFrame();
    const OpenDialogRequest request = ImageOpenRequest(kAllImageFilesIndex);
    const OpenDialogAnswer answer = RunOpenDialog(frame, request);
    if (!answer.ok || answer.files.empty())
        return {};
    WriteProfileInt("open", "index", answer.filterIndex);

    LayerFiles chosen{answer.files, app.ActiveImageDocument(), false};
    if (!chosen.doc) {
        const std::string first = chosen.files.front();
        chosen.files.erase(chosen.files.begin());
        WriteProfileString("open", "folder", GetFolderPart(first).c_str());
        g_pProgramState->currentFileName = first;
        g_pProgramState->secondFileName = first;
        g_pProgramState->openFilterIndex = static_cast<WORD>(answer.filterIndex);
        frame->OpenCurrentFile(FALSE, 0);
        chosen.openedDocument = true;
        chosen.doc = app.ActiveImageDocument();
    }
    return chosen;
}

// Where the Open dialog starts next time, and the file being read.
void NoteLayerFile(const std::string& file, bool keepFolder)
{
    if (keepFolder)
        WriteProfileString("open", "folder", GetFolderPart(file).c_str());
    g_pProgramState->currentFileName = file;
}

// The file as layers above `top` (the active layer when null), as one undo step named after
// the command: a layered file gives every layer it holds, in its own order. Afterwards the
// layer the file chose is active (a multi-page file's shown first page, a layered file's
// target), and `top` is the file's top layer, which the next file goes above. False when the
// file does not load (a damaged file has said so): the document, Undo and Redo are as they
// were.
bool AddFileAsLayers(CImageDoc* doc, const std::string& file, CSprite*& top)
{
    LayerFileContents contents = ReadLayerFile(file.c_str());
    if (!contents)
        return false;
    HWND view = doc->GetImageView();
    std::unique_ptr<CSprite> layer(CreateLayerFromImage(
        view, nullptr, LayerNameForFile(file).c_str(), 100, kBlendNormal, nullptr, doc));
    layer->SetDocument(doc);
    doc->BeginUndoGroup(kOpenAsLayersStep);
    const CSpriteList& layers = doc->GetLayerList();
    // Nothing goes above a floating layer; anchored, its pixels stay beneath the file's. A
    // floating top leaves the stack, so the file goes above the layer beneath it.
    CSprite* floating = doc->GetFloatingLayer();
    if (top && top == floating)
        top = layers.GetBelow(floating);
    AnchorFloatingLayer(floating, TRUE);
    // New layers enter above the active one.
    if (top && top != doc->GetActiveLayer())
        doc->SetActiveLayerWithUndo(top, kOpenAsLayersStep);
    const int before = layers.GetCount();
    layer->TakeLayerFile(std::move(contents), view);
    // A layered file's bottom layer is in the stack already.
    if (!layers.Contains(layer.get()))
        doc->AddLayer(layer.get(), -1, TRUE, TRUE);
    CSprite* bottom = layer.release();
    top = layers.GetAt(layers.IndexOf(bottom) - (layers.GetCount() - before - 1));
    // The file's choice is a step too: Redo puts the layers back bottom first, each active in
    // turn. Choosing the layer also leaves an alpha channel the file chose.
    doc->SetActiveLayerWithUndo(doc->GetActiveLayer(), kOpenAsLayersStep);
    doc->EndUndoGroup(kOpenAsLayersStep);
    return true;
}

// The file's picture (a layered file's bottom layer) as a new image; null when it does not
// load.
std::unique_ptr<CDibImage> LoadOverlayImage(const std::string& file)
{
    SetCurrentFileTypeFromName(file);
    auto image = std::make_unique<CDibImage>();
    const LRESULT loaded = image->LoadFile(file.c_str(), g_pProgramState->currentFileType);
    if (loaded == kLoadFailed || loaded == kLoadDeclined)
        return nullptr;
    if (loaded != kLoadedOneImage)
        import_image_free(reinterpret_cast<ImportImage*>(loaded));
    return image;
}

// The file's picture as an overlay layer above `top` (the active layer when null), scaled up
// in proportion until it covers the canvas; `top` becomes that layer. False when the file
// does not load.
bool AddFileAsOverlayLayer(CImageDoc* doc, const std::string& file, CSprite*& top)
{
    std::unique_ptr<CDibImage> image = LoadOverlayImage(file);
    if (!image)
        return false;
    const double factor = OverlayScaleFactor(image->GetWidth(), image->GetHeight(), doc->GetWidth(),
                                             doc->GetHeight());
    CSprite* layer = CreateLayerFromImage(nullptr, image.release(), LayerNameForFile(file).c_str(),
                                          100, kBlendOverlay, nullptr, doc);
    doc->InsertLayerAbove(layer, top ? top : doc->GetActiveLayer(), TRUE);
    if (factor != 1.0)
        layer->ScaleLayerBy(factor, factor, g_appSettings.interpolation);
    top = layer;
    return true;
}

void ReportFailures(const char* format, int failed)
{
    if (failed == 0)
        return;
    std::string text = format;
    text.replace(text.find("%s"), 2, std::to_string(failed));
    AfxMessageBox(text, MB_OK);
}

// Each chosen file through `addFile`, above the file before it; the files that would not load
// are counted in the `failureFormat` message.
void AddChosenFiles(CZentroApp& app, bool (*addFile)(CImageDoc*, const std::string&, CSprite*&),
                    const char* failureFormat)
{
    const LayerFiles chosen = ChooseLayerFiles(app);
    if (!chosen.doc)
        return;
    // A file opened as the image is the first file, whichever of its layers it made active.
    CSprite* top = chosen.openedDocument ? chosen.doc->GetLayerList().GetTop() : nullptr;
    int failed = 0;
    for (const std::string& file : chosen.files) {
        NoteLayerFile(file, !chosen.openedDocument);
        if (!addFile(chosen.doc, file, top))
            ++failed;
    }
    ReportFailures(failureFormat, failed);
}

} // namespace

void CZentroApp::OnOpenAsLayers()
{
    AddChosenFiles(*this, &AddFileAsLayers, kLayersLoadFailed);
}

void CZentroApp::OnOpenAsOverlayLayers()
{
    AddChosenFiles(*this, &AddFileAsOverlayLayer, kOverlayLoadFailed);
}
