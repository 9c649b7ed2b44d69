// Saving the document: as its work file, or as a flattened image in an export format with
// the options of its save settings. A save that fails leaves the document's path, file
// type and modified flag as they were, and the writers never harm the old file.

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>

#include "base/files/FileQueries.h"
#include "base/files/FileTypeDetect.h"
#include "base/settings/profile.h"
#include "base/state/program_state.h"
#include "base/text/path_parts.h"
#include "base/text/resource_strings.h"
#include "document/CommandLock.h"
#include "document/CommentBlock.h"
#include "document/DocumentPalettes.h"
#include "document/ExportPalette.h"
#include "document/ImageDoc.h"
#include "document/ImageDocSave.h"
#include "document/OptimizeDlg.h"
#include "document/SaveImageWork.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/WorkFile.h"
#include "formats/jpeg/jpeg_markers.h"
#include "image/DibImage.h"
#include "image/ImageFormatRegistry.h"
#include "platform/message_box.h"
#include "platform/status.h"
#include "platform/string_table.h"
#include "platform/work_progress.h"
#include "res/command_ids.h"
#include "res/document_strings.h"
#include "res/file_type_codes.h"
#include "res/save_dialogs.h"

namespace {

constexpr char kLayersNotVisible[] =
    "Layers are not visible.  Please retry to save it as zjw format";
constexpr char kSaveSection[] = "save";
constexpr char kOriginalFolderKey[] = "original folder";
constexpr int kDefaultQuality = 75;

SaveAsChooser g_saveAsChooser = nullptr;
SaveOptionsAsker g_saveOptionsAsker = nullptr;
SaveImageAsker g_saveImageAsker = nullptr;

void ReportSaveFailure()
{
    AfxMessageBox(IDS_FAILED_TO_SAVE_DOC);
}

void RebuildTrayPalette(CImageDoc* doc)
{
    if (HWND tray = FindDocumentPalette(DocumentPalette::Tray, true))
        SendMessage(tray, WM_PALETTE_REBUILD, reinterpret_cast<WPARAM>(doc), 0);
}

int FileSizeOf(const std::string& path)
{
    const std::uint64_t size = GetFileSizeByName(path);
    return size > std::uint64_t(INT32_MAX) ? INT32_MAX : int(size);
}

BOOL IsExactlyTheCanvas(const CSprite& layer, int width, int height)
{
    int x = 0;
    int y = 0;
    layer.GetPosition(&x, &y);
    return layer.GetWidth() == width && layer.GetHeight() == height && x == 0 && y == 0;
}

// The first visible layer from the top, or null.
CSprite* TopVisibleLayer(const CSpriteList& layers)
{
    for (int i = 0; i < layers.GetCount(); ++i)
        if (layers.GetAt(i)->IsVisible())
            return layers.GetAt(i);
    return nullptr;
}

// The picture of the visible layers, a new canvas-size image with its alpha plane; it is
// written at the depth and compression the top visible layer was loaded with.
std::unique_ptr<CDibImage> FlattenedExportImage(CImageDoc& doc)
{
    std::unique_ptr<CDibImage> image = doc.ComposePicture();
    if (!image)
        return nullptr;
    if (const CSprite* top = TopVisibleLayer(doc.GetLayerList()))
        if (const CDibImage* source = top->GetImage()) {
            image->m_nOrigBitCount = source->m_nOrigBitCount;
            image->m_nCompression = source->m_nCompression;
        }
    image->SetDocument(&doc);
    return image;
}

// The file type the extension of `path` names in the file-type catalogue; 0 for none.
int FileTypeOfName(const std::string& path)
{
    DetectFileTypeFromExtension(path);
    return g_pProgramState ? g_pProgramState->currentFileType : 0;
}

// `path` with the format's extension added (after a "." unless it ends in one).
std::string WithSaveExtension(const std::string& path, int format)
{
    std::string withExtension = path;
    if (withExtension.empty() || withExtension.back() != '.')
        withExtension += '.';
    return withExtension + SaveExtensionOfFormat(format);
}

// The Save Image step of an export: the preview dialog, or without one the stored choice,
// builds `work`; the matte and transparency chosen go into the save settings. FALSE for
// Cancel, and for an image that could not be built (reported).
BOOL ConfirmSaveImage(CImageDoc& doc, const CDibImage& image, BOOL reduceColors, BOOL noDialog,
                      CDibImage& work)
{
    COptimizeDlg* settings = doc.GetOptimizeDlg();
    SaveImageRequest request;
    request.doc = &doc;
    request.source = &image;
    request.reduceColors = reduceColors;
    // The template's own instruction: the longer one of the string table (65090) sends the
    // user to a Save As button this dialog does not show.
    request.text = kSaveImageText;
    request.matte = settings->m_crTransparent;
    const int format = GetCurrentSaveFormat();
    const BOOL started = StartsWithTransparency(*settings, image, format);
    request.transparency = started;
    request.work = &work;
    const bool asked = !noDialog && g_saveImageAsker;
    if (asked) {
        if (!g_saveImageAsker(request))
            return FALSE;
    } else if (BuildSaveImage(&doc, image, reduceColors, request.matte, request.transparency,
                              work) != SaveImageBuild::Built) {
        ReportSaveFailure();
        return FALSE;
    }
    settings->m_crTransparent = request.matte;
    // A format that keeps no transparency offers no choice: the one made for those that keep
    // it stands. Nor does the box of a picture without transparency, left as it started: once
    // the user erases to transparency, the box must start from the picture again.
    if (SaveFormatKeepsTransparency(format)) {
        settings->m_bTransparent = request.transparency;
        if (asked && (ShowsTransparency(image) || request.transparency != started))
            settings->m_bTransparencyChosen = TRUE;
    }
    return TRUE;
}

} // namespace

SaveImageAsker SetSaveImageAsker(SaveImageAsker asker)
{
    SaveImageAsker previous = g_saveImageAsker;
    g_saveImageAsker = asker;
    return previous;
}

SaveOptionsAsker SetSaveOptionsAsker(SaveOptionsAsker asker)
{
    SaveOptionsAsker previous = g_saveOptionsAsker;
    g_saveOptionsAsker = asker;
    return previous;
}

int TiffCompressionOfChoice(int choice)
{
    // None, LZW, PackBits, Deflate, JPEG.
    constexpr int kCodes[] = {1, 5, 32773, 32946, 7};
    return choice >= 0 && choice < int(std::size(kCodes)) ? kCodes[choice] : kCodes[0];
}

SaveAsChooser SetSaveAsChooser(SaveAsChooser chooser)
{
    SaveAsChooser previous = g_saveAsChooser;
    g_saveAsChooser = chooser;
    return previous;
}

std::optional<std::vector<int>> DecideExportSteps(const CImageDoc& doc, int mode)
{
    const CSpriteList& layers = doc.GetLayerList();
    int visible = 0;
    for (int i = 0; i < layers.GetCount(); ++i)
        visible += layers.GetAt(i)->IsVisible() ? 1 : 0;

    std::vector<int> steps;
    bool preferFlatten = true;
    for (int i = 0; i < layers.GetCount(); ++i) {
        const CSprite* layer = layers.GetAt(i);
        if (layer->HasAlpha()) {
            if (mode & kExportKeepsTransparency)
                continue;
            if (visible > 1) {
                steps.push_back(kExportMergeVisible);
                return steps;
            }
            steps.push_back(kExportCopyOnly);
        } else if (i == layers.GetCount() - 1 && layer->IsVisible()) {
            preferFlatten = false;
        }
    }
    if (visible == 0)
        return std::nullopt;
    bool anyMask = false;
    for (int i = 0; i < layers.GetCount(); ++i)
        anyMask |= layers.GetAt(i)->IsVisible() && layers.GetAt(i)->GetLayerMask() != nullptr;
    if (visible == 1) {
        const CSprite* layer = TopVisibleLayer(layers);
        if (layer->GetOpacity() < 100 ||
            !IsExactlyTheCanvas(*layer, doc.GetWidth(), doc.GetHeight()))
            steps.push_back((mode & kExportKeepsTransparency) ? kExportFlattenKeepingTransparency
                                                              : kExportMergeVisible);
    } else {
        steps.push_back(preferFlatten ? kExportFlatten : kExportMergeVisible);
    }
    if (anyMask)
        steps.push_back(kExportApplyMasks);
    if (!(mode & kExportTrueColour) && (mode & kExportPalette))
        steps.push_back(kExportAskPalette);
    return steps;
}

BOOL CImageDoc::OnSaveDocument(const std::string& path)
{
    CWaitCursor wait;
    ProgressOrWork(nullptr);
    if (!SaveWorkFile(*this, path)) {
        ReportSaveFailure();
        return FALSE;
    }
    SetPathName(path, TRUE);
    m_strPathName = path;
    m_nFileSize = FileSizeOf(path);
    SetModifiedFlag(FALSE);
    return TRUE;
}

std::string CImageDoc::MakeSavePath(const std::string& path) const
{
    if (!GetFileExtension(path).empty())
        return path;
    return WithSaveExtension(path, GetCurrentSaveFormat());
}

BOOL CImageDoc::SaveImage(BOOL noDialog, int value, BOOL keepState)
{
    const std::string path = GetPathName();
    // A new image's path is its title ("Untitled-1"), not a place on disk: saving it asks
    // where, instead of writing into whatever folder the program was started from.
    if (path.empty() || !std::filesystem::path(path).is_absolute())
        return SaveAs();
    if (m_nFileType == FILETYPE_ZJW) {
        const std::string workPath = MakeSavePath(path);
        AddToRecentFileList(workPath);
        return OnSaveDocument(workPath);
    }
    SetCurrentSaveFormat(FormatIndexFromType(path, m_nFileType));
    if (GetCurrentSaveFormat() == kSaveFormatNone)
        return SaveAs();
    const int mode = ExportModeOf(GetCurrentSaveFormat(), m_nBitDepth);
    const BOOL saved = ExportFlattenedImage(mode, path, FALSE, noDialog, value);
    // Even a batch run that keeps its state never marks a failed save as saved.
    if (saved) {
        SetModifiedFlag(FALSE);
        if (!keepState) {
            m_nFileSize = FileSizeOf(path);
            AddToRecentFileList(path);
        }
    }
    return saved;
}

BOOL CImageDoc::SaveAs()
{
    if (!g_saveAsChooser)
        return FALSE;
    const int filter = SaveFilterIndexFromType(GetPathName(), m_nFileType) + 1;
    const std::string folder = GetProfileString(kSaveSection, kOriginalFolderKey, "");
    const std::optional<SaveAsChoice> choice = g_saveAsChooser(*this, filter, folder);
    if (!choice)
        return FALSE;
    return SaveAsPath(choice->path, choice->filterIndex);
}

BOOL CImageDoc::SaveAsPath(const std::string& chosenPath, int filterIndex)
{
    CWaitCursor wait;
    WriteProfileString(kSaveSection, kOriginalFolderKey,
                       GetFolderOfPath(chosenPath, false).c_str());
    // The file's bytes must match its name, or the program would not open it again: a typed
    // extension the program writes decides the format whatever the chosen filter; any other
    // name takes the filter's format and that format's extension.
    std::string path = chosenPath;
    const int typedType = FileTypeOfName(chosenPath);
    int format = typedType == FILETYPE_ZJW ? kSaveFormatNone
                                           : FormatIndexFromType(chosenPath, typedType);
    if (typedType != FILETYPE_ZJW && format == kSaveFormatNone) {
        format = filterIndex == 1 ? kSaveFormatNone : FormatFromFilterIndex(filterIndex);
        path = WithSaveExtension(chosenPath, format);
    }
    SetCurrentSaveFormat(format);
    if (format == kSaveFormatNone) {
        AddToRecentFileList(path);
        const int previousType = m_nFileType;
        m_nFileType = FILETYPE_ZJW; // the file records its own type
        const BOOL saved = OnSaveDocument(path);
        if (!saved)
            m_nFileType = previousType;
        else
            RebuildTrayPalette(this);
        return saved;
    }
    if (!ExportFlattenedImage(ExportModeOf(format, m_nBitDepth), path, TRUE, FALSE,
                              kDefaultQuality))
        return FALSE;
    AddToRecentFileList(path);
    if (const int type = FileTypeFromFormat(format))
        m_nFileType = type;
    if (format == kSaveFormatGif && m_nBitDepth < 24)
        m_nBitDepth = 8;
    SetPathName(path, TRUE);
    m_strPathName = path;
    SetModifiedFlag(FALSE);
    m_nFileSize = FileSizeOf(path);
    RebuildTrayPalette(this);
    return TRUE;
}

BOOL CImageDoc::SaveModified()
{
    if (!IsModified())
        return TRUE;
    // A saved file is named without its folder, a new image by its title.
    const std::string name =
        GetPathName().empty() ? GetTitle() : GetFileNamePart(GetPathName());
    switch (AfxMessageBox(LoadResStringWith(IDS_ASK_TO_SAVE, name), MB_YESNOCANCEL | MB_ICONWARNING)) {
    case IDYES:
        return DoSave(GetPathName(), TRUE);
    case IDNO:
        return TRUE;
    default:
        return FALSE;
    }
}

void CImageDoc::RegisterSaveCommands()
{
    OnCommand(ID_FILE_SAVE, [this] { OnFileSave(); });
    OnCommand(ID_FILE_SAVE_AS, [this] { OnFileSaveAs(); });
    for (UINT id : {ID_FILE_SAVE, ID_FILE_SAVE_AS})
        OnUpdateCommand(id, [](CCmdUI* ui) { ui->Enable(!IsCommandLocked()); });
}

void CImageDoc::OnFileSave()
{
    SaveImage(FALSE, kDefaultQuality, FALSE);
}

void CImageDoc::OnFileSaveAs()
{
    SaveAs();
}

BOOL CImageDoc::DoSave(const std::string& path, BOOL /*replace*/)
{
    if (path.empty())
        return SaveAs();
    return SaveImage(FALSE, kDefaultQuality, FALSE);
}

BOOL CImageDoc::ExportFlattenedImage(int mode, const std::string& path, BOOL asSaveAs,
                                     BOOL noDialog, int value)
{
    std::optional<std::vector<int>> steps = DecideExportSteps(*this, mode);
    if (!steps) {
        AfxMessageBox(kLayersNotVisible);
        return FALSE;
    }
    const int format = GetCurrentSaveFormat();
    // The one layer written as it is would keep the alpha the user refused for the document:
    // it goes through the Save Image step, as a picture of several layers does.
    if (steps->empty())
        if (const CDibImage* layer = TopVisibleLayer(GetLayerList())->GetImage();
            layer && KeepsRefusedTransparency(*GetOptimizeDlg(), *layer, format))
            steps->push_back(kExportCopyOnly);
    if (!steps->empty()) {
        // Merging, flattening and the masks all come to the picture of the visible layers.
        std::unique_ptr<CDibImage> image = FlattenedExportImage(*this);
        if (!image) {
            ReportSaveFailure();
            return FALSE;
        }
        const BOOL reduceColors =
            std::find(steps->begin(), steps->end(), kExportAskPalette) != steps->end();
        CDibImage work;
        if (!ConfirmSaveImage(*this, *image, reduceColors, noDialog, work))
            return FALSE;
        if (!AskSaveOptions(noDialog, value))
            return FALSE;
        // A reduced image is written at least as deep as it was built: its palette may have
        // grown to hold the matte, or its alpha kept it in true colour.
        work.m_nOrigBitCount = reduceColors ? std::max(image->m_nOrigBitCount,
                                                       int(work.GetBitCount()))
                                            : image->m_nOrigBitCount;
        work.m_nCompression = image->m_nCompression;
        work.SetDocument(this);
        CWaitCursor wait;
        ProgressOrWork(nullptr);
        const BOOL written = work.SaveToFileAsLoaded(path.c_str(), format);
        if (!written)
            ReportSaveFailure();
        return written;
    }
    CDibImage* image = TopVisibleLayer(GetLayerList())->GetImage();
    if (!image) {
        ReportSaveFailure();
        return FALSE;
    }
    if (asSaveAs && !AskSaveOptions(FALSE, kDefaultQuality))
        return FALSE;
    CWaitCursor wait;
    ProgressOrWork(nullptr);
    const BOOL written = asSaveAs ? image->SaveToFile(path.c_str(), format)
                                  : image->SaveToFileAsLoaded(path.c_str(), format);
    if (!written)
        ReportSaveFailure();
    return written;
}

BOOL CImageDoc::AskSaveOptions(BOOL noDialog, int value)
{
    const int format = GetCurrentSaveFormat();
    if (format != kSaveFormatGif && format != kSaveFormatTiff && format != kSaveFormatPng &&
        format != kSaveFormatJpeg)
        return TRUE;
    COptimizeDlg* settings = GetOptimizeDlg();
    SaveOptionsRequest request;
    request.saveFormat = format;
    request.interlace = settings->m_bInterlace;
    request.progressive = settings->m_bProgressive;
    request.quality = noDialog ? value : settings->m_nQuality;
    request.hasSound = FindMetadataBlock(kSoundBlockName, nullptr) != nullptr;
    // The keep choice lasts for the document: a save without the dialog must not bring back
    // blocks the user left out.
    request.saveSound = m_bSoundBlock;
    request.comment = ReadCommentBlock(*this);
    if (!noDialog && g_saveOptionsAsker && !g_saveOptionsAsker(request))
        return FALSE;
    switch (format) {
    case kSaveFormatGif:
    case kSaveFormatPng:
        settings->m_bInterlace = request.interlace;
        break;
    case kSaveFormatTiff:
        m_nTiffCompression = TiffCompressionOfChoice(request.compression);
        break;
    case kSaveFormatJpeg:
        settings->m_bProgressive = request.progressive;
        settings->m_nQuality = request.quality;
        if (request.hasSound)
            m_bSoundBlock = request.saveSound;
        break;
    }
    if (format != kSaveFormatPng)
        StoreCommentBlock(*this, request.comment);
    return TRUE;
}
