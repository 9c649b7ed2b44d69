/*
 * Adapts the document to the table of callbacks through which images reach it, so that image code
 * can record undo, ask for bounds, redraw and read save settings without knowing the document
 * class. Small free functions take a document pointer, forward to its methods and keep no state of
 * their own. InstallDocumentImageSink hands their addresses over in one table. The functions do
 * not test the document pointer, so a caller must pass a real one.
 */
#include "document/document_image_sink.h"

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/OptimizeDlg.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "image/ImageSaveRequest.h"
#include "image/image_document_sink.h"
#include "pixel/pixel_region.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

void record_undo(CImageDoc* doc, UINT nameId, void* data, int kind, ImageUndoCallback undo,
                 ImageUndoCallback free)
{
    doc->RecordUndo(nameId, data, 0, kind, 0, TRUE, undo, free);
}

int undo_last(CImageDoc* doc)
{
    return doc->UndoLast(TRUE, FALSE, nullptr);
}

void invalidate_area(CImageDoc* doc, const RECT& area)
{
    doc->InvalidateImageAreas(area);
}

void image_changed(CImageDoc* doc)
{
    doc->InvalidateChannelThumbnails();
    doc->NotifyPalettes();
}

BOOL selection_bounds(CImageDoc* doc, const CDibImage* image, RECT* bounds)
{
    CChannel* selection = doc->GetSelection();
    int x1, y1, x2, y2;
    // The order of the tests matters: bounds are asked for only once a selection is known to exist
    // and not to be the image itself, whose own mask must not limit it. On FALSE the rectangle is
    // left untouched, so the caller must not read it.
    if (!selection || selection->GetImage() == image || !selection->GetBounds(&x1, &y1, &x2, &y2))
        return FALSE;
    *bounds = {x1, y1, x2, y2};
    return TRUE;
}

BOOL is_preview_copy(const CImageDoc* doc)
{
    return doc->IsPreviewCopy();
}

RECT layer_rect(const CSprite* layer)
{
    RECT rect;
    layer->GetRect(&rect);
    return rect;
}

void set_bit_depth(CImageDoc* doc, int bits)
{
    doc->SetBitDepth(bits);
}

int resolution_x(const CImageDoc* doc)
{
    return doc->GetResolutionX();
}

int resolution_y(const CImageDoc* doc)
{
    return doc->GetResolutionY();
}

void set_resolution(CImageDoc* doc, int x, int y)
{
    doc->SetResolution(x, y);
}

void set_interlaced(CImageDoc* doc, BOOL interlaced)
{
    doc->SetInterlaced(interlaced);
}

void set_transparent_colour(CImageDoc* doc, int colour)
{
    doc->SetTransparentColor(colour);
}

void* find_metadata_block(const CImageDoc* doc, const char* name, int* size)
{
    return doc->FindMetadataBlock(name, size);
}

void add_metadata_block(CImageDoc* doc, MetadataBlock* block)
{
    doc->AddMetadataBlock(block);
}

void add_alpha_channel(CImageDoc* doc, int width, int height, const char* name, const BYTE* bytes)
{
    const BYTE black[3] = {0, 0, 0};
    CChannel* channel = CChannel::NewChannel(width, height, name, 255, black, doc);
    if (!channel)
        return;
    CDibImage* mask = channel->GetImage();
    // Hidden before it is added, so that it does not join the document as a visible channel.
    mask->SetVisible(FALSE);
    doc->AddChannel(channel);
    // The pixels go in last, through a region over the whole mask, when the channel already
    // belongs to the document. The bytes must cover the full width by height.
    PixelRegion region;
    pixel_region_attach_image(&region, mask, 0, 0, width, height, true);
    pixel_region_write_rect(&region, 0, 0, width, height, bytes);
}

BOOL progressive(const CImageDoc* doc)
{
    // Without a settings object no choice has been made, which counts as not progressive.
    const COptimizeDlg* settings = doc->GetOptimizeDlg();
    return settings && settings->m_bProgressive;
}

int tiff_compression(const CImageDoc* doc)
{
    return doc->GetTiffCompression();
}

// The transparent colour of the save settings counts only while it is chosen; without one
// (-1) transparency is flattened onto white.
COLORREF matte_of(const CImageDoc& doc)
{
    // With transparency chosen and 0x0000FF stored, the matte is 0x0000FF; with the choice off the
    // same stored colour is ignored and the matte is 0xFFFFFF.
    const COptimizeDlg* settings = doc.GetOptimizeDlg();
    if (!settings || !settings->m_bTransparent || settings->m_crTransparent == COLORREF(-1))
        return kWhite;
    return settings->m_crTransparent;
}

void fill_save_request(const CImageDoc* doc, ImageSaveRequest& request)
{
    // Without settings the quality and interlace fields are not written, so the request must
    // arrive with usable values in them. The other three fields are set either way.
    request.matte = matte_of(*doc);
    // The interlace choice of the options dialog; the file's own until one was made.
    if (const COptimizeDlg* settings = doc->GetOptimizeDlg()) {
        request.quality = settings->m_nQuality;
        request.interlace = settings->m_bInterlace;
    }
    request.markerOption = doc->GetSoundBlockFlag();
    int size = 0;
    request.comment = static_cast<const char*>(doc->FindMetadataBlock("comment", &size));
}

} // namespace

void InstallDocumentImageSink()
{
    // Once: images of other documents may call the sink from worker threads meanwhile.
    static const bool installed = [] {
        // C++ requires designated initialisers in the order in which the struct declares its
        // members, so a new callback has to go in at its declared place.
        InstallImageDocumentSink({
            .record_undo = &record_undo,
            .undo_last = &undo_last,
            .invalidate_area = &invalidate_area,
            .image_changed = &image_changed,
            .selection_bounds = &selection_bounds,
            .is_preview_copy = &is_preview_copy,
            .layer_rect = &layer_rect,
            .set_bit_depth = &set_bit_depth,
            .resolution_x = &resolution_x,
            .resolution_y = &resolution_y,
            .set_resolution = &set_resolution,
            .set_interlaced = &set_interlaced,
            .set_transparent_colour = &set_transparent_colour,
            .find_metadata_block = &find_metadata_block,
            .add_metadata_block = &add_metadata_block,
            .add_alpha_channel = &add_alpha_channel,
            .progressive = &progressive,
            .tiff_compression = &tiff_compression,
            .fill_save_request = &fill_save_request,
        });
        // The value only gives the static something to hold. The language runs the initialiser for
        // the first caller and makes simultaneous callers wait until it has finished.
        return true;
    }();
    (void)installed;
}
