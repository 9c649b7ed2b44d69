// The work file's document record: canvas, file fields and save settings, the layer stack,
// selection, alpha channels, metadata blocks, paths, the floating layer's owner and the
// guides, then an extension block that older readers never reach (layer masks with their
// flags, the linked and position-lock flags, metadata blocks holding records, and the mask or
// alpha channel a floating layer floats over).

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/OptimizeDlg.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/WorkFileRecords.h"
#include "image/DibImage.h"
#include "image/image_limits.h"
#include "platform/archive.h"
#include "platform/message_box.h"
#include "platform/registry_store.h"
#include "platform/string_table.h"
#include "res/document_strings.h"
#include "res/file_type_codes.h"

namespace {
// The version magic that opens the record, one per version read.
constexpr std::uint32_t kMagicVersion3 = 11564;
constexpr std::uint32_t kMagicVersion4 = 11570;
constexpr std::uint32_t kMagicVersion5 = 11571;
constexpr std::uint32_t kMagicVersion6 = 11576;

// "ZJWX" in file order opens the extension block.
constexpr std::uint32_t kExtensionMarker = 0x58574A5A;
constexpr std::uint32_t kExtensionVersion = 1;

// "ZJWF" in file order opens the record of a floating layer's mask or channel at the end of
// the extension; readers that stop before it see an ordinary layer, as the owner index is -1.
constexpr std::uint32_t kFloatTargetMarker = 0x46574A5A;
constexpr std::size_t kFloatTargetBytes = 12;
constexpr std::uint32_t kFloatOverLayerMask = 1;
constexpr std::uint32_t kFloatOverAlphaChannel = 2;

// A floating layer's target that is no layer's pixels: the mask of the layer at `index` from
// the top, or the alpha channel at `index` in list order.
struct FloatTargetRecord {
    std::uint32_t kind = 0;
    std::int32_t index = -1;
};

// Canvas offsets beyond this are damage; within it, sums of offsets and sizes stay in an int.
constexpr int kMaxImageOffset = 1 << 28;

// The smallest object record (a null or a reference) and layer extension (version, flags).
constexpr std::size_t kMinObjectBytes = 2;
constexpr std::size_t kMinLayerExtensionBytes = 8;

int VersionOfMagic(std::uint32_t magic)
{
    switch (magic) {
    case kMagicVersion3:
        return 3;
    case kMagicVersion4:
        return 4;
    case kMagicVersion5:
        return 5;
    case kMagicVersion6:
        return 6;
    default:
        return 0;
    }
}

std::int32_t Word(int value)
{
    return static_cast<std::int32_t>(value);
}

// The index from the top of the first layer whose pixels the floating layer floats over;
// -1 without a floating layer or such a layer.
int FloatOwnerIndex(const CSpriteList& layers, const CSprite* floating)
{
    if (!floating || !floating->GetFloatTarget())
        return -1;
    for (int i = 0; i < layers.GetCount(); ++i)
        if (layers.GetAt(i)->GetImage() == floating->GetFloatTarget())
            return i;
    return -1;
}

// The record naming the mask or alpha channel the floating layer floats over; none without
// such a floating layer.
std::optional<FloatTargetRecord> MaskOrChannelFloatTarget(CImageDoc& doc)
{
    const CSprite* floating = doc.GetFloatingLayer();
    const CDibImage* target = floating ? floating->GetFloatTarget() : nullptr;
    if (!target)
        return std::nullopt;
    const CSpriteList& layers = doc.GetLayerList();
    for (int i = 0; i < layers.GetCount(); ++i)
        if (const CChannel* mask = layers.GetAt(i)->GetLayerMask();
            mask && mask->GetImage() == target)
            return FloatTargetRecord{kFloatOverLayerMask, i};
    const std::vector<CChannel*>& channels = doc.GetAlphaChannels();
    for (std::size_t i = 0; i < channels.size(); ++i)
        if (channels[i]->GetImage() == target)
            return FloatTargetRecord{kFloatOverAlphaChannel, static_cast<std::int32_t>(i)};
    return std::nullopt;
}

// The image a record names in the document just read; null when it names none.
CDibImage* ImageOfFloatTarget(CImageDoc& doc, const FloatTargetRecord& record)
{
    if (record.kind == kFloatOverLayerMask) {
        const CSprite* owner = doc.GetLayerList().GetAt(record.index);
        const CChannel* mask = owner ? owner->GetLayerMask() : nullptr;
        return mask ? mask->GetImage() : nullptr;
    }
    const std::vector<CChannel*>& channels = doc.GetAlphaChannels();
    if (record.kind == kFloatOverAlphaChannel && record.index >= 0 &&
        static_cast<std::size_t>(record.index) < channels.size())
        return channels[record.index]->GetImage();
    return nullptr;
}

BOOL OffsetWithinLimit(const CDibImage* image)
{
    if (!image)
        return TRUE;
    int x = 0, y = 0;
    image->GetOffset(x, y);
    return x >= -kMaxImageOffset && x <= kMaxImageOffset && y >= -kMaxImageOffset &&
           y <= kMaxImageOffset;
}

// Every image of every layer (pixels, text, the extra slot, the mask) lies where offset
// arithmetic cannot overflow.
BOOL LayerOffsetsWithinLimit(const CSpriteList& layers)
{
    for (int i = 0; i < layers.GetCount(); ++i) {
        const CSprite* layer = layers.GetAt(i);
        const CChannel* mask = layer->GetLayerMask();
        for (const CDibImage* image : {layer->GetLayerImage(), layer->GetTextImage(),
                                       layer->m_pExtraImage, mask ? mask->GetImage() : nullptr})
            if (!OffsetWithinLimit(image))
                return FALSE;
    }
    return TRUE;
}

// Selection and alpha channels cover the canvas exactly; mask walks rely on it.
BOOL CoversCanvas(const CChannel& channel, const CImageDoc& doc)
{
    const CDibImage* image = channel.GetImage();
    return image && image->GetWidth() == doc.GetWidth() && image->GetHeight() == doc.GetHeight();
}

// A channel object of the record as a channel of the document; null for a null record or a
// failed archive. A channel that does not cover the canvas fails the archive.
CChannel* ReadCanvasChannel(CArchive& ar, CImageDoc& doc)
{
    std::unique_ptr<CChannel> channel(ar.ReadOwnedObjectOf<CChannel>());
    if (!channel)
        return nullptr;
    if (!CoversCanvas(*channel, doc) || !OffsetWithinLimit(channel->GetImage())) {
        ar.Fail(ArchiveError::Corrupt);
        return nullptr;
    }
    channel->SetDocument(&doc);
    channel->GetImage()->SetOwnerKind(kOwnerChannel);
    return channel.release();
}

void WriteExtensionBlock(CArchive& ar, CImageDoc& doc)
{
    const CSpriteList& layers = doc.GetLayerList();
    ar << kExtensionMarker << kExtensionVersion;
    // The owner index alone names the floating layer only when it is the top layer.
    ar << static_cast<std::int32_t>(layers.IndexOf(doc.GetFloatingLayer()));
    ar << static_cast<std::uint32_t>(layers.GetCount());
    for (int i = layers.GetCount() - 1; i >= 0; --i)
        layers.GetAt(i)->WriteExtension(ar);
    WriteRecordMetadataBlocks(ar, doc.GetMetadataBlocks());
    if (const std::optional<FloatTargetRecord> target = MaskOrChannelFloatTarget(doc))
        ar << kFloatTargetMarker << target->kind << target->index;
}

// The record that may end the extension; none when the file ends or holds something else.
std::optional<FloatTargetRecord> ReadFloatTarget(CArchive& ar)
{
    if (ar.BytesLeft() < kFloatTargetBytes)
        return std::nullopt;
    std::uint32_t marker = 0;
    FloatTargetRecord record;
    ar >> marker;
    if (marker != kFloatTargetMarker)
        return std::nullopt;
    ar >> record.kind >> record.index;
    return record;
}

// Files of older writers end after the guides; a block of a later layout is left unread, as
// an older reader would. `floatingIndex` gets the stored index of the floating layer,
// `floatTarget` the mask or channel it floats over when the file names one.
void ReadExtensionBlock(CArchive& ar, CImageDoc& doc, std::optional<int>& floatingIndex,
                        std::optional<FloatTargetRecord>& floatTarget)
{
    if (ar.BytesLeft() < 8)
        return;
    std::uint32_t marker = 0, version = 0;
    ar >> marker;
    if (marker != kExtensionMarker)
        return;
    ar >> version;
    if (version != kExtensionVersion)
        return;
    std::int32_t floating = -1;
    ar >> floating;
    floatingIndex = floating;
    const CSpriteList& layers = doc.GetLayerList();
    const std::int64_t count = ReadWorkFileCount(ar, kMinLayerExtensionBytes);
    if (ar.IsOk() && count != layers.GetCount())
        ar.Fail(ArchiveError::Corrupt);
    for (int i = layers.GetCount() - 1; i >= 0 && ar.IsOk(); --i)
        layers.GetAt(i)->ReadExtension(ar);
    if (ar.IsOk())
        ReadRecordMetadataBlocks(ar, doc.GetMetadataBlocks());
    if (ar.IsOk())
        floatTarget = ReadFloatTarget(ar);
}

// The floating layer floats again over its target, where it stands in the stack (without
// undo: nothing else floats yet).
void FloatAgain(CImageDoc& doc, CSprite* floating, CDibImage* target)
{
    floating->StoreLockTransparency(TRUE);
    floating->SetFloatTarget(target);
    doc.SetFloatingLayer(floating);
    RECT rect;
    floating->GetRect(&rect);
    floating->SaveBackgroundRect(rect.left, rect.top, rect.right - rect.left,
                                 rect.bottom - rect.top);
    floating->SetTargetRestored(TRUE);
}

// Whether the layer can float over the image: pixels of the same depth, and not its own.
bool CanFloatOver(const CSprite* floating, const CDibImage* target)
{
    const CDibImage* pixels = floating ? floating->GetImage() : nullptr;
    return pixels && target && pixels != target && target->GetOwnerLayer() != floating &&
           pixels->GetBitCount() == target->GetBitCount();
}

// The active layer and the floating layer of a stack just read; every other layer in colour,
// as layers enter any document (older writers kept grey layers). A stored active index that
// names no layer leaves the top layer active, so a document with layers always has one.
// Without the extension's index the floating layer is taken to be the top layer, as older
// writers kept it. FALSE when memory is short for the colour (the user was told).
BOOL PlaceReadLayers(CImageDoc& doc, int activeIndex, int ownerIndex,
                     std::optional<int> floatingIndex,
                     const std::optional<FloatTargetRecord>& floatTarget)
{
    const CSpriteList& layers = doc.GetLayerList();
    CSprite* active = layers.GetAt(activeIndex);
    doc.SetActiveLayerMember(active ? active : layers.GetTop());
    CDibImage* target = nullptr;
    if (ownerIndex != -1) {
        if (const CSprite* owner = layers.GetAt(ownerIndex))
            target = owner->GetImage();
    } else if (floatTarget) {
        target = ImageOfFloatTarget(doc, *floatTarget);
    }
    CSprite* floating = !target         ? nullptr
                        : floatingIndex ? layers.GetAt(*floatingIndex)
                                        : layers.GetTop();
    // The floating layer keeps the depth of its target; it is widened below when it cannot
    // float over it.
    for (int i = 0; i < layers.GetCount(); ++i)
        if (CSprite* layer = layers.GetAt(i); layer != floating && !layer->WidenToColour(FALSE, 0))
            return FALSE;
    if (CanFloatOver(floating, target))
        FloatAgain(doc, floating, target);
    else if (floating && !floating->WidenToColour(FALSE, 0))
        return FALSE;
    return TRUE;
}

// The smallest canvas that holds every layer's pixels, for version 3 files without their
// one image.
SIZE LayerExtent(const CSpriteList& layers)
{
    SIZE extent{0, 0};
    for (int i = 0; i < layers.GetCount(); ++i) {
        RECT rect;
        layers.GetAt(i)->GetRect(&rect);
        extent.cx = std::max<LONG>(extent.cx, rect.right);
        extent.cy = std::max<LONG>(extent.cy, rect.bottom);
    }
    return extent;
}
} // namespace

void CImageDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        WriteWorkFile(ar);
        return;
    }
    const BOOL undoEnabled = m_bUndoEnabled;
    m_bUndoEnabled = FALSE;
    const WorkFileRead outcome = ReadWorkFile(ar);
    const BOOL read = outcome == WorkFileRead::Read;
    if (read) {
        // The file's save settings become the program's defaults, only once the whole file
        // has read: a damaged file leaves the defaults alone. One store write for them all.
        RegistryWriteBatch settingsWrite;
        m_pOptimizeDlg->SaveToProfile();
    } else {
        if (ar.IsOk())
            ar.Fail(outcome == WorkFileRead::MemoryShort ? ArchiveError::OutOfMemory
                                                         : ArchiveError::Corrupt);
        // Nothing half read stays behind.
        DeleteContents();
        SetCanvasSize(0, 0);
        m_strPathName.clear();
        m_strWebName.clear();
    }
    m_bUndoEnabled = undoEnabled;
    // Memory too short for the layers' colour was told where it ran short.
    if (outcome == WorkFileRead::Damaged)
        AfxMessageBox(IDS_INVALID_WORK_FILE, MB_OK | MB_ICONINFORMATION);
}

void CImageDoc::WriteWorkFile(CArchive& ar)
{
    // The target of a floating layer is written with its own pixels; the next composite
    // shows the floating ones in it again.
    if (m_pFloatingLayer)
        m_pFloatingLayer->RestoreFloatingBackground(FALSE);
    ar << kMagicVersion6;
    const int activeIndex = m_pLayers->IndexOf(m_pActiveLayer);
    ar << Word(m_nWidth) << Word(m_nHeight) << Word(activeIndex < 0 ? 0 : activeIndex);
    ar << Word(m_nFileType) << Word(m_nFileSize) << Word(m_bTransparentBackground)
       << Word(m_nTransparentColor) << Word(m_bInterlace);
    ar << m_strPathName << m_strWebName << std::string();
    ar << Word(m_nResolutionX) << Word(m_nResolutionY) << Word(0);
    m_pOptimizeDlg->SerializeWorkFileBlock(ar);
    m_pLayers->Serialize(ar);

    const BOOL hasSelection = m_pSelection && !m_pSelection->IsEmpty();
    ar << Word(hasSelection);
    if (hasSelection)
        ar.WriteObject(m_pSelection);
    ar << static_cast<std::uint32_t>(m_alphaChannels.size());
    for (const CChannel* channel : m_alphaChannels)
        ar.WriteObject(channel);

    WritePlainMetadataBlocks(ar, m_metadata);
    WritePaths(ar, m_paths);
    ar << Word(FloatOwnerIndex(*m_pLayers, m_pFloatingLayer));
    WriteGuides(ar, m_pGuides.get());
    WriteExtensionBlock(ar, *this);
}

CImageDoc::WorkFileRead CImageDoc::ReadWorkFile(CArchive& ar)
{
    std::uint32_t magic = 0;
    ar >> magic;
    const int version = VersionOfMagic(magic);
    if (!ar.IsOk() || version == 0)
        return WorkFileRead::Damaged;
    m_nFileVersion = version;

    std::int32_t activeIndex = 0;
    if (version >= 4) {
        std::int32_t width = 0, height = 0;
        ar >> width >> height >> activeIndex;
        if (!ar.IsOk() || !ImageAreaWithinLimit(width, height))
            return WorkFileRead::Damaged;
        SetCanvasSize(width, height);
    } else {
        // Version 3 keeps one image where later versions keep the canvas.
        std::int32_t hasImage = 0;
        ar >> hasImage;
        if (hasImage && ar.IsOk()) {
            CDibImage* image = ar.ReadOwnedObjectOf<CDibImage>();
            if (!image)
                return WorkFileRead::Damaged;
            SetCanvasSize(image->GetWidth(), image->GetHeight());
            m_pLayers->AddTop(CreateLayerFromImage(nullptr, image,
                                                   LoadResString(IDS_BACKGROUND_LAYER).c_str(), 100,
                                                   0, nullptr, this));
        }
    }

    std::int32_t storedFileType = 0, spareValue = 0;
    std::string spareText;
    ar >> storedFileType >> m_nFileSize >> m_bTransparentBackground >> m_nTransparentColor >>
        m_bInterlace;
    ar >> m_strPathName >> m_strWebName >> spareText;
    ar >> m_nResolutionX >> m_nResolutionY >> spareValue;
    // Whatever the document was when written (auto-save keeps every document), it reopens as
    // a work file, so that saving it again never exports a flattened image over it.
    m_nFileType = FILETYPE_ZJW;
    if (ar.IsOk())
        m_pOptimizeDlg->SerializeWorkFileBlock(ar);
    if (ar.IsOk())
        m_pLayers->Serialize(ar);

    if (version == 3 && ar.IsOk()) {
        // The floating layer of these files is kept as an ordinary layer on top: floating
        // over its own pixels, anchoring it would remove it with them.
        std::int32_t hasFloating = 0;
        ar >> hasFloating;
        if (hasFloating && ar.IsOk()) {
            CSprite* floating = ar.ReadOwnedObjectOf<CSprite>();
            if (!floating)
                return WorkFileRead::Damaged;
            floating->SetDocument(this);
            if (CDibImage* image = floating->GetImage())
                image->SetOwnerKind(kOwnerLayerImage);
            m_pLayers->AddTop(floating);
        }
    }
    if (!ar.IsOk() || !LayerOffsetsWithinLimit(*m_pLayers))
        return WorkFileRead::Damaged;
    if (version == 3) {
        if (m_nWidth == 0 && m_nHeight == 0) {
            const SIZE extent = LayerExtent(*m_pLayers);
            SetCanvasSize(extent.cx, extent.cy);
        }
        if (!ImageAreaWithinLimit(m_nWidth, m_nHeight))
            return WorkFileRead::Damaged;
    }

    std::int32_t hasSelection = 0;
    ar >> hasSelection;
    CChannel* selection = hasSelection && ar.IsOk() ? ReadCanvasChannel(ar, *this) : nullptr;
    if (!ar.IsOk())
        return WorkFileRead::Damaged;
    SetSelection(selection ? selection : CChannel::NewSelection(m_nWidth, m_nHeight, this));
    if (!m_pSelection)
        return WorkFileRead::Damaged;

    const std::int64_t channelCount = ReadWorkFileCount(ar, kMinObjectBytes);
    for (std::int64_t i = 0; i < channelCount && ar.IsOk(); ++i)
        if (CChannel* channel = ReadCanvasChannel(ar, *this))
            m_alphaChannels.push_back(channel);

    if (ar.IsOk())
        ReadPlainMetadataBlocks(ar, m_metadata);
    if (ar.IsOk())
        ReadPaths(ar, version, *this);
    std::int32_t ownerIndex = -1;
    if (version >= 4)
        ar >> ownerIndex;
    if (version >= 5 && ar.IsOk())
        ReadGuides(ar, *this);
    std::optional<int> floatingIndex;
    std::optional<FloatTargetRecord> floatTarget;
    if (version >= 6 && ar.IsOk())
        ReadExtensionBlock(ar, *this, floatingIndex, floatTarget);
    // The extension brought the layer masks.
    if (!ar.IsOk() || !LayerOffsetsWithinLimit(*m_pLayers))
        return WorkFileRead::Damaged;

    if (!PlaceReadLayers(*this, activeIndex, ownerIndex, floatingIndex, floatTarget))
        return WorkFileRead::MemoryShort;
    NotifyLayerImagesChanged();
    return WorkFileRead::Read;
}
