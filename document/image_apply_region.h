#pragma once
// Putting pixels onto a document's image: painting tools, fills, blends and pastes composite a
// source region onto a layer image, layer mask or channel image through the document's
// channel edit flags, the layer's transparency lock, the selection and the brush-mask colour
// protection. Callers invalidate the changed rectangle themselves.

#include "platform/win_types.h"

class CDibImage;
class CImageDoc;
struct PixelRegion;

// The brush-mask colour protection, program-wide; the brush and mask palette keeps it from
// the "brushmask" settings.
struct BrushMaskSettings {
    int type = 0;       // 0 none, 1 protect the mask colour, 2 paint only on it
    COLORREF color = 0; // 0x00BBGGRR
    int tolerance = 0;  // used only with antialias
    int antialias = 0;  // non-zero with a tolerance: a soft colour match
};
extern BrushMaskSettings g_brushMaskSettings;

// Fills flags[4]: one 0/1 write flag per stored colour byte, then alpha (a 1-byte image uses
// index 0 for its value and 1 for alpha). Channel and mask images never change alpha; a
// transparency-locked layer with an alpha plane keeps its alpha.
void paint_get_active_channels(const CDibImage* image, const CImageDoc* doc, int* flags);
// Whether a paint may change every byte of the image's pixels, alpha included: the flags
// above are on for its colour bytes and, when it has an alpha plane, for alpha.
bool paint_writes_every_byte(const CDibImage* image, const CImageDoc* doc);

// Whether image_apply_region of a source covering the whole image, in replace mode at full
// strength without the brush-mask protection, leaves the source's every byte in the image:
// every byte may change and the selection, when there is one, holds 255 under all of it.
bool image_apply_region_replaces_whole_image(const CDibImage* image, const CImageDoc* doc);

// Composites `src` onto `image` with its top-left pixel at (x, y) of the image, at opacity
// 0-255 in `mode`. `base`, when given, is read as the lower layer instead of the image (a
// stroke's starting copy); the result always goes into the image. With `recordUndo` the
// clipped rectangle is recorded first under string `undoNameId`. `maskType` 0/1/2 is the
// brush-mask colour protection (usually g_brushMaskSettings.type). A colour source onto a
// grey image, or the reverse, changes nothing.
void image_apply_region(CDibImage* image, CImageDoc* doc, const PixelRegion* src, BOOL recordUndo,
                        UINT undoNameId, int opacity, int mode, int x, int y, CDibImage* base,
                        int maskType);

// image_apply_region for a source of `height` rows that all hold the same pixels, given as
// `band`, a region of some of those rows: the band is composited down the rectangle as often
// as it takes. The composite reads every row at its image coordinates, so the result is that
// of the whole source, without a block of its size.
void image_apply_uniform_region(CDibImage* image, CImageDoc* doc, const PixelRegion* band,
                                int height, BOOL recordUndo, UINT undoNameId, int opacity, int mode,
                                int x, int y, int maskType);

// What image_apply_region does with an opaque source of width x height at (x, y) in erase
// mode at full strength, without the source: the image's alpha loses the selection's coverage
// (all of it without a selection) and its colour stays, whatever the edit flags and the
// transparency lock. For an image with an alpha plane; with `recordUndo` the clipped
// rectangle is recorded first under string `undoNameId`.
void image_erase_alpha(CDibImage* image, CImageDoc* doc, int x, int y, int width, int height,
                       BOOL recordUndo, UINT undoNameId);

// Replaces the image's pixels under `brushMask` (a 1-byte region the size of `src`) by the
// source at (x, y), at opacity 0-255, weighted further by the selection when there is one.
// Records no undo. `unused` is ignored.
void image_replace_region(CDibImage* image, CImageDoc* doc, const PixelRegion* src, int unused,
                          int opacity, const PixelRegion* brushMask, int x, int y);
