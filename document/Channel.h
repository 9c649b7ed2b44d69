#pragma once
// A selection mask, an alpha channel or a layer's mask: an 8-bit mask image (0 unselected,
// 255 fully selected) with a name, a display colour and overlay opacity, and two caches that
// the marching ants ask for on every tick: the bounds of the non-zero values and the outline
// as boundary segments.
//
// The class is spread over files by concern: Channel.cpp (construction, copies, accessors),
// ChannelBounds.cpp (bounds and values), ChannelBoundary.cpp (outline cache), ChannelUndo.cpp
// (snapshot steps), ChannelArchive.cpp (work-file record), ChannelShapes.cpp (rectangles,
// ellipses, runs), ChannelCombine.cpp (masks into masks), ChannelWhole.cpp (whole-mask
// operations), ChannelGeometry.cpp (moving, resizing and scaling), ChannelThumbnail.cpp
// (reduced copies for the channels palette).

#include <memory>
#include <string>
#include <vector>

#include "document/selection/boundary.h"
#include "platform/archive_object.h"
#include "platform/win_types.h"

class CChannel;
class CDibImage;
class CImageDoc;
class CSprite;
class CUndoDoc;

// How a shape or another mask is combined into a mask.
enum ChannelOp : int {
    CHANNEL_OP_ADD = 0,
    CHANNEL_OP_SUBTRACT = 1,
    CHANNEL_OP_REPLACE = 2,
    CHANNEL_OP_INTERSECT = 3,
};

// Data of an undo step of kind 41: the channel and a complete copy of it (owned).
struct ChannelSnapshot {
    CChannel* channel;
    CChannel* copy;
};

// The overlap of two rectangles given as corner and size; TRUE when it is not empty. Outputs
// with a null pointer are skipped.
BOOL IntersectRegions(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2, int* ox,
                      int* oy, int* ow, int* oh);

class CChannel : public CObject {
    DECLARE_SERIAL(CChannel)

public:
    // --- Construction (Channel.cpp) ---------------------------------------------------------
    // An empty record for the archive to fill: no mask, no document.
    CChannel();
    // A channel without mask image; `color` is blue, green, red (null: black).
    CChannel(int width, int height, const char* name, int opacity, const BYTE* color,
             CImageDoc* doc);
    // Copies everything but the name (a copy starts unnamed): attributes, caches and the mask
    // with its pixels, which names this channel as its owner.
    CChannel(const CChannel& other);
    CChannel& operator=(const CChannel&) = delete;
    ~CChannel() override;

    // The document's selection: an all-zero mask of the size named "Selection" with opacity
    // 127. Null when memory is short (also for the other factories).
    static CChannel* NewSelection(int width, int height, CImageDoc* doc);
    static CChannel* NewChannel(int width, int height, const char* name, int opacity,
                                const BYTE* color, CImageDoc* doc);
    // A layer's mask: `image` becomes the mask, or a new all-zero one when it is null.
    static CChannel* NewLayerMask(CImageDoc* doc, int width, int height, const char* name,
                                  int opacity, const BYTE* color, CDibImage* image);
    // An alpha channel whose mask is the given 8-bit image (taken over).
    static CChannel* NewForImage(CDibImage* image, int width, int height, const char* name,
                                 int opacity, const BYTE* color, CImageDoc* doc);

    // Copies `other` as the copy constructor does, but keeps this name and this mask image
    // object (its pixels and fields become the other's, its owners stay). Returns this
    // channel.
    CChannel* CopyFrom(const CChannel* other);
    // A new alpha channel with the same mask values and attributes and invalid caches, named
    // after this one (see NameOfDuplicate).
    CChannel* Duplicate() const;
    // Frees the segments and the mask; the pointers become null.
    void FreeContents();
    // Starts over as the constructor does, with a new all-zero mask of the size.
    void Reinitialize(int width, int height, const char* name, int opacity, const BYTE* color,
                      CImageDoc* doc);

    // --- Attributes -------------------------------------------------------------------------
    const std::string& GetName() const { return m_strName; }
    // Keeps at most 259 characters.
    void SetName(const char* name);
    const BYTE* GetColor() const { return m_color; }
    // Blue, green, red; null changes nothing.
    void SetColor(const BYTE* color);
    int GetOpacity() const { return m_nOpacity; }
    // 0..100 percent; other values change nothing.
    void SetOpacityPercent(int percent);
    // 1: the overlay colours the unselected part; 0: the selected part.
    BOOL GetShowFlag() const { return m_bShowMasked; }
    void SetShowFlag(BOOL masked) { m_bShowMasked = masked; }
    CImageDoc* GetDocument() const { return m_pDoc; }
    // Sets the document of the channel and of its mask image.
    void SetDocument(CImageDoc* doc);
    CDibImage* GetImage() const { return m_pImage; }
    // Stores a new mask image without deleting the old one (the caller keeps it).
    void SetImage(CDibImage* image) { m_pImage = image; }
    // Deletes the old mask image, then stores the new one.
    void ReplaceImage(CDibImage* image);
    // Flips the mask image's shown flag; returns the new flag.
    BOOL ToggleShown();
    int GetWidth() const;
    int GetHeight() const;

    // --- Bounds and values (ChannelBounds.cpp) ----------------------------------------------
    CChannel* InvalidateBounds();
    void InvalidateBoundary() { m_bBoundaryValid = FALSE; }
    // The bounds of the non-zero values (x2, y2 exclusive) and 1; for an empty mask 0 with
    // (0, 0, width, height). Computed once per change.
    BOOL GetBounds(int* x1, int* y1, int* x2, int* y2);
    RECT* GetBoundsRect(RECT* out);
    BOOL IsEmpty();
    // The value at (x, y); 0 outside the mask or the known bounds.
    int GetValueAt(int x, int y) const;
    BOOL HitBounds(int x, int y) const;

    // --- Outline (ChannelBoundary.cpp) ------------------------------------------------------
    // The cached inner and outer outlines (owned by the channel, valid until the next
    // recomputation), traced first when the mask changed since the last call; see the file
    // for the role of the rectangle. Always 1.
    BOOL GetBoundarySegments(BoundarySegment** inner, BoundarySegment** outer, int* innerCount,
                             int* outerCount, int x1, int y1, int x2, int y2);
    // Whether the outline has any segment: some value is above 127, inside it, whatever the
    // rectangle. Found without tracing, stopping at the first such value.
    bool HasOutline();

    // --- Undo (ChannelUndo.cpp) -------------------------------------------------------------
    // Records a snapshot step named by string `nameId`, then marks the outline and previews
    // stale. Called before every mask change that is undoable.
    void PushUndo(UINT nameId);
    void PushUndo(const std::string& name);
    // The snapshot step (kind 41); null and nothing recorded without a document.
    CUndoDoc* RecordSnapshot(UINT nameId);
    CUndoDoc* RecordSnapshot(const std::string& name);

    // --- Archive (ChannelArchive.cpp) -------------------------------------------------------
    void Serialize(CArchive& ar) override;

    // --- Shapes and runs (ChannelShapes.cpp) ------------------------------------------------
    // Rectangle filled with 255 (add, replace) or 0 (subtract). Replace leaves the rest.
    void CombineRect(ChannelOp op, int x, int y, int width, int height);
    // The ellipse inscribed in the rectangle.
    void CombineEllipse(ChannelOp op, int x, int y, int width, int height, BOOL antialias);
    // The rectangle with elliptical corners of radii rx, ry.
    void CombineRoundedRect(ChannelOp op, int x, int y, int width, int height, double rx, double ry,
                            BOOL antialias);
    // Adds (subtracts) `value` to the run of row y, within 0..255; touches no cache.
    void AddToRun(int x, int y, int width, int value);
    void SubtractFromRun(int x, int y, int width, int value);

    // --- Masks into masks (ChannelCombine.cpp) ----------------------------------------------
    // This mask placed at (x, y) of `dest`, combined over the overlap.
    void CombineInto(CChannel* dest, ChannelOp op, int x, int y);
    // Blurs this mask (radii in pixels) and combines it into `dest` at (0, 0); in place when
    // `dest` is this channel.
    void FeatherInto(CChannel* dest, double rx, double ry, ChannelOp op, int x, int y);
    // Replaces `dest`'s mask by this one at this mask's canvas offset.
    void LoadInto(CChannel* dest, BOOL recordUndo);
    // LoadInto without undo for a mask that is no longer needed: one of `dest`'s size and
    // depth at the origin hands its pixels over instead of copying them and is left without.
    void MoveInto(CChannel* dest);
    // The mask becomes the layer's alpha (or its mask) at the layer's canvas position, after
    // a snapshot step named `nameId` (none for 0).
    void SelectLayerAlpha(CSprite* layer, UINT nameId);
    void SelectLayerMask(CSprite* layer, UINT nameId);
    // Rows of an 8-bit image into the mask: into the area after clearing, or over the whole
    // mask width when `area` is null.
    void LoadFromImage(CDibImage* image, const RECT* area, BOOL recordUndo);

    // --- Whole-mask operations (ChannelWhole.cpp) -------------------------------------------
    void Clear(BOOL recordUndo);
    void SelectAll(BOOL recordUndo);
    void Invert(BOOL recordUndo);
    // Values below 128 become 0, the others 255.
    void Sharpen(BOOL recordUndo);
    void Border(int rx, int ry);
    void Grow(int dx, int dy, BOOL recordUndo);
    void Shrink(int dx, int dy, BOOL edgeLock, BOOL recordUndo);

    // --- Geometry (ChannelGeometry.cpp) -----------------------------------------------------
    // Moves the non-zero area by (dx, dy); with a fill size, the area from the new top-left
    // of that size becomes 255 underneath.
    void Translate(int dx, int dy, int fillWidth, int fillHeight, BOOL recordUndo);
    // A new canvas of W x H with the old mask at (offsetX, offsetY).
    void ResizeCanvas(int width, int height, int offsetX, int offsetY, BOOL recordUndo);
    // The whole mask resampled to W x H with an interpolation of pixel_region_scale; always
    // undoable (kind 42).
    void Scale(int width, int height, int interpolation);
    // Mirrors columns (rows) within the area, the whole mask for null.
    void Mirror(const RECT* area);
    void Flip(const RECT* area);

    // --- Rotation (ChannelRotate.cpp) ----------------------------------------------------------
    // Turns the selected area by `angle` radians about the centre of its bounds.
    void Rotate(double angle);
    // Turns by type 0 (90 degrees clockwise), 1 (a half turn) or 2 (90 counter-clockwise):
    // with `whole` the whole mask image, else the selected area, kept at its bounds' corner.
    void RotateQuarter(BOOL whole, int type);

    // --- Thumbnails (ChannelThumbnail.cpp) ---------------------------------------------------
    // The mask reduced to width x height for the channels palette. Sizes up to 112 come from
    // the 112 x 112 preview, built first when the previews are stale. Owned by the mask
    // image's preview cache; null when it cannot be made.
    CDibImage* GetThumbnail(int width, int height);
    // A cached reduction of that size, else a new one added to the cache.
    CDibImage* BuildThumbnail(int width, int height);

private:
    // An all-zero mask image of the size that takes the current mask's place (document,
    // owner kind and channel, shown flag); null when memory is short.
    std::unique_ptr<CDibImage> NewMaskImage(int width, int height);
    // Makes `image` the mask; the old one goes into an undo step of kind 42 (deleted without
    // a document).
    void ReplaceImageWithUndo(CDibImage* image);
    void CopyMembersFrom(const CChannel& other);
    void SetEmptyBounds();
    void ComputeBounds();
    void UpdateBoundsAfterShape(ChannelOp op, int cx, int cy, int cw, int ch);
    // Writes `value` over the rectangle, clipped.
    void FillRect(int x, int y, int width, int height, BYTE value);
    // Frees both outlines and sets the counts to 0.
    void FreeSegments();

    CImageDoc* m_pDoc = nullptr;
    BYTE m_color[3] = {0, 0, 0};
    int m_nOpacity = 0;
    BOOL m_bShowMasked = TRUE;
    BOOL m_bBoundaryValid = TRUE;
    BoundarySegment* m_pInnerSegments = nullptr; // owned
    BoundarySegment* m_pOuterSegments = nullptr; // owned
    int m_nInnerCount = 0;
    int m_nOuterCount = 0;
    RECT m_boundaryRect = {0, 0, 0, 0}; // the rectangle the outlines were traced for
    BOOL m_bEmpty = TRUE;
    BOOL m_bBoundsValid = TRUE;
    int m_nBoundsX1 = 0, m_nBoundsY1 = 0, m_nBoundsX2 = 0, m_nBoundsY2 = 0;
    CDibImage* m_pImage = nullptr; // owned
    std::string m_strName;
};

// The channel after `channel` in `list`; the first for null; null at the end or when the
// channel is not in the list.
CChannel* GetNextChannel(const std::vector<CChannel*>& list, const CChannel* channel);

// Tells every alpha channel's mask image that it changed (its previews go stale).
void NotifyAlphaChannelImages(CImageDoc* doc);

// The name a duplicate of a channel called `name` gets: the name itself when it ends with
// "Copy" or with '#' and a number written without leading zeros, else the name, a blank and
// "Copy".
std::string NameOfDuplicate(const std::string& name);
