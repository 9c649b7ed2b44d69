/*
 * Manages what a layer owns: its images, mask, text path and outline cache, and how they are
 * copied, freed, replaced and placed. Copying and assignment both go through CopyDataFrom, which
 * overwrites pointers without freeing them, so FreeData has to run first on a layer that already
 * holds data. Visibility, position and rectangle are read from the image that GetImage picks by
 * layer kind. The float target, document and notify link are borrowed pointers and are never
 * deleted here.
 */
#include "document/Sprite.h"

#include <utility>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/PathRecord.h"
#include "document/ViewMessages.h"
#include "document/selection/boundary.h"
#include "image/DibImage.h"

IMPLEMENT_SERIAL(CSprite, CObject, 0)

namespace {
// A copy of `image` for `owner`; with `pixelsUnset` its pixel bytes are left for the caller to
// write (a copy without a block when memory is short).
CDibImage* CopyOwnedImage(const CDibImage* image, CSprite* owner, bool pixelsUnset = false)
{
    if (!image)
        return nullptr;
    auto* copy = new CDibImage(*image, !pixelsUnset);
    // A source without a pixel block is skipped, so its copy has none either.
    if (pixelsUnset && image->GetHandle())
        copy->CopyDIBUnset(*image);
    copy->SetOwnerLayer(owner);
    return copy;
}

} // namespace

CSprite::CSprite(const CSprite& other) : CObject(other)
{
    CopyDataFrom(other, false);
}

CSprite::CSprite(const CSprite& other, bool pixelsUnset) : CObject(other)
{
    CopyDataFrom(other, pixelsUnset);
}

CSprite::~CSprite()
{
    FreeData();
}

void CSprite::Assign(const CSprite& other)
{
    // Assigning a layer to itself would free the data it is about to copy.
    if (&other == this)
        return;
    // The mask stays the same object, as does its image: undo steps and a floating piece
    // hold on to them.
    CChannel* mask = std::exchange(m_pMask, nullptr);
    // The mask was taken out of the member beforehand, so it survives this call.
    FreeData();
    // CopyDataFrom clears the name, so it is held here and put back afterwards.
    const std::string name = m_strName;
    CopyDataFrom(other, false);
    m_strName = name;
    // The fresh mask copy only lends its contents: the old object takes them over, returns to the
    // member, and the copy is deleted.
    if (mask && m_pMask) {
        mask->CopyFrom(m_pMask);
        delete std::exchange(m_pMask, mask);
    } else {
        // At least one side has no mask here. The old one goes, and a mask copied from the other
        // layer stays in place.
        delete mask;
    }
}

void CSprite::CopyDataFrom(const CSprite& other, bool pixelsUnset)
{
    // Only the image that the layer kind shows may have its pixels left unset. For a text layer
    // that is the text image, while an m_pImage it also holds is still copied in full.
    const CDibImage* pixels = other.GetImage();
    m_nSpare1 = other.m_nSpare1;
    m_nSpare2 = other.m_nSpare2;
    m_nSpare3 = other.m_nSpare3;
    m_nSpare4 = other.m_nSpare4;
    m_nSpare5 = other.m_nSpare5;
    m_nSpare6 = other.m_nSpare6;
    m_nSpare7 = other.m_nSpare7;
    m_nKind = other.m_nKind;
    m_nOrderKey = other.m_nOrderKey;
    m_nOpacity = other.m_nOpacity;
    m_strText = other.m_strText;
    m_lfFont = other.m_lfFont;
    m_crTextColor = other.m_crTextColor;
    m_nTextAlign = other.m_nTextAlign;
    m_bAntialias = other.m_bAntialias;
    m_nTextAngle = other.m_nTextAngle;
    m_ptTextOrigin = other.m_ptTextOrigin;
    m_ptTextAnchor = other.m_ptTextAnchor;
    m_pTextPath = other.m_pTextPath ? path_copy(nullptr, other.m_pTextPath) : nullptr;
    m_nTextPathValue = other.m_nTextPathValue;
    m_bTextOutline = other.m_bTextOutline;
    m_nTextExtraA = other.m_nTextExtraA;
    m_bLockTransparency = other.m_bLockTransparency;
    m_nBlendMode = other.m_nBlendMode;
    m_pFloatBackup = other.m_pFloatBackup ? new CDibImage(*other.m_pFloatBackup) : nullptr;
    // The copy floats over the same target as the source, but has its own backup of the pixels
    // beneath.
    m_pFloatTarget = other.m_pFloatTarget;
    m_pFloatTargetLayer = other.m_pFloatTargetLayer;
    m_pFloatTargetChannel = other.m_pFloatTargetChannel;
    m_bTargetRestored = other.m_bTargetRestored;
    // The outline block belongs to the source, so the copy starts without one and marked stale.
    m_bOutlineValid = FALSE;
    m_pOutline = nullptr;
    m_nOutlineCount = 0;
    m_bMaskEnabled = other.m_bMaskEnabled;
    m_bMaskEdited = other.m_bMaskEdited;
    m_bMaskShown = other.m_bMaskShown;
    m_bLinked = other.m_bLinked;
    m_bPositionLocked = other.m_bPositionLocked;
    m_strName.clear();
    m_nTextExtraB = other.m_nTextExtraB;
    m_pDoc = other.m_pDoc;
    m_pTextImage =
        CopyOwnedImage(other.m_pTextImage, this, pixelsUnset && other.m_pTextImage == pixels);
    m_pExtraImage = CopyOwnedImage(other.m_pExtraImage, this);
    m_pMask = other.m_pMask ? new CChannel(*other.m_pMask) : nullptr;
    // The copied mask belongs to this layer: pixels floated off it return here.
    if (m_pMask && m_pMask->GetImage())
        m_pMask->GetImage()->SetOwnerLayer(this);
    m_pImage = CopyOwnedImage(other.m_pImage, this, pixelsUnset && other.m_pImage == pixels);
    m_pNotify = other.m_pNotify;
}

void CSprite::FreeData()
{
    delete m_pImage;
    delete m_pTextImage;
    delete m_pExtraImage;
    delete m_pFloatBackup;
    delete m_pMask;
    delete[] m_pOutline;
    path_free(m_pTextPath);
    // Cleared because the layer can live on after this call, and the destructor will delete these
    // members again. Kind, flags and float target links are left as they are.
    m_pImage = nullptr;
    m_pTextImage = nullptr;
    m_pExtraImage = nullptr;
    m_pFloatBackup = nullptr;
    m_pMask = nullptr;
    m_pOutline = nullptr;
    m_nOutlineCount = 0;
    m_pTextPath = nullptr;
}

void CSprite::SetOrderKey(int key)
{
    // Stored before the notification, so that the receiver already sees the new key when it
    // re-sorts.
    m_nOrderKey = key;
    if (m_pNotify)
        m_pNotify->Notify(this, CSpriteNotifyObj::RESORT, nullptr, nullptr);
}

CChannel* CSprite::DetachMask()
{
    CChannel* mask = m_pMask;
    m_pMask = nullptr;
    m_bMaskEnabled = FALSE;
    m_bMaskShown = FALSE;
    // Set directly, since SetMaskEdited ignores the call once the mask pointer is null.
    SetMaskEditFlag(FALSE);
    return mask;
}

void CSprite::SetMaskEdited(BOOL edited)
{
    if (m_pMask)
        SetMaskEditFlag(edited);
}

void CSprite::SetMaskEditFlag(BOOL edited)
{
    // Quick Paint is not told here: styles and recipes attach masks to layers they make
    // active for a moment. It hears of the target when the user's step ends.
    m_bMaskEdited = edited;
}

CDibImage* CSprite::GetImage() const
{
    if (m_nKind == LAYER_KIND_IMAGE)
        return m_pImage;
    if (m_nKind == LAYER_KIND_TEXT)
        return m_pTextImage;
    return nullptr;
}

int CSprite::GetWidth() const
{
    return m_pImage ? m_pImage->GetWidth() : 0;
}

int CSprite::GetHeight() const
{
    return m_pImage ? m_pImage->GetHeight() : 0;
}

BOOL CSprite::HasAlpha() const
{
    if (m_nKind == LAYER_KIND_IMAGE)
        return m_pImage && m_pImage->HasAlpha();
    // A text layer counts as having alpha even before its text image exists.
    return m_nKind == LAYER_KIND_TEXT;
}

BOOL CSprite::IsVisible() const
{
    const CDibImage* image = GetImage();
    return image && image->IsVisible();
}

void CSprite::GetPosition(int* x, int* y) const
{
    *x = 0;
    *y = 0;
    if (const CDibImage* image = GetImage())
        image->GetOffset(*x, *y);
}

void CSprite::GetRect(RECT* out) const
{
    *out = {};
    const CDibImage* image = GetImage();
    if (!image)
        return;
    int x, y;
    // Right and bottom are exclusive: a 30 x 40 image at offset (10, 20) gives {10, 20, 40, 60}.
    image->GetOffset(x, y);
    *out = {x, y, x + image->GetWidth(), y + image->GetHeight()};
}

void CSprite::SetImageOffset(int x, int y)
{
    if (CDibImage* image = GetImage())
        image->SetOffset(x, y);
}

void CSprite::SetDocument(CImageDoc* doc)
{
    m_pDoc = doc;
    for (CDibImage* image : {m_pImage, m_pTextImage, m_pExtraImage})
        if (image)
            image->SetDocument(doc);
    if (m_pMask)
        m_pMask->SetDocument(doc);
}

void CSprite::AttachImageAtView(HWND view, CImageDoc* doc)
{
    if (!m_pImage)
        return;
    // Filled with defaults first, so the caller's document and (0, 0) remain if there is no view
    // or it leaves them unchanged. SendMessage returns only after the handler has run, so passing
    // the address of a local is fine.
    ViewPlacement placement{doc, {0, 0}};
    if (view)
        SendMessage(view, WM_VIEW_GET_PLACEMENT, 0, reinterpret_cast<LPARAM>(&placement));
    AttachImageAt(placement.origin, placement.doc);
}

void CSprite::AttachImageAtOrigin(HWND view, CImageDoc* doc)
{
    if (!m_pImage)
        return;
    // Only the document is used from the view's answer; the origin it gives is ignored.
    ViewPlacement placement{doc, {0, 0}};
    if (view)
        SendMessage(view, WM_VIEW_GET_PLACEMENT, 0, reinterpret_cast<LPARAM>(&placement));
    AttachImageAt({0, 0}, placement.doc);
    m_ptTextAnchor = {0, 0};
}

void CSprite::AttachImageAt(POINT position, CImageDoc* doc)
{
    // A null document keeps the one the layer already has.
    if (doc)
        SetDocument(doc);
    // Needs m_pImage to be set; both callers return early without it.
    m_pImage->SetOffset(position.x, position.y);
    m_pImage->SetOwnerLayer(this);
    // From here on GetImage returns m_pImage. A text image the layer had is kept, but no longer
    // shown.
    m_nKind = LAYER_KIND_IMAGE;
}

BOOL CSprite::ReplaceImage(CDibImage* image, HWND view, CImageDoc* doc)
{
    // The layer takes ownership of the new image. If that is null, the attach step does nothing
    // and the kind and text anchor keep their values.
    delete m_pImage;
    m_pImage = image;
    AttachImageAtOrigin(view, doc);
    return TRUE;
}

BOOL CSprite::ReplaceImageAtView(CDibImage* image, HWND view, CImageDoc* doc)
{
    delete m_pImage;
    m_pImage = image;
    AttachImageAtView(view, doc);
    return TRUE;
}

void CSprite::OnChanged()
{
    // An empty selection is left alone, caches included.
    if (m_pDoc && !m_pDoc->IsSelectionEmpty()) {
        if (CChannel* selection = m_pDoc->GetSelection()) {
            selection->InvalidateBounds();
            selection->InvalidateBoundary();
        }
    }
    // Only marks the outline as stale; nothing is traced here.
    if (IsFloating())
        InvalidateOutline();
}
