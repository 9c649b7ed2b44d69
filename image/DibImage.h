#pragma once
// The raster image: one packed DIB (bottom-up rows, 24-bit BGR for layers, 8-bit grey for
// masks and channels, 1/4/8-bit indices between loading and widening) with its palette, a
// separate top-down 8-bit alpha plane (255 opaque), a position on the document canvas and
// back references to the layer, channel and document that own it.
//
// Pixel coordinates count from the top-left corner. Accessors take an optional `bits`
// argument: the address GetBits returned. Routines that touch many pixels lock once and pass
// it; with null the accessor locks the DIB for the one call.
//
// Members are grouped by concern; the archive record, undo snapshots, loading and saving,
// drawing, copying and the palette operations live in their own source files.

#include <vector>

#include "pixel/pixel_image.h"
#include "platform/archive_object.h"
#include "platform/gdi_palette.h"
#include "platform/global_memory.h"
#include "platform/pointer_list.h"
#include "platform/win_types.h"
#include "platform/window_messages.h"

class CImageDoc;
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
class CSprite;
class CChannel;
class CProgressCtrl;
class CUserDefinedFilter;
struct BgrTriple;
struct FrameGeometry;
struct TrimRect;

// Decides, per source point, whether CDibImage::CopyRectTo copies it.
class CopyPointFilter {
public:
    virtual ~CopyPointFilter() = default;
    virtual BOOL Accepts(int x, int y) const = 0;
};

// Side of one cell of the transparency checkerboard, in pixels.
constexpr int kCheckerboardCellSize = 10;

// Kinds of owner an image has.
constexpr int kOwnerLayerImage = 0;
constexpr int kOwnerChannel = 1;
constexpr int kOwnerLayerMask = 2;

// Its geometry and pixel access also serve the pixel engine as a PixelImage; nothing derives
// from it, so calls on a CDibImage stay direct.
class CDibImage final : public CObject, public PixelImage {
    DECLARE_SERIAL(CDibImage)

public:
    // --- Lifecycle -------------------------------------------------------------------------
    CDibImage();
    // A copy of the placement, owners and alpha plane; of the pixels (a duplicated DIB with a
    // palette of its own) only when `copyPixels` is set.
    CDibImage(const CDibImage& source, BOOL copyPixels = TRUE);
    CDibImage& operator=(const CDibImage& source) { return *Assign(source); }
    ~CDibImage() override;
    // Writes or reads the archive record (image/DibImageArchive.cpp).
    void Serialize(CArchive& ar) override;

    // Makes this image a full copy of `source`; returns this image.
    CDibImage* Assign(const CDibImage& source);
    // Releases DIB, palette, alpha plane and preview cache; the geometry stays until the
    // next creation.
    void Free();
    CDibImage* FreeAlpha();
    void FreeDIB();
    void FreePalette();

    // Whether a new DIB's pixels start zeroed, or unset for a caller that sets every one (the
    // header, colour table and row padding are zeroed either way).
    enum class NewPixels { Zeroed, Unset };
    // A zeroed DIB of the given depth (1, 4, 8 or 24). The colour table comes from a copy of
    // `palette` (which stays the caller's), or from the halftone palette for 8 bits or fewer.
    // 0 when the bit count is 0 or memory is short (message 165 when locking fails).
    BOOL CreateDIB(int width, int height, WORD bitCount, HPALETTE palette = nullptr,
                   NewPixels pixels = NewPixels::Zeroed);
    // An 8-bit DIB with the grey ramp as colour table; no palette is made.
    BOOL CreateGrayDIB(int width, int height, NewPixels pixels = NewPixels::Zeroed);
    // CreateGrayDIB filled from `bytes`: width x height bytes, top row first.
    BOOL CreateGrayDIBFromBytes(int width, int height, const BYTE* bytes);
    // Takes ownership of a DIB block (and palette). The block is checked first: a null or
    // malformed block returns 0 and changes nothing. Without a palette, palette images get
    // one built from their colour table.
    BOOL Attach(HGLOBAL dib, HPALETTE palette = nullptr);
    // Hands over the DIB handle without freeing it.
    HGLOBAL Detach();
    // Frees the current block and keeps `dib` without rereading the header; 0 for null.
    BOOL ReplaceDIB(HGLOBAL dib);
    // Takes the other image's DIB and alpha plane, leaving it without both; returns `other`.
    CDibImage* TakeFrom(CDibImage* other);
    // A duplicate of the other's DIB and alpha plane; other fields untouched.
    BOOL CopyImageData(const CDibImage& other);
    // A duplicate of the other's DIB with its pixel bytes left unset (dib_duplicate_unset), for
    // a caller that writes every one; the alpha plane and other fields untouched. 0 when memory
    // is short.
    BOOL CopyDIBUnset(const CDibImage& other);

    // --- Palette and depth -----------------------------------------------------------------
    // Deletes the current palette and keeps `palette`.
    void SetPalette(HPALETTE palette);
    // Rebuilds the palette: the exact colours of a 24-bit image of at most 255 colours, else
    // MakeDibPalette.
    BOOL BuildPalette();
    // A new 24-bit DIB of a palette image with the colours looked up (caller owns it); null
    // at 24 bits, without DIB or without palette. Records the loaded bit count.
    HGLOBAL ExpandTo24BitDIB();
    // ExpandTo24BitDIB and Attach; 0 when nothing was converted.
    BOOL ConvertTo24Bit();
    // Number of distinct pixel values; 0 without a DIB.
    int CountColors() const;
    // The distinct colours in scan order into `palette`; their count, or 0 when `maxCount`
    // is reached.
    int CollectColors(LOGPALETTE* palette, int maxCount) const;

    // --- Filling ---------------------------------------------------------------------------
    // Fills a 24-bit image from red, green, blue triplets, rows top to bottom.
    BOOL SetRGBPixels(const BYTE* rgb);
    BOOL FillRGB(BYTE red, BYTE green, BYTE blue);
    // Sets the rectangle (clipped to the image) to the 0x00BBGGRR colour.
    BOOL FillRect(int x, int y, int width, int height, COLORREF color);
    // Zeroes all pixel bytes and the alpha plane.
    BOOL Clear();
    // Zeroes the pixel bytes of the rectangle's rows (clipped); the whole image when null.
    BOOL ClearRect(const RECT* rect = nullptr);

    // --- Geometry and format ---------------------------------------------------------------
    RECT GetRect() const { return {0, 0, m_nWidth, m_nHeight}; }
    SIZE GetSize() const { return {m_nWidth, m_nHeight}; }
    int GetWidth() const override { return m_nWidth; }
    int GetHeight() const override { return m_nHeight; }
    int GetStride() const override { return m_nStride; }
    int GetBitCount() const override { return m_nBitCount; }
    // 3 for layer images, 1 for masks.
    int GetBytesPerPixel() const override { return m_nBitCount / 8; }
    BOOL IsIndexed() const { return m_nBitCount <= 8; }
    BOOL Is24Bit() const { return m_nBitCount == 24; }
    HGLOBAL GetHandle() const override { return m_hDIB; }
    HPALETTE GetPalette() const { return m_hPalette; }
    void GetOffset(int& x, int& y) const
    {
        x = m_nOffsetX;
        y = m_nOffsetY;
    }
    void SetOffset(int x, int y)
    {
        m_nOffsetX = x;
        m_nOffsetY = y;
    }
    // 2, 16 or 256 for 1, 4 or 8 bits, else 0.
    static int ColorCountForBits(int bitCount);
    // The bit count in the DIB header; 0 without a DIB.
    int ReadBitCount() const;
    BOOL IsRunLengthEncoded() const;
    // Not run-length encoded, and 1, 4, 8 or 24 bits.
    BOOL IsPlainDIB() const;

    // --- Owners ----------------------------------------------------------------------------
    CImageDoc* GetDocument() const { return m_pDoc; }
    void SetDocument(CImageDoc* doc) { m_pDoc = doc; }
    CSprite* GetOwnerLayer() const { return m_pOwnerLayer; }
    void SetOwnerLayer(CSprite* layer) { m_pOwnerLayer = layer; }
    CChannel* GetOwnerChannel() const { return m_pOwnerChannel; }
    void SetOwnerChannel(CChannel* channel) { m_pOwnerChannel = channel; }
    int GetOwnerKind() const { return m_nOwnerKind; }
    void SetOwnerKind(int kind) { m_nOwnerKind = kind; }
    BOOL IsVisible() const { return m_bVisible; }
    void SetVisible(BOOL visible) { m_bVisible = visible; }
    BOOL IsLayerMask() const { return m_nOwnerKind == kOwnerLayerMask; }
    BOOL IsAlphaChannel() const { return m_nOwnerKind == kOwnerChannel; }

    // --- Pixel access ----------------------------------------------------------------------
    // Locks the DIB and returns its pixel rows (the block stays locked); null and message 165
    // when it cannot be locked.
    BYTE* GetBits() const override;
    // Locks the DIB and returns the address of its header; null without a DIB.
    BYTE* LockBits() const;
    // Address of pixel (x, y)'s byte; null outside the image.
    BYTE* GetPixelPtr(int x, int y, BYTE* bits = nullptr) const override;
    // Address of pixel x within a row; null outside the width.
    BYTE* GetPixelInRow(int x, BYTE* row) const;
    // The value of pixel x within a row (as GetPixel); 0 outside the width.
    BOOL GetPixelFromRow(int x, DWORD* value, const BYTE* row) const;
    // 1 and the pixel's value: index, or 0x00BBGGRR at 24 bits. 0 without a DIB or outside
    // the image; `noBoundsCheck` is for loops that have already clipped.
    BOOL GetPixel(int x, int y, DWORD* value, BYTE* bits = nullptr,
                  BOOL noBoundsCheck = FALSE) const;
    // The same value as result; -1 outside the image, 0 without a DIB.
    LONG GetPixelValue(int x, int y, BYTE* bits = nullptr, BOOL noBoundsCheck = FALSE) const;
    // 0x00BBGGRR at 24 bits; an index or grey byte at 8 bits or fewer in bits 16-23.
    BOOL GetPixelRGB(int x, int y, COLORREF* value, BYTE* bits = nullptr) const;
    // Blue, green, red of the pixel nearest to (x, y) inside the image; an index image gives
    // the index, 255, 255. 0 without a DIB.
    BOOL GetPixelClamped(int x, int y, BYTE bgr[3], BYTE* bits = nullptr) const;
    // Writes a GetPixel value; 0 without a DIB or outside the image.
    BOOL SetPixel(int x, int y, DWORD value, BYTE* bits = nullptr);
    // As SetPixel within a row, except that an 8-bit pixel takes bits 16-23 (grey colours).
    BOOL SetPixelInRow(int x, DWORD value, BYTE* row);
    // Writes a GetPixelRGB value: BGR at 24 bits, bits 16-23 at 8 bits, nothing below.
    BOOL SetPixelRGB(int x, int y, COLORREF value, BYTE* bits = nullptr);

    // --- Alpha plane -----------------------------------------------------------------------
    BOOL HasAlpha() const override { return m_pAlpha != nullptr; }
    // 255 without a plane or outside the image.
    BYTE GetAlpha(int x, int y) const;
    void SetAlpha(int x, int y, BYTE value);
    // Address of (x, y)'s alpha; null without a plane or outside the image.
    BYTE* GetAlphaPtr(int x, int y) const override;
    BYTE* GetAlphaPlane() const override { return m_pAlpha; }
    UINT GetAlphaSize() const { return m_nAlphaSize; }
    // A new plane of width x height bytes set to `value`; null and message 165 when memory
    // is short (the image then has no plane).
    BYTE* CreateAlpha(BYTE value);
    // CreateAlpha for a caller that sets every value itself: the plane starts unset.
    BYTE* CreateAlphaUnset();
    // Frees this plane and takes over the other's; the other must then ReleaseAlpha.
    void TakeAlpha(CDibImage* other);
    // Forgets the plane without freeing it.
    void ReleaseAlpha();
    // Copies the source's alpha of `srcRect` to this plane at `dst` (both clipped).
    void CopyAlphaRect(const CDibImage& source, const RECT& srcRect, POINT dst);
    // Sets the alpha of the rectangle inside the image; makes an opaque plane when missing.
    void SetAlphaRect(int left, int top, int right, int bottom, BYTE value);
    // Copies the source's alpha plane row by row into this plane.
    void CopyAlphaFrom(const CDibImage& source);
    // Writes this image's alpha into `target`'s plane (an opaque one is made first).
    void CopyAlphaInto(CDibImage& target) const;
    void CopyAlphaInto(CDibImage& target, const RECT& srcRect, POINT dst) const;
    // Alpha values below `threshold` become 0.
    void ClearAlphaBelow(BYTE threshold);
    // A new image of this depth and size (caller owns it) holding this image laid over the
    // current background colour by its alpha, without alpha plane (DibImageFlatten.cpp);
    // null without an alpha plane or when memory is short.
    CDibImage* CreateFlattenedCopy() const;
    // Each non-zero alpha times `factor`, truncated (and kept within 0..255); a factor that
    // is not a number changes nothing.
    void ScaleAlpha(float factor);
    // Lowers the red of the reddish pixels of the rectangle (image pixels, clipped to the
    // image); a higher tolerance takes more pixels as red. With `undoNameId` the image is
    // recorded first under that name. FALSE when the image is not 24-bit, the rectangle misses
    // it or the snapshot cannot be made: then nothing changes (DibImageRedEye.cpp).
    BOOL RemoveRedEye(int tolerance, int x, int y, int width, int height, UINT undoNameId);

    // --- Seed fills, square stamps and nearest scaling (DibImageSeedFill.cpp,
    // DibImageStamp.cpp, DibImageScaleNearest.cpp); 24-bit images unless stated ------------
    // Fills the 4-connected area around (x, y) with `fill`, colour bytes only: in mode 2 the
    // pixels that match `reference` and have alpha not 0, in any other mode the pixels that
    // match neither `reference` (the boundary) nor `fill`. Colours match when equal or, with
    // a tolerance, within it (RGB distance). 0 when `fill` matches `reference`, (x, y) lies
    // outside or the tolerance is negative.
    BOOL FloodFill(COLORREF fill, int tolerance, COLORREF reference, int x, int y, int mode,
                   CProgressCtrl* progress = nullptr);
    // The same fill with the area decided by alpha: in mode 2 the pixels whose alpha lies
    // within the tolerance of the seed pixel's, in other modes FloodFill's colour test and that
    // alpha test together. Each pixel of the area once takes `fill` and alpha 255 minus its
    // alpha.
    BOOL FloodFillAlpha(COLORREF fill, int tolerance, COLORREF reference, int x, int y, int mode,
                        CProgressCtrl* progress = nullptr);
    // Boundary fill of 24-bit and palette images: spreads from (x, y) over the four neighbours
    // and stops at pixels of `fill` or `boundary` (palette images compare the palette colour
    // of each index, and write the entry nearest to `fill`).
    BOOL FloodFillRecursive(int x, int y, COLORREF fill, COLORREF boundary);
    // Paints a size x size square whose top-left corner is `point` moved up and left by
    // size / 2 (the moved point is written back): opacity % of the colour over (100 -
    // opacity) % of pixels with alpha; a pixel with alpha 0 takes opacity % of the colour and,
    // unless `keepAlpha`, alpha 255. Clipped to the image.
    void StampSquare(POINT& point, int size, COLORREF colour, int opacity, BOOL keepAlpha);
    // Sets the alpha of the same square (images with an alpha plane).
    void StampAlphaSquare(POINT& point, int size, int alpha);
    // Stamps a square at every pixel of the line, both ends included; each position is
    // appended to `positions` when given.
    void StampLine(POINT from, POINT to, int size, COLORREF colour, int opacity,
                   std::vector<POINT>* positions = nullptr);
    void StampAlphaLine(POINT from, POINT to, int size, int alpha,
                        std::vector<POINT>* positions = nullptr);
    // A line of the brush-line pen (g_brushLinePen) at `opacity` percent: anti-aliased when
    // the pen says so and the line is slanted, else stamped. `changed` receives the pixels it
    // may have changed. 0 without DIB or for two equal points.
    BOOL DrawBrushLine(int x1, int y1, int x2, int y2, RECT* changed, COLORREF colour,
                       int opacity);
    // A new packed DIB (the caller owns it) of newWidth x newHeight, of this depth and
    // colours, sampled nearest from the top-left sourceWidth x sourceHeight pixels; a layer's
    // image fills only the part inside its layer's scaled right and bottom edges. Null for
    // sizes outside the image or its limits, or when memory is short.
    HGLOBAL ScaleNearest(int newWidth, int newHeight, int sourceWidth, int sourceHeight) const;
    // The same for 8-bit images into a new grey DIB.
    HGLOBAL ScaleGrayNearest(int newWidth, int newHeight, int sourceWidth,
                             int sourceHeight) const;

    // --- Undo snapshots and change notification (DibImageUndo.cpp) -----------------------
    // Records an undo step (kind 40, named by string `nameId`) that can restore `area`
    // (image pixels; empty: the whole image, and without `copyPixels` only alpha and
    // placement). 0 without a document, or when the snapshot cannot be made: then nothing
    // is recorded and the operation must not start.
    BOOL SaveUndo(UINT nameId, BOOL copyPixels, RECT area);
    // Takes over the replacement's pixels and alpha, handing the replaced ones to a whole-image
    // undo snapshot instead of copying them first.
    void SaveUndoAndTakeFrom(UINT nameId, CDibImage* replacement);
    // Takes back the step just recorded, for good, after the operation failed; 0.
    int UndoLastStep();
    // Tells the document and its views that the area (image pixels) changed.
    void InvalidateRect(int x, int y, int width, int height);
    // Marks the previews stale and tells the palettes.
    void NotifyChanged(int unused = 0);
    // TRUE with the selection's bounds in this image's pixels (clamped to it); FALSE with
    // the whole image when there is no selection or this image is the selection mask.
    BOOL GetSelectionBounds(CImageDoc* doc, int* left, int* top, int* right,
                            int* bottom) const;

    // --- Copying, flips and rotations (DibImageCopy.cpp, DibImageRotate.cpp) ---------------
    // Copies the rectangle (the whole image when null) into `dst`, made anew with this depth
    // and colours; parts outside this image stay zero. An alpha plane comes along (opaque
    // outside). `flatten` composites pixels over white by their alpha. 0 without a DIB or
    // when `dst` cannot be made.
    BOOL CopyRect(CDibImage* dst, const RECT* rect = nullptr, BOOL flatten = FALSE) const;
    // Writes `src` at the rectangle's top-left corner (0, 0 when null), clipped; alpha comes
    // along (an opaque plane is made here when only `src` has one).
    BOOL PasteRect(const CDibImage* src, const RECT* rect = nullptr);
    // Copies a width x height block from (sx, sy) to (dx, dy) of `dst`, blending by this
    // image's alpha (a pixel not fully opaque takes the background image's pixel when one is
    // given). `filter` may refuse source points.
    void CopyRectTo(CDibImage* dst, int dx, int dy, int width, int height, int sx, int sy,
                    const CDibImage* background, const CopyPointFilter* filter,
                    int unused = 0) const;
    // A full-size copy holding only the rectangle's pixels and alpha (black and opaque
    // elsewhere).
    BOOL CopyRectFullSize(CDibImage* dst, const RECT* rect) const;
    // The bounding box of the non-zero alpha values (right and bottom exclusive); FALSE and
    // the whole image without a plane or without such a value.
    BOOL GetOpaqueBounds(RECT* bounds) const;
    // A new 32-bit top-down packed DIB (124-byte header, alpha in the top byte); the caller
    // owns it. Null without a DIB or when memory is short.
    HGLOBAL ToTopDown32() const;
    // Mirrors the rectangle (the whole image when null), pixels with their alpha.
    BOOL FlipVertical(const RECT* rect = nullptr);
    BOOL FlipHorizontal(const RECT* rect = nullptr);
    // Quarter turns: 90 clockwise, 270 (counter-clockwise) and 180. Palette images keep their
    // colour table. 0 and unchanged when the new image cannot be made.
    BOOL Rotate90();
    BOOL Rotate270();
    BOOL Rotate180();
    // Rotation by any angle (radians) through three shears; the result covers the rotated
    // bounding box and has an alpha plane that is 0 outside the picture.
    BOOL RotateByAngle(double angle, BOOL smooth);

    // --- Loading, saving and clipboard paste (DibImageLoad.cpp, DibImageSave.cpp) ----------
    // Reads the file with the reader registered for the file-type code (once more with the
    // type its first bytes show when that fails) and widens it to 24 bits: 1 when this image
    // holds the picture, 2 when the user declined to open it, an ImportImage pointer for a
    // layered import whose last layer is now this image, 0 on failure.
    LRESULT LoadFile(const char* path, WORD fileType, int unused = 1);
    // Widens a packed DIB that a reader or the clipboard produced to an uncompressed 1, 4, 8
    // or 24-bit one, attaches it (freed on failure) and converts it to 24 bits.
    BOOL AttachLoadedDib(HGLOBAL dib);
    // Takes over the DIB and alpha plane of an image a reader made, and deletes it.
    BOOL AdoptImage(CDibImage* image);
    // Writes the image through ExportImage in the save format; its result, 0 when the DIB
    // cannot be copied (message 165).
    int SaveToFile(const char* path, int saveFormat);
    // As SaveToFile, keeping the depth and compression it was loaded with.
    int SaveToFileAsLoaded(const char* path, int saveFormat);
    // The clipboard's picture as this image; 0 when it holds none.
    BOOL PasteFromClipboard();
    BOOL PasteDibFromClipboard();
    BOOL PasteBitmapFromClipboard();
    // The DIB of a BMP file image held in a block (which stays the caller's).
    BOOL AttachBmpMemory(HGLOBAL bmp);
    // A new block holding the image as a BMP file image; null on failure.
    HGLOBAL ToBmpMemory() const;
    // What the window shows in `rect` (window coordinates; the whole window when null) as
    // this image's DIB; 0 when the window cannot be captured.
    BOOL CaptureWindow(HWND window, const RECT* rect = nullptr);

    // --- Transparency from colours (DibImageColors.cpp) --------------------------------------
    // Every pixel whose GetPixel value is `value` gets `alpha` (an opaque plane is made first):
    // the value when one matched, else -1; 0 when the DIB cannot be locked.
    LONG SetTransparentIndex(BYTE alpha, DWORD value);
    // Alpha from each pixel's closeness to the 0x00BBGGRR key. Threshold 0: opaque pixels of
    // exactly the key get `alpha`, the others keep theirs. Otherwise every alpha becomes
    // 255 - closeness (the largest channel difference against the threshold, softened with
    // `antialias`). 24-bit images only; 0 when nothing could be done (message 165).
    BOOL MakeColorTransparent(BYTE alpha, COLORREF key, int threshold, BOOL antialias);
    // Takes `color` out of every pixel into its alpha: each pixel becomes the most
    // transparent colour that, laid over `color`, gives the pixel back. 24-bit images only.
    BOOL ColorToAlpha(COLORREF color);
    // Appends to `palette` the colours of semi-transparent pixels (0 < alpha < 255) blended
    // over the matte, each pixel value once, in scan order: at most `maxCount` of them and
    // never past 256 entries. Nothing without an alpha plane.
    void AddSemiTransparentColors(COLORREF matte, LOGPALETTE* palette, int maxCount);
    // Every pixel with non-zero alpha (all of them without a plane) takes the colour; palette
    // images take the nearest palette index.
    BOOL FillOpaque(COLORREF color);
    // The GetPixel value of the top-left pixel; 0 without a DIB.
    DWORD GetTopLeftPixel() const;

    // --- Palette changes (DibImagePaletteChange.cpp) --------------------------------------
    // Gives the DIB the palette's colours, keeping every pixel index, and makes a copy of the
    // palette the image's palette. The step is recorded for undo ("Change Palette") when the
    // image belongs to a document. 0 without a DIB or when the DIB takes no such palette
    // (a recorded step is taken back).
    BOOL ReplacePaletteEntries(CPalette* palette);
    // As ReplacePaletteEntries, each 8-bit pixel moved first to the palette entry nearest to
    // its old colour.
    BOOL RemapToPalette(CPalette* palette);
    // A copy of the image's palette (a heap block freed with mem_free) sorted by how many
    // pixels use each entry, most used first; the flag bytes are left 0. Null without a DIB
    // or palette.
    LOGPALETTE* GetPaletteUsage() const;
    // A copy of the image's palette sorted by hue (`byLightness` 0) or lightness (1).
    LOGPALETTE* GetSortedPalette(int byLightness) const;

    // --- Drawing (DibImageDraw.cpp) ---------------------------------------------------------
    // Copies the source rectangle of the image into the destination rectangle of `cr`,
    // scaled when the sizes differ (null rectangles: the whole image). 0 when a rectangle is
    // empty or nothing could be drawn.
    BOOL Draw(cairo_t* cr, const RECT* dst = nullptr, const RECT* src = nullptr) const;
    // Draw onto the surface itself (the view's off-screen base surface, say) rather than
    // through a context the caller holds.
    BOOL DrawToBaseDC(cairo_surface_t* target, const RECT* dst = nullptr,
                      const RECT* src = nullptr) const;
    // A new RGB24 surface of the image (the caller destroys it); null without a DIB.
    cairo_surface_t* CreateDibSection() const;
    // Paints the whole 24-bit image with the transparency checkerboard: cells of
    // kCheckerboardCellSize, the top-left one in the first checkerboard colour.
    void FillCheckerboard();
    // Composites the rectangle's pixels (clipped to the image) by their alpha over the tile,
    // which repeats from the image's top-left corner. The alpha plane stays; an image
    // without one is left as it is.
    void BlendOverTile(int x, int y, int width, int height, const CDibImage& tile);

    // --- Preview cache -----------------------------------------------------------------------
    // Deletes the cached scaled copies and marks the cache invalid.
    void FreePreviewCache();

    // --- Image operations (image/ops/) -----------------------------------------------------
    // Plain operations: the whole image, no undo, no change notice; 24-bit and 8-bit images.
    // 1 on success, 0 on failure. Progress controls may be null; see image/ops/op_frame.h.
    BOOL Desaturate(CProgressCtrl* progress = nullptr);
    // A new 8-bit grey image of the same size (caller owns it); null on failure.
    CDibImage* CreateGrayCopy(CProgressCtrl* progress = nullptr) const;
    // Grey maps (image/ops/grey_maps.cpp).
    // A copy (alpha included, caller owns it) whose red, green and blue each hold the
    // pixel's HSV value, its largest colour value; null for an image that is not 24-bit or on
    // failure.
    CDibImage* CreateValueMap() const;
    // A new 8-bit grey image (caller owns it) of each pixel's HSV saturation scaled to
    // 0..255, without alpha; null for an image that is not 24-bit or on failure.
    CDibImage* CreateSaturationMask() const;
    // Every pixel of a 24-bit image grey by lightness, (max + min) / 2, or by luminance,
    // Rec. 709 weights rounded; with an undo name a whole-image step first. The whole image
    // is announced. 0 for other depths or when the step cannot be recorded.
    BOOL DesaturateLightness(CImageDoc* doc, UINT undoNameId);
    BOOL DesaturateLuminance(CImageDoc* doc, UINT undoNameId);
    BOOL Invert(CProgressCtrl* progress = nullptr, BOOL greyOnly = FALSE);
    BOOL Solarize(double percent, CProgressCtrl* progress = nullptr);
    BOOL BevelFrame(int bevelWidth, int bevelHeight, BOOL raised,
                    CProgressCtrl* progress = nullptr);
    BOOL ThresholdLuminance(double threshold, CProgressCtrl* progress = nullptr);
    // Greys every pixel whose hue, saturation or lightness (0..1) lies outside the tolerance
    // round the reference colour's.
    BOOL DesaturateOutsideColorRange(CProgressCtrl* progress, COLORREF reference,
                                     double lightnessTolerance, double saturationTolerance,
                                     double hueTolerance);
    // Kernel filters (image/ops/kernel_filters.h).
    BOOL ApplyFilter(CUserDefinedFilter* filter);
    BOOL FindHorizontalEdges();
    BOOL FindVerticalEdges();
    BOOL Blur();
    BOOL MeanFilter();
    BOOL MedianFilter3x3();
    BOOL InvertedSobelEdges();
    // Noise, histogram and despeckle (image/ops/noise_ops.h).
    BOOL AddNoise(int level, int noiseType, CProgressCtrl* progress = nullptr);
    BOOL AutoContrast(CProgressCtrl* progress = nullptr);
    BOOL Equalize();
    BOOL Despeckle();
    // Convolution (image/ops/convolution.h).
    BOOL Convolve(unsigned size, const double* kernel, CProgressCtrl* progress = nullptr);
    BOOL Sharpen(int radius, CProgressCtrl* progress = nullptr);
    BOOL EmbossEdges(int radius, CProgressCtrl* progress = nullptr);
    BOOL DetectEdges(int radius, CProgressCtrl* progress = nullptr);
    BOOL WeightedBlur(int radius, CProgressCtrl* progress = nullptr, int extraPasses = 0);
    BOOL GaussianKernelBlur(double radius, double sigma, CProgressCtrl* progress = nullptr);
    BOOL Charcoal(int radius, CProgressCtrl* progress = nullptr);
    BOOL Emboss(BOOL colour, double azimuth, double elevation, double depth,
                CProgressCtrl* progress = nullptr);
    BOOL CombineWithImage(const char* parameters, int mode, const CDibImage& other,
                          CProgressCtrl* progress = nullptr);
    BOOL UnsharpMaskByKernel(double radius, double sigma, double amount, double threshold,
                             CProgressCtrl* progress = nullptr);
    // Distortions (image/ops/distortions.cpp).
    BgrTriple SampleBilinear(double x, double y, BgrTriple fill, BYTE* bits = nullptr) const;
    BYTE SampleAlphaBilinear(double x, double y, BYTE fill) const;
    BOOL Twirl(double angle, COLORREF fill, CProgressCtrl* progress = nullptr,
               BOOL keepAlpha = FALSE);
    BOOL Wave(double amplitude, double wavelength, COLORREF fill,
              CProgressCtrl* progress = nullptr, BOOL keepAlpha = FALSE);
    BOOL Pinch(double amount, COLORREF fill, CProgressCtrl* progress = nullptr,
               BOOL keepAlpha = FALSE);
    BOOL Spread(unsigned amount, CProgressCtrl* progress = nullptr);
    // Edge-preserving smoothing of a 24-bit image (image/ops/reduce_noise.cpp).
    BOOL ReduceNoise(CProgressCtrl* progress = nullptr);
    // Rank filters of 24-bit images (image/ops/rank_filters.cpp): the per-channel median of
    // a (radius + 1)-square window, its noise-peak variant, and the colour of the most
    // frequent luminance in a diamond.
    BOOL Median(unsigned radius, CProgressCtrl* progress = nullptr, BOOL keepAlpha = FALSE);
    BOOL Smooth(unsigned radius, CProgressCtrl* progress = nullptr);
    BOOL OilPaint(int radius, CProgressCtrl* progress = nullptr);
    // `steps` - 1 copies of the image displaced along `angle` (degrees) by 1, 2 ... pixels,
    // each mixed into the result in turn (image/ops/motion_trail.cpp). 0 for an empty image,
    // fewer than 1 step or when memory is short.
    BOOL MotionTrail(int angle, int steps, CProgressCtrl* progress = nullptr);
    // Grey, contrast-stretched and ordered-dithered to black and white in a new DIB of 1 or 24
    // bits that the image takes (image/ops/ordered_dither.cpp).
    BOOL DitherToMonochrome(int bitCount);
    // Motion blurs in place (image/ops/motion_blur.cpp); the progress control is not used.
    BOOL MotionBlurLinear(int angle, int length, CProgressCtrl* progress = nullptr);
    BOOL MotionBlurRadial(int angle, int unused = 0, CProgressCtrl* progress = nullptr);
    BOOL MotionBlurZoom(int unused, int distance, CProgressCtrl* progress = nullptr);

    // Document-aware operations: they work inside the selection's bounds (the whole image
    // without a document or selection) and announce the change unless the document is a
    // preview copy.
    // Gaussian blur of the bounds grown by the blur's margins, selection mask not consulted;
    // method 0 recursive, any other run-length (image/ops/gaussian_blur.h). No undo. 0 when
    // buffers cannot be had, the image untouched.
    BOOL GaussianBlur(CImageDoc* doc, CProgressCtrl* progress, double horizontalRadius,
                      double verticalRadius, int method);
    // A 3 x 3 sharpening of sharpness 0..100 (image/ops/unsharp_mask.h). 0 when memory is
    // short, the image untouched.
    BOOL SelectiveSharpen(CProgressCtrl* progress, CImageDoc* doc, int sharpness, BOOL recordUndo);
    // Edge detection (image/ops/edge_detect.h). Document-aware: they work inside the
    // selection bounds in `doc` (the whole image when null) and announce the change.
    // FindEdges turns everything outside the bounds black; undo name 0 records no step.
    void FindEdges(CImageDoc* doc, UINT undoNameId, CProgressCtrl* progress = nullptr);
    BOOL Laplace(CImageDoc* doc, CProgressCtrl* progress = nullptr, BOOL recordUndo = TRUE);
    // Edge-preserving blur inside the selection bounds grown by the radius (selective_blur.h);
    // records undo "Selective Blur" when asked.
    BOOL SelectiveBlur(CProgressCtrl* progress, CImageDoc* doc, double radius, int maximumDelta,
                       BOOL recordUndo);
    // Stretches the colour values of the selection bounds to 0..255; records no undo.
    BOOL StretchContrast(CProgressCtrl* progress = nullptr, CImageDoc* doc = nullptr);
    // Channel operations (image/ops/channel_ops.h): the whole image, the channels chosen by
    // flags; "24-bit" ones refuse 8-bit images.
    BOOL ThresholdToWhite(CProgressCtrl* progress, unsigned channels, int t, int tGreen = 0,
                          int tBlue = 0, int tAlpha = 0);
    BOOL ThresholdToBlack(CProgressCtrl* progress, unsigned channels, int t, int tGreen = 0,
                          int tBlue = 0, int tAlpha = 0);
    BOOL Level(CProgressCtrl* progress, unsigned channels, double black, double white,
               double gamma);
    BOOL SigmoidalContrast(CProgressCtrl* progress, unsigned channels, BOOL sharpen,
                           double contrast, double midpoint);
    BOOL StretchHistogram(CProgressCtrl* progress, unsigned channels, double blackCount,
                          double whiteLimit);
    BOOL EnhanceContrast(BOOL increase);             // 24-bit
    BOOL ApplyGamma(double gamma);                   // 24-bit
    BOOL ApplyGammaRGB(double redGamma, double greenGamma, double blueGamma); // 24-bit
    // Inside the selection bounds; records no undo. 24-bit.
    BOOL MixChannels(CImageDoc* doc, CProgressCtrl* progress, double redR, double redG,
                     double redB, double greenR, double greenG, double greenB, double blueR,
                     double blueG, double blueB);
    BOOL AutoStretchChannels(CProgressCtrl* progress, CImageDoc* doc);
    // Colour space, means and channel images (image/ops/lab_convert.h, channel_images.cpp):
    // the whole image, 24-bit.
    // Every pixel becomes its grey; `mean` (may be null) receives the grey mean.
    BOOL GrayscaleMean(double* mean);
    BOOL GetChannelMeans(double* red, double* green, double* blue);
    BOOL ConvertRGBToLab();
    BOOL ConvertLabToRGB();
    // A new 8-bit image of the red (1), green (2) or blue (4) bytes (caller owns it); all
    // zero for any other channel; null on failure.
    CDibImage* ExtractChannel(int channel) const;
    // This 8-bit image's values into the target's alpha plane (made opaque first when
    // missing); 0 unless this is 8-bit and the target deeper.
    BOOL CopyToAlpha(CDibImage* target) const;
    // The other image blended in at `percent`, composited over black; the alpha plane goes.
    BOOL BlendWith(CDibImage* other, int percent);
    // Two-image composites (image/ops/two_image_composites.cpp): the whole image, rows paired
    // by index; 0 when the other image is smaller or of another depth. Channel flags as for
    // the channel operations, plus 0x100: composite with both alphas.
    // This pixel becomes 255 * source / this, channel by channel.
    BOOL CompositeDivide(CDibImage* source, unsigned channels);
    BOOL CopyGreenFrom(CDibImage* source);
    // t (this) and o (other) as k[0] t o + k[1] t + k[2] o + k[3] for opaque pixels.
    BOOL CompositeLinear(CDibImage* other, unsigned channels, const double k[4]);
    // A new image (caller owns it) sampled from this one at positions moved by the map's red
    // (x) and green (y) around 128; null when the map is smaller, of another depth or memory
    // is short.
    CDibImage* Displace(CImageDoc* unusedDoc, CProgressCtrl* unusedProgress, CDibImage* map,
                        double xScale, double yScale, double xOffset, double yOffset,
                        BOOL relative);
    // Channel functions (image/ops/channel_functions.cpp): 24-bit images only.
    // Function types of kChannelFunction* (image/ops/channel_functions.h).
    BOOL ApplyFunction(CDibImage* unused, CProgressCtrl* progress, unsigned channels,
                       int functionType, int parameterCount, const double* parameters);
    // Operators of kEvaluate* (image/ops/channel_functions.h).
    BOOL EvaluateChannels(CDibImage* unused, CProgressCtrl* progress, unsigned channels, int op,
                          double value);
    BOOL AddNoiseChannels(CDibImage* unused, CProgressCtrl* progress, unsigned channels,
                          int noiseType, BOOL grey);
    // Trimming and frames of 24-bit images (image/ops/trim_frame.h).
    // The rectangle (right and bottom exclusive) left when uniform borders of the basis
    // (kTrim*) are cut from the chosen sides; FALSE when nothing is to be trimmed.
    BOOL FindTrimRect(const TrimRect* rect, int basis, int sides, int tolerance,
                      RECT* result) const;
    // The older trim, which nothing calls: FindTrimRect with one reference colour for all
    // four sides (corner kCrop*), transparent pixels never content, and the rectangle's x
    // and y as margins kept round the content found; the image is then cropped to the
    // rectangle, which `result` receives. FALSE, unchanged, when nothing is to be trimmed.
    BOOL CropToContent(const TrimRect* rect, int corner, int sides, int tolerance,
                       RECT* result);
    // The image in the middle of a larger one, framed by a flat band of `color` with a raised
    // outer and a sunken inner bevel; `imageRect` receives where the image now lies. FALSE
    // and unchanged for negative bevels or margins narrower than both bevels.
    BOOL AddFrame(const FrameGeometry* frame, COLORREF color, CProgressCtrl* progress,
                  RECT* imageRect);
    // AddFrame with flat margins of x and y pixels.
    BOOL AddBorder(int x, int y, COLORREF color, CProgressCtrl* progress, RECT* imageRect);
    // Composite tone operations (image/ops/shadows_highlights.cpp), 24-bit, whole image.
    // Lifts shadows and compresses highlights by the "shadow and highlight" settings, then
    // records undo and takes the result. Filled slots are used instead of the two masked
    // layers; empty ones receive them (the caller owns them). Status texts go to `status`.
    BOOL ShadowsHighlights(HWND status, CProgressCtrl* progress, CDibImage** shadowSlot,
                           CDibImage** highlightSlot);
    // The gamma taking the mean luminance to middle grey, then a 0.1 % stretch.
    BOOL AutoGamma(BOOL recordUndo);
    // The gamma taking the mean of the channel means to the mean luminance, then AutoContrast.
    BOOL AutoColor(BOOL recordUndo);
    // Tints (image/ops/tints.cpp), 24-bit. Each channel moved `percent` of the way to its
    // target; a target alpha other than 255 gives an image without alpha one first.
    BOOL Colorize(int percentRed, int percentGreen, int percentBlue, int percentAlpha,
                  int targetRed, int targetGreen, int targetBlue, int targetAlpha);
    // Hue turned by (hue - 100) % of half a circle, saturation and lightness scaled (percent).
    BOOL AdjustHSL(double hue, double saturation, double lightness);
    // Light areas take the colour, dark ones keep theirs (the reverse with `invert`).
    BOOL ColorTune(CProgressCtrl* progress, COLORREF color, int amount, BOOL invert);
    // Multiplies with another image of the same size, composited over black; alpha goes.
    BOOL MultiplyWith(CDibImage* other);
    // A new image (caller owns it): built-in frame picture 0 jagged, 1 old black, 2 vintage
    // matte, stretched to this image's size and sharpened (image/ops/built_in_images.cpp).
    CDibImage* MakeDecorativeFrame(CImageDoc* doc, CProgressCtrl* progress, int type);

public:
    // Fields in the order of the archive record.
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nStride = 0;
    int m_nBitCount = 0;
    CSprite* m_pOwnerLayer = nullptr;      // not owned
    CChannel* m_pOwnerChannel = nullptr;   // not owned
    int m_nOwnerKind = kOwnerLayerImage;
    int m_nVersion = 3;                    // archive record version: 3, or 4 once loaded
    int m_nOrigBitCount = 24;              // bit count the pixels had when loaded
    BYTE* m_pAlpha = nullptr;              // owned; top-down, width x height bytes
    UINT m_nAlphaSize = 0;
    int m_nReserved1 = 0;
    int m_nReserved2 = -1;
    int m_nReserved3 = 0;
    int m_nReserved4 = 0;
    BOOL m_bPreviewCacheValid = FALSE;
    CPtrList* m_pPreviewCache = nullptr;   // owned; scaled CDibImage copies
    UINT m_nCompression = 0;               // biCompression of the file the pixels came from
    int m_nOffsetX = 0;                    // left edge on the document canvas
    int m_nOffsetY = 0;                    // top edge on the document canvas
    BOOL m_bVisible = TRUE;                // the owner's shown flag
    CImageDoc* m_pDoc = nullptr;           // not owned
    HGLOBAL m_hDIB = nullptr;              // owned packed DIB
    HPALETTE m_hPalette = nullptr;         // owned

private:
    void CopyFieldsFrom(const CDibImage& source);
    BOOL CopyAlphaPlaneOf(const CDibImage& source);
    BOOL AllocateDIB(int width, int height, int bitCount, const PALETTEENTRY* colors,
                     int colorCount, NewPixels pixels = NewPixels::Zeroed);
};

// The pen of CDibImage::DrawBrushLine: its width in pixels and whether slanted lines are
// anti-aliased.
struct BrushLinePen {
    int size = 1;
    BOOL antialias = FALSE;
};
extern BrushLinePen g_brushLinePen;

// SetPixelInRow for a row of the given depth: 8-bit pixels take bits 16-23 of the value.
BOOL SetPixelInRowOfDepth(int x, DWORD value, BYTE* row, int bitCount);

// The image cut to the bounding box of its non-zero alpha plus `margin` on every side, at the
// matching canvas offset: a new image (caller owns it), the image itself when nothing is cut,
// or null without an alpha plane or without a non-zero value.
CDibImage* CropImageToOpaqueArea(CDibImage* image, BYTE margin);

// Whether the clipboard offers a picture that PasteFromClipboard can take.
BOOL IsImageOnClipboard();

// A new 24-bit image of the bitmap's colours (the caller owns it); null when it cannot be
// made.
CDibImage* CreateImageFromBitmap(cairo_surface_t* bitmap);
// A new 24-bit image with an alpha plane of the bitmap's colours and alpha (premultiplied
// colours are divided out); null when it cannot be made.
CDibImage* GdiplusBitmapToDib(cairo_surface_t* bitmap);
// Built-in film grain: size 0 large, 1 medium, 2 small, anything else tiny (caller owns it).
CDibImage* LoadGrainTexture(int size);
// The built-in swatch picture (caller owns it).
CDibImage* LoadBuiltInPicture2();
