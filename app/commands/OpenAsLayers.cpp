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

// The file as layers above the active layer, as one undo step named after the command: a
// layered file gives every layer it holds, in its own order, with its top layer active so that
// the next file goes above it (as Redo, which puts the layers back bottom first, leaves it).
// False when the file does not load, and the document is left as it was; the layer has said
// so when the file is damaged.
bool AddFileAsLayers(CImageDoc* doc, const std::string& file)
{
    HWND view = doc->GetImageView();
    std::unique_ptr<CSprite> layer(CreateLayerFromImage(
        view, nullptr, LayerNameForFile(file).c_str(), 100, kBlendNormal, nullptr, doc));
    layer->SetDocument(doc);
    CUndoDoc* step = doc->BeginUndoGroup(kOpenAsLayersStep);
    // Nothing goes above a floating layer; anchored, its pixels stay beneath the file's.
    AnchorFloatingLayer(doc->GetFloatingLayer(), TRUE);
    const CSpriteList& layers = doc->GetLayerList();
    const int before = layers.GetCount();
    if (!layer->LoadImageFile(file.c_str(), view, 0)) {
        // Taken back while still open, so that closing it cannot push an older step out.
        if (step)
            doc->UndoLast(TRUE, FALSE, step);
        return false;
    }
    // A layered file's bottom layer is in the stack already.
    if (!layers.Contains(layer.get()))
        doc->AddLayer(layer.get(), -1, TRUE, TRUE);
    CSprite* bottom = layer.release();
    const int added = layers.GetCount() - before;
    doc->SetActiveLayer(layers.GetAt(layers.IndexOf(bottom) - (added - 1)));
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

// The file's picture as an overlay layer above the active layer, scaled up in proportion
// until it covers the canvas; false when the file does not load.
bool AddFileAsOverlayLayer(CImageDoc* doc, const std::string& file)
{
    std::unique_ptr<CDibImage> image = LoadOverlayImage(file);
    if (!image)
        return false;
    const double factor = OverlayScaleFactor(image->GetWidth(), image->GetHeight(), doc->GetWidth(),
                                             doc->GetHeight());
    CSprite* layer = CreateLayerFromImage(nullptr, image.release(), LayerNameForFile(file).c_str(),
                                          100, kBlendOverlay, nullptr, doc);
    doc->AddLayer(layer, -1, TRUE, TRUE);
    if (factor != 1.0)
        layer->ScaleLayerBy(factor, factor, g_appSettings.interpolation);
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

// Each chosen file through `addFile`; the files that would not load are counted in the
// `failureFormat` message.
void AddChosenFiles(CZentroApp& app, bool (*addFile)(CImageDoc*, const std::string&),
                    const char* failureFormat)
{
    const LayerFiles chosen = ChooseLayerFiles(app);
    if (!chosen.doc)
        return;
    int failed = 0;
    for (const std::string& file : chosen.files) {
        NoteLayerFile(file, !chosen.openedDocument);
        if (!addFile(chosen.doc, file))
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
