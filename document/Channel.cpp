/*
 * Creates, copies and resets mask channels. The factories run through channel_with_mask, which
 * links channel and mask image to each other; the channel owns that image and both segment arrays,
 * while the document is only pointed to. The copy constructor clones the mask into a new image,
 * CopyFrom refills the existing image object, and Duplicate fills a freshly made one and marks its
 * caches stale. FreeContents releases what is owned, and CopyMembersFrom relies on it having run
 * first on a channel already in use.
 */
#include "document/Channel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

#include "image/DibImage.h"
#include "platform/string_table.h"
#include "res/channel_strings.h"

IMPLEMENT_SERIAL(CChannel, CObject, 0)

namespace {
constexpr std::size_t kMaxNameLength = 259;

// A new all-zero mask of the size for `channel`; null when memory is short.
CDibImage* new_mask_image(int width, int height, CImageDoc* doc, CChannel* channel, int kind)
{
    auto mask = std::make_unique<CDibImage>();
    if (!mask->CreateGrayDIB(width, height))
        return nullptr;
    mask->SetVisible(TRUE);
    mask->SetDocument(doc);
    mask->SetOwnerKind(kind);
    mask->SetOwnerChannel(channel);
    return mask.release();
}

// A channel that takes over `image` (or gets a new mask when it is null); null when memory
// is short.
CChannel* channel_with_mask(int width, int height, const char* name, int opacity, const BYTE* color,
                            CImageDoc* doc, CDibImage* image, int kind)
{
    // A given image keeps its own size; width and height then set only the channel's stored
    // bounds. The channel is held by a unique_ptr so that it is freed when no mask can be made.
    auto channel = std::make_unique<CChannel>(width, height, name, opacity, color, doc);
    if (!image)
        image = new_mask_image(width, height, doc, channel.get(), kind);
    if (!image)
        return nullptr;
    image->SetDocument(doc);
    image->SetOwnerKind(kind);
    image->SetOwnerChannel(channel.get());
    channel->SetImage(image);
    return channel.release();
}

// True when the text after the last '#' is a positive number without leading zeros.
bool ends_with_counted_number(const std::string& name)
{
    const std::size_t hash = name.rfind('#');
    if (hash == std::string::npos)
        return false;
    const std::string digits = name.substr(hash + 1);
    const long n = std::strtol(digits.c_str(), nullptr, 10);
    // Compares the digit count of the parsed value with the length of the text. "#12" gives 2 and
    // 2 and passes; "#012" gives 2 against 3, as does "#12a". Testing n > 0 first keeps zero and
    // negative values out of log10.
    return n > 0 && static_cast<std::size_t>(std::floor(std::log10(n)) + 1) == digits.size();
}
} // namespace

std::string NameOfDuplicate(const std::string& name)
{
    const std::string copy = LoadResString(IDS_CHANNEL_COPY_SUFFIX);
    // The size test comes first because the subtraction would wrap around for a name shorter than
    // the suffix.
    const bool endsWithCopy = name.size() >= copy.size() &&
                              name.compare(name.size() - copy.size(), copy.size(), copy) == 0;
    if (endsWithCopy || ends_with_counted_number(name))
        return name;
    return name + " " + copy;
}

CChannel::CChannel() = default;

// The cache flags keep their valid defaults: marked empty, with bounds spanning the canvas and no
// segments, they already describe an all-zero mask without a scan.
CChannel::CChannel(int width, int height, const char* name, int opacity, const BYTE* color,
                   CImageDoc* doc)
    : m_pDoc(doc), m_nOpacity(opacity), m_nBoundsX2(width), m_nBoundsY2(height)
{
    SetColor(color);
    SetName(name);
}

CChannel::CChannel(const CChannel& other) : CObject(other)
{
    CopyMembersFrom(other);
}

CChannel::~CChannel()
{
    FreeContents();
}

// Overwrites the owned pointers without freeing them, so the channel must be new or just emptied
// by FreeContents. The name is left alone.
void CChannel::CopyMembersFrom(const CChannel& other)
{
    std::copy(other.m_color, other.m_color + 3, m_color);
    m_nOpacity = other.m_nOpacity;
    m_bShowMasked = other.m_bShowMasked;
    m_bEmpty = other.m_bEmpty;
    auto copy_segments = [](const BoundarySegment* from, int count) -> BoundarySegment* {
        if (!from || count <= 0)
            return nullptr;
        auto* to = new BoundarySegment[count];
        std::copy(from, from + count, to);
        return to;
    };
    m_pInnerSegments = copy_segments(other.m_pInnerSegments, other.m_nInnerCount);
    m_pOuterSegments = copy_segments(other.m_pOuterSegments, other.m_nOuterCount);
    // A count follows its copied array, so it can't be positive beside a null pointer.
    m_nInnerCount = m_pInnerSegments ? other.m_nInnerCount : 0;
    m_nOuterCount = m_pOuterSegments ? other.m_nOuterCount : 0;
    m_bBoundsValid = other.m_bBoundsValid;
    m_bBoundaryValid = other.m_bBoundaryValid;
    m_boundaryRect = other.m_boundaryRect;
    m_nBoundsX1 = other.m_nBoundsX1;
    m_nBoundsY1 = other.m_nBoundsY1;
    m_nBoundsX2 = other.m_nBoundsX2;
    m_nBoundsY2 = other.m_nBoundsY2;
    m_pDoc = other.m_pDoc;
    m_pImage = other.m_pImage ? new CDibImage(*other.m_pImage, TRUE) : nullptr;
    // The copied mask belongs to this channel: the other one may be freed first.
    if (m_pImage)
        m_pImage->SetOwnerChannel(this);
}

CChannel* CChannel::NewSelection(int width, int height, CImageDoc* doc)
{
    return NewChannel(width, height, LoadResString(IDS_SELECTION_NAME).c_str(), 127, nullptr, doc);
}

CChannel* CChannel::NewChannel(int width, int height, const char* name, int opacity,
                               const BYTE* color, CImageDoc* doc)
{
    return channel_with_mask(width, height, name, opacity, color, doc, nullptr, kOwnerChannel);
}

CChannel* CChannel::NewLayerMask(CImageDoc* doc, int width, int height, const char* name,
                                 int opacity, const BYTE* color, CDibImage* image)
{
    return channel_with_mask(width, height, name, opacity, color, doc, image, kOwnerLayerMask);
}

CChannel* CChannel::NewForImage(CDibImage* image, int width, int height, const char* name,
                                int opacity, const BYTE* color, CImageDoc* doc)
{
    if (image)
        image->SetVisible(TRUE);
    return channel_with_mask(width, height, name, opacity, color, doc, image, kOwnerChannel);
}

CChannel* CChannel::CopyFrom(const CChannel* other)
{
    // Copying onto itself would free the very mask and segments that are to be read.
    if (other == this)
        return this;
    // The mask image object stays and takes the copy: undo steps and a floating layer hold
    // on to it. It stays this channel's and its layer's.
    CDibImage* kept = std::exchange(m_pImage, nullptr);
    // The mask pointer is already null here, so this frees only the segments.
    FreeContents();
    CopyMembersFrom(*other);
    if (kept && m_pImage) {
        CSprite* layer = kept->GetOwnerLayer();
        // The temporary clone already names this channel as its owner, but the layer has to be put
        // back from the kept image.
        kept->Assign(*m_pImage);
        kept->SetOwnerLayer(layer);
        // Puts the kept image back and deletes the temporary clone in one step.
        delete std::exchange(m_pImage, kept);
    } else {
        // Either the other channel has no mask and the kept one goes, or there was none to keep
        // and the new clone stays.
        delete kept;
    }
    return this;
}

CChannel* CChannel::Duplicate() const
{
    if (!m_pImage)
        return nullptr;
    CChannel* copy = NewChannel(GetWidth(), GetHeight(), NameOfDuplicate(m_strName).c_str(),
                                m_nOpacity, m_color, m_pDoc);
    if (!copy)
        return nullptr;
    copy->m_pImage->Assign(*m_pImage);
    // The source may be a layer's mask, so owner and kind are set again after Assign; the
    // duplicate is an alpha channel in either case.
    copy->m_pImage->SetOwnerChannel(copy);
    copy->m_pImage->SetOwnerKind(kOwnerChannel);
    copy->m_pImage->SetVisible(m_pImage->IsVisible());
    copy->m_bShowMasked = m_bShowMasked;
    // NewChannel left the caches valid for an all-zero mask, which the assigned pixels no longer
    // are.
    copy->m_bBoundsValid = FALSE;
    copy->m_bBoundaryValid = FALSE;
    return copy;
}

void CChannel::FreeSegments()
{
    delete[] m_pInnerSegments;
    delete[] m_pOuterSegments;
    m_pInnerSegments = nullptr;
    m_pOuterSegments = nullptr;
    m_nInnerCount = 0;
    m_nOuterCount = 0;
}

void CChannel::FreeContents()
{
    FreeSegments();
    delete m_pImage;
    m_pImage = nullptr;
}

void CChannel::Reinitialize(int width, int height, const char* name, int opacity, const BYTE* color,
                            CImageDoc* doc)
{
    // Read before FreeContents deletes the image, so that a layer's mask remains one.
    const int ownerKind = m_pImage ? m_pImage->GetOwnerKind() : kOwnerChannel;
    FreeContents();
    m_pDoc = doc;
    // SetColor ignores null, so without this a null colour would keep the old one instead of
    // giving black.
    std::fill(m_color, m_color + 3, BYTE{0});
    SetColor(color);
    m_nOpacity = opacity;
    m_bShowMasked = TRUE;
    // The segments were just freed, and an empty outline is the right one for an all-zero mask.
    m_bBoundaryValid = TRUE;
    SetName(name);
    // Null when memory is short; GetWidth and GetHeight then return 0.
    m_pImage = new_mask_image(width, height, doc, this, ownerKind);
    SetEmptyBounds();
}

void CChannel::SetName(const char* name)
{
    m_strName = name ? name : "";
    if (m_strName.size() > kMaxNameLength)
        m_strName.resize(kMaxNameLength);
}

void CChannel::SetColor(const BYTE* color)
{
    if (color)
        std::copy(color, color + 3, m_color);
}

void CChannel::SetOpacityPercent(int percent)
{
    if (percent >= 0 && percent <= 100)
        m_nOpacity = static_cast<int>(percent * 255 / 100 + 0.5);
}

void CChannel::SetDocument(CImageDoc* doc)
{
    m_pDoc = doc;
    if (m_pImage)
        m_pImage->SetDocument(doc);
}

void CChannel::ReplaceImage(CDibImage* image)
{
    // The old mask is deleted first, so `image` must not be the current one. Its owner fields and
    // the channel's caches are left as they are.
    delete m_pImage;
    m_pImage = image;
}

BOOL CChannel::ToggleShown()
{
    if (!m_pImage)
        return FALSE;
    m_pImage->SetVisible(!m_pImage->IsVisible());
    return m_pImage->IsVisible();
}

int CChannel::GetWidth() const
{
    return m_pImage ? m_pImage->GetWidth() : 0;
}

int CChannel::GetHeight() const
{
    return m_pImage ? m_pImage->GetHeight() : 0;
}
