/*
 * Builds a document, empties it for reuse, destroys it, and answers small lookups on its layers,
 * selection, paths and composite. The constructor registers the commands and ends in ResetState.
 * Emptying has a fixed order: the palettes are told, FreeContents deletes what the document owns,
 * and ResetState then clears the active layer, edited channel and floating layer pointers, which
 * would otherwise point at deleted objects. Channels, paths, guides and metadata are held as raw
 * pointers, so their deletion is explicit here.
 */
#include "document/ImageDoc.h"

#include <algorithm>

#include "base/state/program_state.h"
#include "base/state/screen_metrics.h"
#include "document/Channel.h"
#include "document/CommandLock.h"
#include "document/GuideRecord.h"
#include "document/OptimizeDlg.h"
#include "document/PathRecord.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/document_image_sink.h"
#include "formats/MetadataBlock.h"
#include "image/DibImage.h"
#include "res/command_ids.h"
#include "res/document_commands.h"

namespace {
// Serial numbers name the auto-save files, so they are never reused within a process.
int g_lastSerialNumber = 0;

struct ScreenResolution {
    int x;
    int y;
};

// The screen resolution of the state block; the screen's own before the block exists.
ScreenResolution GetScreenResolution()
{
    if (g_pProgramState)
        return {g_pProgramState->screenDpiX, g_pProgramState->screenDpiY};
    return {GetScreenMetrics().dpiX, GetScreenMetrics().dpiY};
}

std::vector<CImageDoc::CommandSet>& CommandSetsAbove()
{
    // Built at the first call, so a set added during static initialisation of another source file
    // finds the list ready.
    static std::vector<CImageDoc::CommandSet> sets;
    return sets;
}

template <class T> void DeleteAllOf(std::vector<T*>& list)
{
    // The list is emptied before the first delete, so a destructor that looks into it finds no
    // half-deleted entries.
    std::vector<T*> items;
    items.swap(list);
    for (T* item : items)
        delete item;
}
} // namespace

void CImageDoc::AddCommandSet(CommandSet set)
{
    std::vector<CommandSet>& sets = CommandSetsAbove();
    // A linear search keeps each set once, in the order added, which is the order the constructor
    // runs them in.
    if (std::find(sets.begin(), sets.end(), set) == sets.end())
        sets.push_back(set);
}

CImageDoc::CImageDoc()
    : m_pLayers(std::make_unique<CSpriteList>()),
      m_pOptimizeDlg(std::make_unique<COptimizeDlg>(this))
{
    m_pLayers->SetDocument(this);
    InstallDocumentImageSink();
    RegisterCommands();
    RegisterOpenCommands();
    RegisterSaveCommands();
    RegisterLayerCommands();
    RegisterSelectionCommands();
    RegisterCorrectionCommands();
    RegisterAlignCommands();
    RegisterCanvasCommands();
    RegisterOrientationCommands();
    RegisterScaleCommands();
    RegisterCollageCommand();
    RegisterLayerMenuCommands();
    RegisterQuickMaskCommands();
    RegisterGuideCommands();
    RegisterTextLayerCommands();
    RegisterDuplicateCommand();
    RegisterFileCommands();
    RegisterChannelCommands();
    RegisterLayerLocationCommand();
    for (CommandSet set : CommandSetsAbove())
        (this->*set)();
    m_nSerial = ++g_lastSerialNumber;
    ResetState();
}

CImageDoc::~CImageDoc()
{
    // The dialog was given a pointer to this document, so it goes while the document is still
    // whole.
    m_pOptimizeDlg.reset();
    // What DeleteContents did not get to: a document destroyed without being closed. The
    // palettes drop it first, so none keeps a pointer to it.
    NotifyDocumentClosing();
    // DeleteContents would not do here: it ends by using the dialog, which is already gone.
    FreeContents();
}

// Pointers are only set to null here, not deleted, so on a filled document FreeContents must run
// first. Canvas size, file type, edit mode and the modified flag keep their values.
void CImageDoc::ResetState()
{
    m_nFileSize = 0;
    m_nFileVersion = 3;
    m_bTransparentBackground = FALSE;
    m_nTransparentColor = 0;
    m_bInterlace = FALSE;
    m_bSoundBlock = FALSE;
    m_bSelectionSuppressed = FALSE;
    m_nBitDepth = 24;
    m_nChangeCount = 0;
    m_nUndoSteps = 0;
    m_nGroupNesting = 0;
    m_bUndoEnabled = TRUE;
    m_pActiveLayer = nullptr;
    m_pEditedChannel = nullptr;
    m_pFloatingLayer = nullptr;
    std::fill(std::begin(m_channelVisible), std::end(m_channelVisible), 1);
    std::fill(std::begin(m_channelActive), std::end(m_channelActive), 1);
    // Must follow the clearing of m_pFloatingLayer: the call uses that layer when it is set, and
    // after FreeContents it would be a deleted one.
    InvalidateChannelThumbnails();
    const ScreenResolution resolution = GetScreenResolution();
    m_nResolutionX = resolution.x;
    m_nResolutionY = resolution.y;
}

void CImageDoc::DeleteContents()
{
    NotifyDocumentClosing();
    FreeContents();
    ResetState();
    m_pOptimizeDlg->FreePaletteBlocks();
}

void CImageDoc::FreeContents()
{
    ClearLayers();
    // The undo steps go before the deleted channels, retired layers and removed guides below,
    // which the document keeps for those steps.
    FreeUndoArrays();
    SetCompositeImage(nullptr);
    delete m_pChannelComposite;
    m_pChannelComposite = nullptr;
    SetSelection(nullptr);
    DeleteAllOf(m_alphaChannels);
    DeleteAllOf(m_deletedChannels);
    DeleteAllOf(m_retiredLayers);
    // Metadata blocks, like the paths further down, have their own free function, so DeleteAllOf
    // with its plain delete does not serve them.
    std::vector<MetadataBlock*> blocks;
    blocks.swap(m_metadata);
    for (MetadataBlock* block : blocks)
        metadata_block_free(block);
    // The list is null until EnsureGuideList makes it. Resetting it alone would leak the guides,
    // since it holds raw pointers.
    if (m_pGuides)
        DeleteAllOf(*m_pGuides);
    m_pGuides.reset();
    DeleteAllOf(m_removedGuides);
    std::vector<PathRecord*> paths;
    paths.swap(m_paths);
    for (PathRecord* path : paths)
        path_free(path);
    m_nActivePath = -1;
}

void CImageDoc::ClearLayers()
{
    m_pLayers->DeleteAll();
    // The activation list points at the layers just deleted, so it must be emptied with the stack.
    // The active and floating layer pointers are left to the caller.
    m_activationList.clear();
}

// Appends without clearing, so on a list that is already filled the layers would appear twice.
void CImageDoc::FillActivationList()
{
    for (int i = 0; i < m_pLayers->GetCount(); ++i)
        m_activationList.push_back(m_pLayers->GetAt(i));
}

void CImageDoc::RegisterCommands()
{
    OnCommand(ID_EDIT_UNDO, [this] { OnEditUndo(); });
    OnCommand(ID_EDIT_REDO, [this] { OnEditRedo(); });
    OnCommand(ID_EDIT_PURGE_UNDO, [this] { OnEditPurgeUndo(); });
    OnUpdateCommand(ID_EDIT_UNDO, [this](CCmdUI* ui) { OnUpdateEditUndo(ui); });
    OnUpdateCommand(ID_EDIT_REDO, [this](CCmdUI* ui) { OnUpdateEditRedo(ui); });
    OnUpdateCommand(ID_EDIT_PURGE_UNDO, [this](CCmdUI* ui) { OnUpdateEditPurgeUndo(ui); });
    OnUpdateCommand(ID_FILE_EXTRACT_SOUND, [this](CCmdUI* ui) { OnUpdateExtractSound(ui); });
    OnUpdateCommand(ID_LAYER_NEW, [this](CCmdUI* ui) {
        ui->Enable(!IsCommandLocked() && m_nEditMode != EDIT_MODE_NEW_LAYER_BLOCKED);
    });
}

BOOL CImageDoc::IsCommandUnlocked() const
{
    return !IsCommandLocked();
}

BOOL CImageDoc::OwnsImage(const CDibImage* image) const
{
    // A null image is turned away early; otherwise it would match a layer or channel whose own
    // image is null.
    if (!IsImageMode() || !image)
        return FALSE;
    // The selection, the deleted channels and the retired layers are not searched, so their images
    // give FALSE.
    for (const CChannel* channel : m_alphaChannels)
        if (channel->GetImage() == image)
            return TRUE;
    for (int i = 0; i < m_pLayers->GetCount(); ++i) {
        const CSprite* layer = m_pLayers->GetAt(i);
        if (layer->GetImage() == image)
            return TRUE;
        if (layer->GetLayerMask() && layer->GetLayerMask()->GetImage() == image)
            return TRUE;
    }
    return FALSE;
}

BOOL CImageDoc::IsLayerInStack(const CSprite* layer) const
{
    return m_pLayers->Contains(layer);
}

CSprite* CImageDoc::LayerFromPoint(int x, int y) const
{
    // Index 0 is the top of the stack, so where layers overlap the upper one wins.
    for (int i = 0; i < m_pLayers->GetCount(); ++i)
        if (CSprite* layer = m_pLayers->GetAt(i); layer->HitTest(x, y))
            return layer;
    return nullptr;
}

CSprite* CImageDoc::TextLayerFromPoint(int x, int y) const
{
    for (int i = 0; i < m_pLayers->GetCount(); ++i)
        if (CSprite* layer = m_pLayers->GetAt(i); layer->HitTestText(x, y))
            return layer;
    return nullptr;
}

void CImageDoc::SetSelection(CChannel* selection)
{
    // Setting the present selection again must do nothing: the delete below would destroy the very
    // channel being kept.
    if (selection == m_pSelection)
        return;
    // The document owns the selection, so pointers to the old channel that callers still hold are
    // invalid from here on.
    delete m_pSelection;
    m_pSelection = selection;
}

PathRecord* CImageDoc::GetActivePath() const
{
    // With three paths, indexes 0 to 2 give a path, while -1 and 3 give null.
    if (m_nActivePath < 0 || m_nActivePath >= static_cast<int>(m_paths.size()))
        return nullptr;
    return m_paths[m_nActivePath];
}

BOOL CImageDoc::HasActivePath() const
{
    const PathRecord* path = GetActivePath();
    return path && path->points;
}

BOOL CImageDoc::HasSelection() const
{
    return m_pSelection && !m_bSelectionSuppressed && !m_pSelection->IsEmpty();
}

// Stores the numbers only; layers and composite stay as they are. ResetCompositeImage is the
// companion call that drops a composite of the old size.
void CImageDoc::SetCanvasSize(int width, int height)
{
    m_nWidth = width;
    m_nHeight = height;
}

void CImageDoc::SetResolution(int x, int y)
{
    m_nResolutionX = x;
    m_nResolutionY = y;
}

void CImageDoc::SetCompositeImage(CDibImage* image)
{
    // Cleared before the comparison, so that even setting null over null cancels a blank composite
    // still owed.
    m_blankCompositeOwed = false;
    if (image == m_pComposite)
        return;
    delete m_pComposite;
    m_pComposite = image;
}

void CImageDoc::CreateCompositeImage()
{
    auto* composite = new CDibImage;
    if (composite->CreateDIB(m_nWidth, m_nHeight, 24)) {
        composite->CreateAlpha(255);
    } else {
        delete composite;
        composite = nullptr;
    }
    // Reached on failure too: the old composite is then deleted and the document is left with
    // none.
    SetCompositeImage(composite);
}

void CImageDoc::ResetCompositeImage()
{
    SetCompositeImage(nullptr);
    // Must come after SetCompositeImage, which clears this flag.
    m_blankCompositeOwed = true;
}

std::vector<GuideRecord*>& CImageDoc::EnsureGuideList()
{
    if (!m_pGuides)
        m_pGuides = std::make_unique<std::vector<GuideRecord*>>();
    return *m_pGuides;
}

void CImageDoc::InvalidateChannelThumbnails()
{
    if (m_pFloatingLayer)
        m_pFloatingLayer->InvalidateOutline();
    std::fill(std::begin(m_channelCompositeValid), std::end(m_channelCompositeValid), 0);
}
