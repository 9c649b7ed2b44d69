// Open as Layers and Open as Texture Overlay Layers: files chosen in the Open dialog become
// layers of the active image (the first of them opens as the image when none is active).

#include "app/shell/ZentroApp.h"

#include <memory>

#include "app/commands/layer_files.h"
#include "base/files/FileTypeDetect.h"
#include "controls/open_dialog.h"
#include "base/settings/app_settings.h"
#include "base/settings/profile.h"
#include "app/shell/MainFrame.h"
#include "base/state/program_state.h"
#include "base/text/path_utils.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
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

// Reads one file for a layer, of the type its name shows; null when it cannot be read.
std::unique_ptr<CDibImage> LoadLayerImage(const std::string& file, bool keepFolder)
{
    if (keepFolder)
        WriteProfileString("open", "folder", GetFolderPart(file).c_str());
    g_pProgramState->currentFileName = file;
    SetCurrentFileTypeFromName(file);
    auto image = std::make_unique<CDibImage>();
    const LRESULT loaded = image->LoadFile(file.c_str(), g_pProgramState->currentFileType);
    if (loaded == kLoadFailed || loaded == kLoadDeclined)
        return nullptr;
    // A layered file gives its last layer; the rest of it is not needed here.
    if (loaded != kLoadedOneImage)
        import_image_free(reinterpret_cast<ImportImage*>(loaded));
    return image;
}

void AddLayer(CImageDoc* doc, CDibImage* image, const std::string& name, int blendMode)
{
    CSprite* layer =
        CreateLayerFromImage(nullptr, image, name.c_str(), 100, blendMode, nullptr, doc);
    doc->AddLayer(layer, -1, TRUE, TRUE);
}

// The image made large enough to cover the canvas, kept in proportion.
std::unique_ptr<CDibImage> CoverCanvas(std::unique_ptr<CDibImage> image, const CImageDoc* doc)
{
    const double factor = OverlayScaleFactor(image->GetWidth(), image->GetHeight(), doc->GetWidth(),
                                             doc->GetHeight());
    if (factor == 1.0)
        return image;
    const int width = static_cast<int>(image->GetWidth() * factor);
    const int height = static_cast<int>(image->GetHeight() * factor);
    std::unique_ptr<CDibImage> scaled(
        CreateScaledImageCopy(image.get(), width, height, 0, 0, g_appSettings.interpolation));
    return scaled ? std::move(scaled) : std::move(image);
}

void ReportFailures(const char* format, int failed)
{
    if (failed == 0)
        return;
    std::string text = format;
    text.replace(text.find("%s"), 2, std::to_string(failed));
    AfxMessageBox(text, MB_OK);
}

// Each chosen file as a layer of the given blend mode, overlay layers scaled up to cover the
// canvas; the files that would not load are counted in the `failureFormat` message.
void AddFilesAsLayers(CZentroApp& app, int blendMode, const char* failureFormat)
{
    const LayerFiles chosen = ChooseLayerFiles(app);
    if (!chosen.doc)
        return;
    int failed = 0;
    for (const std::string& file : chosen.files) {
        std::unique_ptr<CDibImage> image = LoadLayerImage(file, !chosen.openedDocument);
        if (!image) {
            ++failed;
            continue;
        }
        if (blendMode == kBlendOverlay)
            image = CoverCanvas(std::move(image), chosen.doc);
        AddLayer(chosen.doc, image.release(), LayerNameForFile(file), blendMode);
    }
    ReportFailures(failureFormat, failed);
}

} // namespace

void CZentroApp::OnOpenAsLayers()
{
    AddFilesAsLayers(*this, kBlendNormal, kLayersLoadFailed);
}

void CZentroApp::OnOpenAsOverlayLayers()
{
    AddFilesAsLayers(*this, kBlendOverlay, kOverlayLoadFailed);
}
