#pragma once
// One layer of a document: an image layer with pixels of its own, a text layer whose text is
// rendered into an image of its own, or (from old work files) an object layer that carries
// nothing usable. The layer's position is the canvas offset of its pixels, its visibility the
// shown flag of those pixels.
//
// Spread over files by concern: Sprite.cpp (lifetime, copy, access), SpriteNames.cpp (unique
// names), SpriteArchive.cpp (the work-file record and its extension data),
// SpriteFloating.cpp (the pixels under a floating layer), SpriteMove.cpp (moving the
// pixels), SpriteTextPath.cpp (the text path), SpriteMask.cpp (alpha plane, layer mask and
// selections from them), SpriteProperties.cpp (property setters with undo),
// SpritePreview.cpp (scaled previews), TextLayerConversion.cpp (text layer to image layer),
// LayersFromImages.cpp (duplicating, loading, resizing and scaling).

#include <memory>
#include <string>

#include "platform/archive_object.h"
#include "platform/win_types.h"
#include "platform/window_messages.h"

class CChannel;
class CDibImage;
class CImageDoc;
class CSprite;
class CUndoDoc;
struct BoundarySegment;
struct LayerFileContents;
struct PathRecord;
enum ChannelOp : int;

// How CSprite::CreateMaskChannel fills a new mask; other values leave it all 0.
enum MaskFillMode : int {
    MASK_FILL_REVEAL_ALL = 0,            // every value 255
    MASK_FILL_HIDE_ALL = 1,              // every value 0
    MASK_FILL_TRANSPARENCY = 2,          // the layer's alpha
    MASK_FILL_TRANSFER_TRANSPARENCY = 3, // the layer's alpha, which then becomes opaque
    MASK_FILL_SELECTION = 4,             // the selection under the layer
    MASK_FILL_GRAYSCALE = 5,             // the luma of the pixels, times their alpha
};

// The removal modes of CSprite::RemoveLayerMask.
inline constexpr int MASK_REMOVE_APPLY = 0;
inline constexpr int MASK_REMOVE_DELETE = 1;

// LayerKind values; any other kind is a layer without pixels.
inline constexpr int LAYER_KIND_IMAGE = 1;
inline constexpr int LAYER_KIND_TEXT = 2;
inline constexpr int LAYER_KIND_OBJECT = 3;

// The version written in the high word of a layer record's header.
inline constexpr int LAYER_RECORD_VERSION = 6;

// The link through which a layer asks the stack that holds it for a move or a redraw.
class CSpriteNotifyObj : public CObject {
public:
    // Flag bits of Notify.
    static constexpr UINT RESORT = 1;
    static constexpr UINT INVALIDATE = 2;
    // `a` and `b` are canvas rectangles or null.
    virtual void Notify(CSprite* layer, UINT flags, const RECT* a, const RECT* b) = 0;
};

class CSprite : public CObject {
    DECLARE_SERIAL(CSprite)

public:
    CSprite() = default;
    // A deep copy of pixels, mask and text path; the name is left empty for the caller, the
    // outline cache is not copied.
    CSprite(const CSprite& other);
    CSprite& operator=(const CSprite&) = delete;
    ~CSprite() override;

    // Frees the own data, then copies `other` as the copy constructor does; keeps the name,
    // and the mask object when both have one (it takes the other's mask).
    void Assign(const CSprite& other);
    // Deletes the owned images, mask, outline and text path; the layer stays valid and empty.
    void FreeData();

    // The layer record of the work file (SpriteArchive.cpp).
    void Serialize(CArchive& ar) override;
    // The data the layer record leaves out (mask with its flags, linked and position lock),
    // for the extension block of the work file that older readers skip.
    void WriteExtension(CArchive& ar) const;
    // Reads what WriteExtension wrote; a bad block fails the archive and leaves the layer's
    // mask and flags as they were.
    void ReadExtension(CArchive& ar);

    virtual int GetOrderKey() const { return m_nOrderKey; }
    virtual void SetNotifyLink(CSpriteNotifyObj* notify) { m_pNotify = notify; }
    CSpriteNotifyObj* GetNotifyLink() const { return m_pNotify; }
    // Stores the key and asks the stack to move the layer to its place by key.
    void SetOrderKey(int key);

    // --- Kind and properties ----------------------------------------------------------------
    BOOL IsImageLayer() const { return m_nKind == LAYER_KIND_IMAGE; }
    BOOL IsTextLayer() const { return m_nKind == LAYER_KIND_TEXT; }
    int GetKind() const { return m_nKind; }
    void SetKind(int kind) { m_nKind = kind; }
    int GetOpacity() const { return m_nOpacity; }
    void StoreOpacity(int opacity) { m_nOpacity = opacity; }
    int GetBlendMode() const { return m_nBlendMode; }
    void StoreBlendMode(int mode) { m_nBlendMode = mode; }
    BOOL GetLockTransparency() const { return m_bLockTransparency; }
    void StoreLockTransparency(BOOL locked) { m_bLockTransparency = locked; }

    // --- Property setters with undo (SpriteProperties.cpp) --------------------------------
    // Each does nothing for an unchanged value; otherwise records the old value as a step of
    // its kind (36-39) when asked and the layer has a document, stores the new one and, but
    // for the lock, repaints the layer.
    void SetOpacity(int opacity, BOOL recordUndo);
    void SetLockTransparency(int lock, BOOL recordUndo);
    void SetBlendMode(int mode, BOOL recordUndo);
    void SetVisible(BOOL visible, BOOL recordUndo);
    // Records the current value of the kind's property; null without a document or when
    // nothing was recorded.
    CUndoDoc* RecordPropertyUndo(UINT nameId, int kind);
    std::string GetName() const { return m_strName; }
    void SetName(const std::string& name) { m_strName = name; }

    // --- Text ------------------------------------------------------------------------------
    std::string GetText() const { return m_strText; }
    void SetText(const std::string& text) { m_strText = text; }
    const LOGFONT* GetTextFont() const { return &m_lfFont; }
    void SetTextFont(const LOGFONT* font) { m_lfFont = *font; }
    COLORREF GetTextColor() const { return m_crTextColor; }
    void SetTextColor(COLORREF color) { m_crTextColor = color; }
    int GetTextAlignment() const { return m_nTextAlign; }
    void SetTextAlignment(int align) { m_nTextAlign = align; }
    double GetTextAngle() const { return m_nTextAngle; }
    void SetTextAngle(double angle) { m_nTextAngle = static_cast<int>(angle); }
    POINT GetTextAnchor() const { return m_ptTextAnchor; }
    void SetTextAnchor(int x, int y) { m_ptTextAnchor = {x, y}; }
    POINT GetTextDrawOrigin() const { return m_ptTextOrigin; }
    void SetTextDrawOrigin(int x, int y) { m_ptTextOrigin = {x, y}; }
    BOOL IsTextAntialiased() const { return m_bAntialias; }
    void SetTextAntialiased(BOOL antialias) { m_bAntialias = antialias; }
    BOOL GetTextRenderValue() const { return m_bTextOutline; }
    void SetTextOutline(BOOL outline) { m_bTextOutline = outline; }
    int GetTextExtraValue() const { return m_nTextExtraA; }
    int GetTextExtraB() const { return m_nTextExtraB; }
    void SetTextExtra(int a, int b)
    {
        m_nTextExtraA = a;
        m_nTextExtraB = b;
    }
    PathRecord* GetTextPath() const { return m_pTextPath; }
    // Takes the path over without freeing an old one.
    void SetTextPath(PathRecord* path) { m_pTextPath = path; }

    // --- Text path (SpriteTextPath.cpp) ------------------------------------------------------
    // Frees the old path and keeps a copy of `path` (named "<name> copy", its id kept) whose
    // curve type becomes `curveType`, with the text position and outline flag.
    void SetTextPath(const PathRecord* path, int curveType, int position, BOOL outline);
    BOOL HasTextPath() const { return m_pTextPath != nullptr; }
    BOOL IsTextPathClosed() const;
    void ClearTextPath();
    int CountTextPathAnchors() const;
    // The segments the renderers draw: the points less one (open) or two (closed) for more
    // than three points, else the points.
    int CountTextPathSegments() const;
    // Heap blocks of (x, y) float pairs (delete[]) of the anchors, or of every point with
    // room for CountTextPathSegments + 2 pairs, minus (ox, oy); null when there are none.
    float* GetTextPathAnchors(int ox, int oy) const;
    float* GetTextPathPoints(int ox, int oy) const;
    CDibImage* GetTextImage() const { return m_pTextImage; }
    // Takes the image over without freeing an old one.
    void SetTextImage(CDibImage* image) { m_pTextImage = image; }

    // --- Mask and flags --------------------------------------------------------------------
    CChannel* GetLayerMask() const { return m_pMask; }
    // Stores the mask without freeing an old one.
    void SetLayerMask(CChannel* mask) { m_pMask = mask; }
    // Hands the mask over (the caller owns it) and leaves the layer without one, its three
    // flags cleared.
    CChannel* DetachMask();
    BOOL IsMaskEnabled() const { return m_bMaskEnabled; }
    void StoreMaskEnabled(BOOL enabled) { m_bMaskEnabled = enabled; }
    BOOL IsMaskShown() const { return m_bMaskShown; }
    BOOL IsMaskEdited() const { return m_bMaskEdited; }
    // Only a layer with a mask can have it edited.
    void SetMaskEdited(BOOL edited);
    BOOL IsLinked() const { return m_bLinked; }
    BOOL IsPositionLocked() const { return m_bPositionLocked; }
    // Without undo or redraw: the layers palette sets them.
    void SetLinked(BOOL linked) { m_bLinked = linked; }
    void SetPositionLocked(BOOL locked) { m_bPositionLocked = locked; }

    // --- Alpha plane, layer mask and selections (SpriteMask.cpp) --------------------------
    // Gives the layer image an alpha plane of `alpha` when it has none; with undo the image
    // object is replaced ("Add Alpha", kind 29).
    void AddAlpha(BYTE alpha, BOOL recordUndo);
    // A new mask of the layer's size and place, filled by `mode`, not attached. Only the
    // transfer mode records undo (the layer's pixels before their alpha became opaque).
    CChannel* CreateMaskChannel(MaskFillMode mode, BOOL recordUndo);
    // Attaches without undo: enabled and edited, not shown. Null when a mask exists.
    CChannel* AttachMask(CChannel* mask);
    // Attaches in the group "Add Layer Mask" (after giving the image an opaque alpha plane);
    // null when a mask exists or the sizes differ, and the group is then not left open.
    CChannel* AddLayerMask(CChannel* mask, BOOL recordUndo);
    // Applies the mask to the alpha plane (MASK_REMOVE_APPLY) or deletes it
    // (MASK_REMOVE_DELETE), in a group of its name; other modes change nothing. 0.
    int RemoveLayerMask(int mode, BOOL recordUndo);
    // The work of RemoveLayerMask without its group and mask step.
    void ReleaseMask(int mode, BOOL recordUndo);
    // Flip the mask's shown and enabled flags; both repaint the layer.
    void ToggleMaskShown();
    void ToggleMaskEnabled();
    // Replace the document's selection by the layer's alpha or mask at the layer's place.
    void AlphaToSelection(BOOL recordUndo);
    void MaskToSelection();
    // New selection channels of the layer's size from its alpha or mask (all selected
    // without one); the caller owns them.
    CChannel* MakeAlphaSelection() const;
    CChannel* MakeMaskSelection() const;
    // Combine the layer's alpha or mask into the document's selection ("Alpha Select");
    // nothing without a selection or for CHANNEL_OP_REPLACE.
    void CombineAlphaIntoSelection(ChannelOp op);
    void CombineMaskIntoSelection(ChannelOp op);
    // Whether a shown layer is hit at the canvas point: any pixel of a text layer or of an
    // image without alpha, else where alpha (times the mask) is at least 64.
    BOOL HitTest(int x, int y) const;

    // --- Previews (SpritePreview.cpp) -------------------------------------------------------
    // A width x height reduction of the layer's pixels (or its mask), owned by the image's
    // preview cache. Small sizes on a large canvas come from a 112 x 112 one made first.
    CDibImage* GetPreview(int width, int height);
    CDibImage* MakePreview(int width, int height);
    // Null without a mask.
    CDibImage* GetMaskPreview(int width, int height);
    CDibImage* MakeMaskPreview(int width, int height);

    // --- Rendering the text (SpriteTextRender.cpp) -----------------------------------------
    int GetTextPathValue() const { return m_nTextPathValue; }
    // Renders the text for the canvas rectangle (along the text path when there is one) and
    // makes it the layer's text image; null, the old image kept, on failure.
    CDibImage* RenderTextImage(CImageDoc* doc, const RECT& rect);
    // The text along its path in a new image of the rectangle's size; null on failure.
    CDibImage* RenderTextOnPathImage(const RECT& rect) const;
    // Whether a text layer's shown text image covers the canvas point.
    BOOL HitTestText(int x, int y) const;

    // --- Text layer to image layer (TextLayerConversion.cpp) --------------------------------
    // A text layer becomes an image layer of its rendered text, named "Image from <name>",
    // undoable as one group "Text Layer to Image Layer". Nothing for other layers.
    void ConvertTextToImage(CImageDoc* doc);

    // --- Pixels and position ---------------------------------------------------------------
    // The layer's pixels: the image of an image layer, the rendered text of a text layer,
    // else null.
    CDibImage* GetImage() const;
    CDibImage* GetLayerImage() const { return m_pImage; }
    // Stores the image without freeing the old one.
    void SetLayerImage(CDibImage* image) { m_pImage = image; }
    // Size of the image-layer image; 0 without it (so 0 for a text layer).
    int GetWidth() const;
    int GetHeight() const;
    BOOL HasAlpha() const;
    BOOL IsVisible() const;
    // The offset of the layer's pixels; (0, 0) without pixels.
    void GetPosition(int* x, int* y) const;
    // The pixels' canvas rectangle; all zero without pixels.
    void GetRect(RECT* out) const;
    // Moves the pixels only (no text anchor, mask or redraw).
    void SetImageOffset(int x, int y);
    // Moves the pixels to (x, y) and a text layer's anchor, origin and path with them; no
    // mask, undo or redraw. Nothing without pixels.
    void MoveTo(int x, int y);
    // Moves the layer with its mask, optionally as a "Move" step and with a repaint of the
    // old and new areas.
    void MoveBy(int dx, int dy, BOOL invalidate, BOOL recordUndo);
    void MoveToWithUndo(int x, int y, BOOL invalidate, BOOL recordUndo);
    // Cuts the image down to its pixels with non-zero alpha, as a step named `undoNameId`
    // (LayersFromImages.cpp). FALSE when nothing was cut.
    BOOL TrimToOpaqueArea(UINT undoNameId);
    // Adds (dx, dy) to every point of the text path.
    void OffsetTextPath(int dx, int dy);
    CImageDoc* GetDocument() const { return m_pDoc; }
    // The document of the layer, of its images and of its mask.
    void SetDocument(CImageDoc* doc);

    // --- Taking an image over (the layer becomes an image layer) -------------------------
    // At the image point under the view's top-left corner (the view's document), or at (0, 0)
    // of `doc` without a view.
    void AttachImageAtView(HWND view, CImageDoc* doc);
    // At (0, 0), with the text anchor reset.
    void AttachImageAtOrigin(HWND view, CImageDoc* doc);
    // Delete the current image, keep `image`, then attach it; 1.
    BOOL ReplaceImage(CDibImage* image, HWND view, CImageDoc* doc);
    BOOL ReplaceImageAtView(CDibImage* image, HWND view, CImageDoc* doc);

    // --- Floating --------------------------------------------------------------------------
    BOOL IsFloating() const { return m_pFloatTarget != nullptr; }
    // The image the layer floats over, asked of the layer or channel that holds it: when a
    // command or an undo step gives that owner a new image object (a new canvas, a scale, a
    // snapshot taken back), the layer floats over the new one (SpriteFloating.cpp).
    CDibImage* GetFloatTarget() const;
    // The layer floats over `target` (null: no longer floats) and follows its owner from now.
    void SetFloatTarget(CDibImage* target);
    // The layer whose image or mask this layer floats over; null over an alpha channel.
    CSprite* GetFloatTargetLayer() const;
    BOOL IsTargetRestored() const { return m_bTargetRestored; }
    void SetTargetRestored(BOOL restored) { m_bTargetRestored = restored; }
    // Keeps a copy of the float target's pixels of the canvas rectangle, clamped to where the
    // layer lies over the target (SpriteFloating.cpp).
    BOOL SaveBackgroundRect(int x, int y, int width, int height);
    // Puts the kept pixels of the rectangle, clamped alike, back into the float target.
    BOOL RestoreBackgroundRect(int x, int y, int width, int height);
    // Keeps the target's pixels under the whole layer (a floating layer only), optionally as
    // an undo step of kind 23.
    void SaveFloatingBackground(BOOL recordUndo);
    // Puts them back unless the target holds them already; kind 24 with undo.
    void RestoreFloatingBackground(BOOL recordUndo);
    // The layer floats over `target` (anchoring the document's floating layer first), goes
    // in at `index` of the stack as it then stands (-1: directly above the active layer) and
    // keeps the target's pixels under it.
    void MakeFloating(CDibImage* target, BOOL recordUndo, int index = -1);
    // Writes the floating pixels of the canvas rectangle into the target, past its owner's
    // transparency lock and the channel edit flags; the target's own pixels come back first.
    void ApplyFloating(int x, int y, int width, int height, BOOL recordUndo, UINT undoNameId);
    // The floating layer becomes an ordinary layer; its target shows its own pixels again.
    // Nothing over an alpha channel, nor when grey pixels cannot take colour (memory short:
    // the user was told, the layer still floats).
    void FloatToLayer(BOOL recordUndo);
    void InvalidateOutline() { m_bOutlineValid = FALSE; }
    // After the layer's image took new pixels: the selection's cached bounds and boundary go
    // (when it is not empty), a floating layer traces its outline again, and the image's
    // previews and the palettes showing it are told (SpriteMove.cpp).
    void OnPixelsReplaced();
    // The outline of the layer's pixels in canvas coordinates, traced again after a change
    // (ImageDocOutline.cpp). Owned by the layer; null and 0 without pixels.
    BoundarySegment* GetFloatingOutline(int* count);
    // A new block of the 4 edges of the layer's rectangle (the target owner's for a floating
    // layer), the left and top ones open; null and 0 over an alpha channel or an image
    // without owner layer. The caller frees it with delete[].
    BoundarySegment* GetOutlineRect(int* count) const;
    BOOL IsOutlineValid() const { return m_bOutlineValid; }

    // --- Copies, loading, resizing and scaling (LayersFromImages.cpp) ------------------------
    // A copy named "<name> Copy" (made unique in the document), not in any stack; with
    // `opaqueAlpha` pixels without alpha get an opaque plane.
    CSprite* DuplicateLayer(BOOL opaqueAlpha) const;
    // DuplicateLayer with the pixel bytes of the copy's image left unset, for a caller that
    // writes every one before anything reads them: header, row padding, alpha plane, mask and
    // the rest as DuplicateLayer makes them. Check the image's block: without one memory was
    // short.
    CSprite* DuplicateLayerUnset(BOOL opaqueAlpha) const;
    // Loads the layer's image from an image file (type 200-299 by its extension); on failure
    // the old image stays and a load error is shown. 1 on success. A layered file's other
    // layers join the layer's document, the layer first when it is not in the stack yet.
    BOOL LoadImageFile(const char* path, HWND view, int unused);
    // The second half of LoadImageFile, for callers that change the document only once the
    // file has loaded: the file's picture becomes the layer's image, and a layered file's
    // other layers join the layer's document as above.
    void TakeLayerFile(LayerFileContents contents, HWND view);
    // A width x height image with the old pixels at (offsetX, offsetY); the new area is the
    // fill colour (opaque layers) or transparent. The layer moves so its pixels stay put.
    void ResizeLayerCanvas(int width, int height, int offsetX, int offsetY, COLORREF fill,
                           BOOL recordUndo);
    // The layer made to cover the canvas exactly, padded with the background colour.
    void ResizeToCanvas(BOOL recordUndo);
    // The pixels resampled to width x height at (x, y), mask too; always undoable.
    void ScaleLayer(int width, int height, int x, int y, int interpolation);
    // Size and position multiplied by the factors; 0 when a factor or size comes out 0.
    BOOL ScaleLayerBy(double fx, double fy, int interpolation);
    // Scaled to width x height, about its centre or keeping its place relative to the size.
    void ScaleLayerTo(int width, int height, BOOL centred, int interpolation);
    // Whether a canvas scale to that size leaves the layer at least one pixel each way.
    BOOL CanScaleWithCanvas(int canvasWidth, int canvasHeight) const;
    // An 8-bit image (grey values, as masks and channels hold) widened to 24-bit colour of
    // the same greys, alpha plane, place and shown flag kept: the document composites its
    // layers in colour and draws nothing of a narrower one. With undo the image object is
    // replaced, the old one kept by a step named `undoNameId`. FALSE when the pixels could
    // not be widened (memory short: the user was told); the layer is then as it was.
    BOOL WidenToColour(BOOL recordUndo, UINT undoNameId);
    // The second half of WidenToColour: `colour`, made from the layer's 8-bit image, takes its
    // place.
    void TakeColourImage(std::unique_ptr<CDibImage> colour, BOOL recordUndo, UINT undoNameId);

    // After any change of the layer's pixels or place: the selection's caches and the
    // floating outline go stale.
    void OnChanged();

public:
    // Members in declaration order; the spares are kept in the layer record only.
    int m_nSpare1 = 0;
    int m_nSpare2 = 0;
    int m_nSpare3 = 0;
    int m_nSpare4 = 1;
    int m_nSpare5 = 3;
    int m_nSpare6 = 100;
    int m_nSpare7 = 0;
    int m_nKind = 0;
    int m_nOrderKey = 50;
    int m_nOpacity = 100;
    std::string m_strText;
    LOGFONT m_lfFont{};
    COLORREF m_crTextColor = 0;
    int m_nTextAlign = 0;
    BOOL m_bAntialias = TRUE;
    int m_nTextAngle = 0;
    POINT m_ptTextOrigin;
    POINT m_ptTextAnchor;
    PathRecord* m_pTextPath = nullptr; // owned
    int m_nTextPathValue = 0;
    BOOL m_bTextOutline = FALSE;
    int m_nTextExtraA = 0;
    BOOL m_bLockTransparency = FALSE;
    int m_nBlendMode = 0;
    CDibImage* m_pFloatBackup = nullptr; // owned
    CDibImage* m_pFloatTarget = nullptr; // not owned; set while the layer floats
    // The holder of the float target when it holds it: a layer for its own image, a channel
    // for a layer mask or an alpha channel. Not owned.
    CSprite* m_pFloatTargetLayer = nullptr;
    CChannel* m_pFloatTargetChannel = nullptr;
    BOOL m_bTargetRestored = FALSE;
    BOOL m_bOutlineValid = FALSE;
    BoundarySegment* m_pOutline = nullptr; // owned heap block
    int m_nOutlineCount = 0;
    BOOL m_bMaskEnabled = FALSE;
    BOOL m_bMaskEdited = FALSE;
    BOOL m_bMaskShown = FALSE;
    BOOL m_bLinked = FALSE;
    BOOL m_bPositionLocked = FALSE;
    std::string m_strName;
    int m_nTextExtraB = 0;
    CImageDoc* m_pDoc = nullptr;           // not owned
    CDibImage* m_pTextImage = nullptr;     // owned
    CDibImage* m_pExtraImage = nullptr;    // owned; the record keeps it, nothing fills it
    CChannel* m_pMask = nullptr;           // owned
    CDibImage* m_pImage = nullptr;         // owned
    CSpriteNotifyObj* m_pNotify = nullptr; // the stack's, not owned

private:
    // Clamps the canvas rectangle into the part of the layer over its float target; FALSE
    // when nothing is left.
    BOOL ClampToTarget(int* x, int* y, int* width, int* height) const;
    // A backup of the floating pixels' size and the target's depth (alpha 0 where the target
    // has alpha); FALSE when it cannot be made.
    BOOL EnsureFloatBackup();
    // A copy as the public copy constructor makes, with `pixelsUnset` the pixel bytes of the
    // layer's image (GetImage) left unset.
    CSprite(const CSprite& other, bool pixelsUnset);
    void CopyDataFrom(const CSprite& other, bool pixelsUnset);
    // Every change of whether the mask is edited passes here: the document's edit target
    // changes with it while this is the active layer.
    void SetMaskEditFlag(BOOL edited);
    void AttachImageAt(POINT position, CImageDoc* doc);
};

// A name that no layer of the document's stack bears: the name itself when free, else the
// name without its number followed by '#' and the first free number from 1. Without a
// document the name is returned unchanged.
std::string MakeUniqueLayerName(CImageDoc* doc, const std::string& name);
// The name of a layer the user did not name: "Background" for the first layer of the
// document, else "Layer#" and the layer count. Not made unique.
std::string MakeDefaultLayerName(const CImageDoc* doc);
// The name without a trailing '#' and positive number written without leading zeros.
std::string StripNameNumber(const std::string& name);
