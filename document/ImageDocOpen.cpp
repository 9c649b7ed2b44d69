// Filling a fresh document: from a file (the work file, or any image file through the image
// loading dispatch) or as a new image; reloading it from its file.

#include <memory>

#include "base/files/CameraRawNames.h"
#include "base/files/FileQueries.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "base/state/program_state.h"
#include "document/Channel.h"
#include "document/ClipboardPicture.h"
#include "document/DocumentPalettes.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/OptimizeDlg.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/ViewMessages.h"
#include "document/WorkFile.h"
#include "document/open_failure.h"
#include "formats/ImportImage.h"
#include "formats/MetadataBlock.h"
#include "formats/jpeg/jpeg_markers.h"
#include "image/DibImage.h"
#include "pixel/color.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "res/app_command_strings.h"
#include "res/command_ids.h"
#include "res/document_strings.h"
#include "res/file_type_codes.h"

namespace {

// What CDibImage::LoadFile answers besides a layered import.
constexpr LRESULT kLoadFailed = 0;
constexpr LRESULT kLoadedOneImage = 1;
constexpr LRESULT kLoadDeclined = 2;

// Image sources of a new document (the state block's open filter index).
constexpr WORD kNewFromForeground = 1;
constexpr WORD kNewFromBackground = 2;

// Blue, green, red: the byte order of a channel's display colour.
struct ChannelColour {
    BYTE bgr[3];
};

ChannelColour ColourOf(const ColorRGBA& colour)
{
    BYTE red = 0;
    BYTE green = 0;
    BYTE blue = 0;
    color_get_rgb_uchar(&colour, &red, &green, &blue);
    return {{blue, green, red}};
}

void TellTrayPalette()
{
    if (HWND tray = FindDocumentPalette(DocumentPalette::Tray, true))
        SendMessage(tray, WM_DOC_CHANGED);
}

std::string FileNameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The comment a new document carries, with its terminating zero.
MetadataBlock* NewCommentBlock()
{
    const std::string text =
        GetProfileString("comment", "string", LoadResString(IDS_DEFAULT_COMMENT).c_str());
    return metadata_block_new("comment", 1, static_cast<DWORD>(text.size() + 1), text.c_str(),
                              METADATA_KIND_BYTES);
}

} // namespace

void CImageDoc::RegisterOpenCommands()
{
    OnCommand(ID_FILE_RELOAD, [this] {
        if (GetPathKind(m_strPathName) != PATH_KIND_NONE)
            Reload(m_strPathName);
    });
    OnUpdateCommand(ID_FILE_RELOAD, [this](CCmdUI* ui) {
        ui->Enable(!m_strPathName.empty() && IsCommandUnlocked());
    });
}

BOOL CImageDoc::OnOpenDocument(const std::string& path)
{
    const BOOL result = m_nFileType == FILETYPE_ZJW ? OpenWorkFile(path) : OpenImageFile(path);
    // APP2 data the file brought (a camera's sound, a profile in pieces) goes back into it on
    // a save that shows no JPEG options.
    if (result)
        m_bSoundBlock = FindMetadataBlock(kApp2BlockName, nullptr) != nullptr;
    TellTrayPalette();
    return result;
}

BOOL CImageDoc::OpenWorkFile(const std::string& path)
{
    DisableUndo();
    const BOOL read = LoadWorkFile(*this, path);
    EnableUndo();
    if (!read)
        return FALSE;
    // Whatever type the record names, the file is a work file: saving it again must write
    // the work file, never a flattened export over it.
    m_nFileType = FILETYPE_ZJW;
    m_nFileSize = static_cast<int>(GetFileSizeByName(path));
    SetPathName(path, TRUE);
    m_strPathName = path;
    FillActivationList();
    UpdateAll();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CImageDoc::OpenImageFile(const std::string& path)
{
    DeleteContents();
    // Camera raw has no pattern in the file-type catalogue: a raw file named as one is
    // developed, not sniffed (most raw files look like TIFF and would give their thumbnail).
    if (m_nFileType == 0 && IsCameraRawFileName(path))
        m_nFileType = FILETYPE_RAW;
    auto image = std::make_unique<CDibImage>();
    image->SetDocument(this);
    // Readers of files with a transparent colour set it; the others have none, and the save
    // settings must not take an unset colour (black) for the file's.
    m_nTransparentColor = -1;
    TakeLoadNotes();
    const LRESULT loaded = image->LoadFile(path.c_str(), static_cast<WORD>(m_nFileType), 1);
    const LoadNotes notes = TakeLoadNotes();
    if (loaded == kLoadFailed) {
        AfxMessageBox(CannotOpenMessage(path, m_nFileType, notes), MB_OK | MB_ICONERROR);
        return FALSE;
    }
    if (loaded == kLoadDeclined)
        return FALSE;
    if (notes.incomplete)
        AfxMessageBox(IncompleteFileMessage(path), MB_OK | MB_ICONWARNING);
    auto* import = loaded == kLoadedOneImage ? nullptr : reinterpret_cast<ImportImage*>(loaded);
    if (!WidenImportToColour(*image, import)) {
        if (import)
            import_image_free(import);
        return FALSE;
    }
    if (!import) {
        const int width = image->GetWidth();
        const int height = image->GetHeight();
        InitFromImageFile(image.release(), path, width, height);
        return TRUE;
    }
    InitFromImageFile(image.release(), path, import->width, import->height);
    SetResolution(static_cast<int>(import->xResolution), static_cast<int>(import->yResolution));
    m_nTiffCompression = import->compression;
    // The import's layers and channels are part of the file, not steps to undo: the change
    // counter and the modified flag stay as the open left them.
    DisableUndo();
    const int changes = m_nChangeCount;
    const BOOL modified = IsModified();
    AddImportLayers(import, GetLayerList().GetBottom());
    m_nChangeCount = changes;
    SetModifiedFlag(modified);
    EnableUndo();
    UpdateAll();
    return TRUE;
}

void CImageDoc::InitFromImageFile(CDibImage* image, const std::string& path, int width, int height)
{
    CSprite* layer = CreateLayerFromImage(GetImageView(), image, FileNameOf(path).c_str(), 100, 0,
                                          nullptr, this);
    DisableUndo();
    AddLayer(layer, -1, TRUE, FALSE);
    SetCanvasSize(width, height);
    NotifyLayerImagesChanged();
    m_nFileSize = static_cast<int>(GetFileSizeByName(path));
    m_pOptimizeDlg->InitFromImage(nullptr, m_nFileType, m_bInterlace, image->HasAlpha(),
                                  static_cast<COLORREF>(m_nTransparentColor));
    SetPathName(path, TRUE);
    UpdateAllViews(nullptr, HINT_IMAGE_AREA, image);
    SetSelection(CChannel::NewSelection(width, height, this));
    SetModifiedFlag(FALSE);
    m_strPathName = path;
    EnableUndo();
}

namespace {

// What a layer record of an import says beyond its pixels and name: opacity, mode, lock,
// place on the canvas, shown flag and mask.
void ApplyImportLayerRecord(CImageDoc* doc, CSprite* layer, ImportLayer* source)
{
    layer->StoreOpacity(source->opacity);
    layer->StoreBlendMode(source->mode);
    layer->StoreLockTransparency(source->preserveTransparency != 0);
    // Attaching an image puts it at the origin; the file says where the layer lies.
    if (CDibImage* image = layer->GetImage()) {
        image->SetOffset(source->layerOffsetX, source->layerOffsetY);
        image->SetVisible(source->visible);
    }
    ImportChannel* mask = source->mask;
    if (!mask)
        return;
    const ChannelColour colour = ColourOf(mask->color);
    CChannel* channel = CChannel::NewLayerMask(doc, mask->width, mask->height, mask->name,
                                               mask->opacity, colour.bgr, mask->pixels);
    if (!channel)
        return;
    mask->pixels = nullptr;
    if (CDibImage* maskImage = channel->GetImage()) {
        maskImage->SetOffset(mask->offsetX, mask->offsetY);
        maskImage->SetOwnerLayer(layer);
    }
    layer->SetLayerMask(channel);
    layer->StoreMaskEnabled(source->applyMask != 0);
}

} // namespace

void CImageDoc::AddImportLayers(ImportImage* import, CSprite* bottom)
{
    if (!import)
        return;
    CSprite* active = nullptr;
    if (bottom && import->adoptedBottom) {
        // The bottom layer keeps the file's name unless it is a record with a name of its own.
        if (const char* name = import->adoptedBottom->name;
            import->bottomHasOwnName && name && *name) {
            bottom->SetName("");
            bottom->SetName(MakeUniqueLayerName(this, name));
        }
        ApplyImportLayerRecord(this, bottom, import->adoptedBottom);
        if (import->adoptedBottom == import->activeLayer)
            active = bottom;
    }
    // A layer still loading its file enters first, above the active layer, so that the file's
    // other layers stack above it in their own order and undo takes them back top first.
    if (bottom && !m_pLayers->Contains(bottom))
        AddLayer(bottom, -1, TRUE, TRUE);
    // Readers add the bottom layer first and each new one at the head of the list: taken in
    // the readers' order, each new layer goes on top.
    if (import->layers) {
        for (auto it = import->layers->rbegin(); it != import->layers->rend(); ++it) {
            ImportLayer* source = *it;
            CSprite* layer = CreateLayerFromImage(GetImageView(), source->pixels, source->name,
                                                  source->opacity, source->mode, nullptr, this);
            source->pixels = nullptr;
            AddLayer(layer, -1, TRUE, FALSE);
            ApplyImportLayerRecord(this, layer, source);
            if (source == import->activeLayer)
                active = layer;
        }
    }
    // Each added layer became active in turn; the import's own choice wins.
    if (active)
        SetActiveLayer(active);
    if (import->channels) {
        for (auto it = import->channels->rbegin(); it != import->channels->rend(); ++it) {
            ImportChannel* source = *it;
            const ChannelColour colour = ColourOf(source->color);
            CChannel* channel = CChannel::NewForImage(source->pixels, source->width, source->height,
                                                      source->name, 0, colour.bgr, this);
            if (!channel)
                continue;
            source->pixels = nullptr;
            AddChannel(channel);
            if (source == import->activeChannel)
                SetEditedChannelMember(channel);
        }
    }
    for (const MetadataBlock* block : import->metadata)
        if (MetadataBlock* copy = metadata_block_copy(block))
            m_metadata.push_back(copy);
    import_image_free(import);
}

void CImageDoc::InitFromImage(CDibImage* image, const std::string& name)
{
    CSprite* layer = CreateLayerFromImage(GetImageView(), image, name.c_str(), 100, 0, nullptr, this);
    AddLayer(layer, -1, TRUE, FALSE);
    SetCanvasSize(image->GetWidth(), image->GetHeight());
    SetSelection(CChannel::NewSelection(m_nWidth, m_nHeight, this));
    SetModifiedFlag(FALSE);
}

CDibImage* CImageDoc::MakeNewDocumentImage(BOOL& result)
{
    ProgramState& state = *g_pProgramState;
    ImageParams& params = state.imageParams;
    if (state.openFilterIndex == kOpenFromClipboardOrScanner && !params.newImageSource) {
        CDibImage* pasted = ReadClipboardForNewImage(this);
        if (!pasted) {
            AfxMessageBox(IDS_PASTE_FAILED, MB_OK);
            result = FALSE;
        }
        return pasted;
    }
    auto image = std::make_unique<CDibImage>();
    if (state.openFilterIndex == kOpenFromClipboardOrScanner) {
        // The image takes the block over (and frees it when it cannot use it).
        result = image->AttachLoadedDib(params.newImageSource);
        params.newImageSource = nullptr;
        return image.release();
    }
    result = image->CreateDIB(state.newImageWidth, state.newImageHeight, 24);
    if (!result)
        return image.release();
    COLORREF fill = RGB(255, 255, 255);
    if (state.openFilterIndex == kNewFromForeground)
        fill = g_foregroundColor;
    else if (state.openFilterIndex == kNewFromBackground)
        fill = g_backgroundColor;
    image->FillRGB(GetRValue(fill), GetGValue(fill), GetBValue(fill));
    return image.release();
}

BOOL CImageDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument() || !g_pProgramState)
        return FALSE;
    ProgramState& state = *g_pProgramState;
    const ImageParams& params = state.imageParams;
    const bool adopting = state.openFilterIndex == kOpenFromClipboardOrScanner && params.newImageSource;
    m_nFileType = state.currentFileType;
    BOOL result = TRUE;
    CDibImage* image = MakeNewDocumentImage(result);
    if (!image)
        return FALSE;
    m_bTransparentBackground = params.newImageTransparent;
    m_nTransparentColor = params.newImageBackground;
    if (!adopting)
        SetResolution(params.newImageResolution, params.newImageResolution);
    const auto* source = static_cast<const COptimizeDlg*>(params.newImageSaveOptions);

    DisableUndo();
    CSprite* layer = CreateLayerFromImage(GetImageView(), image,
                                          LoadResString(IDS_BACKGROUND_LAYER).c_str(), 100, 0,
                                          nullptr, this);
    // A grey picture (a mask or channel copied) that cannot take colour makes no document.
    if (!AddLayer(layer, -1, TRUE, TRUE)) {
        delete layer;
        EnableUndo();
        return FALSE;
    }
    SetCanvasSize(image->GetWidth(), image->GetHeight());
    NotifyLayerImagesChanged();
    if (source)
        m_pOptimizeDlg->InitFromImage(source->GetCustomPalette(), m_nFileType,
                                      m_nFileType == FILETYPE_JPEG ? source->m_bProgressive
                                                                   : source->m_bInterlace,
                                      source->m_bTransparent, source->m_crTransparent);
    else // no matte chosen: transparency saved flat goes on white, never black
        m_pOptimizeDlg->InitFromImage(nullptr, m_nFileType, FALSE, FALSE, COLORREF(-1));

    if (result) {
        if (m_bTransparentBackground && m_nTransparentColor == -1)
            image->CreateAlpha(0);
        SetSelection(CChannel::NewSelection(m_nWidth, m_nHeight, this));
        UpdateAllViews(nullptr, HINT_RESET_ALL, image);
        SetPathName(state.currentFileName, FALSE);
        m_strPathName = state.currentFileName;
        m_strWebName = "web" + state.currentFileName;
        AddMetadataBlock(NewCommentBlock());
    }
    TellTrayPalette();
    EnableUndo();
    return result;
}

BOOL CImageDoc::Reload(const std::string& path)
{
    NotifyDocumentClosing();
    // No tool may keep state of the old content.
    if (auto* view = dynamic_cast<CommandTarget*>(GetImageView()))
        view->ExecuteCommand(ID_TOOL_RECTANGLE_MARQUEE);
    return OnOpenDocument(path);
}
