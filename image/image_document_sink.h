#pragma once
// What an image asks of the document that owns it (CDibImage::GetDocument) and of the layer
// it belongs to, and what the format readers and writers exchange with that document. The
// document lies above the image: it installs the sink when its first instance is made, and
// the sink is called only with a document, so it is there whenever it is called.

#include "platform/win_types.h"

class CDibImage;
class CImageDoc;
class CSprite;
struct ImageSaveRequest;
struct MetadataBlock;

// An undo step's callback, as the document's undo list calls it.
using ImageUndoCallback = int (*)(CImageDoc* doc, int mode, int kind, void* data);

struct ImageDocumentSink {
    // Records a step that changes the document, named by string `nameId`, of undo `kind`;
    // `undo` exchanges the data with the document's state, `free` frees it.
    void (*record_undo)(CImageDoc* doc, UINT nameId, void* data, int kind, ImageUndoCallback undo,
                        ImageUndoCallback free);
    // Takes back the newest step for good (a failed operation's): it cannot be redone.
    int (*undo_last)(CImageDoc* doc);
    // Repaints a rectangle of the canvas.
    void (*invalidate_area)(CImageDoc* doc, const RECT& area);
    // An image of the document changed its pixels: thumbnails and palettes follow.
    void (*image_changed)(CImageDoc* doc);
    // The canvas bounds of the document's selection when it has one and `image` is not its
    // mask; false otherwise.
    BOOL (*selection_bounds)(CImageDoc* doc, const CDibImage* image, RECT* bounds);
    // A document made only to preview a command: it shows nothing and repaints nothing.
    BOOL (*is_preview_copy)(const CImageDoc* doc);
    // The canvas rectangle of a layer.
    RECT (*layer_rect)(const CSprite* layer);

    // What a file tells the document besides its pixels, and what a writer takes from it.
    // The depth of the file the document was opened from.
    void (*set_bit_depth)(CImageDoc* doc, int bits);
    // Resolution in dots per inch.
    int (*resolution_x)(const CImageDoc* doc);
    int (*resolution_y)(const CImageDoc* doc);
    void (*set_resolution)(CImageDoc* doc, int x, int y);
    void (*set_interlaced)(CImageDoc* doc, BOOL interlaced);
    // The transparent colour or palette index of the file; -1 for none.
    void (*set_transparent_colour)(CImageDoc* doc, int colour);
    // The data of the first metadata block named `name` (any case), its size through `size`
    // (may be null); null when there is none.
    void* (*find_metadata_block)(const CImageDoc* doc, const char* name, int* size);
    // Appends the block; the document owns it from then on.
    void (*add_metadata_block)(CImageDoc* doc, MetadataBlock* block);
    // A new hidden alpha channel of width x height holding `bytes` (a byte per pixel, rows
    // from the top) under `name`; nothing when it cannot be made.
    void (*add_alpha_channel)(CImageDoc* doc, int width, int height, const char* name,
                              const BYTE* bytes);
    // The progressive choice of the document's JPEG save settings.
    BOOL (*progressive)(const CImageDoc* doc);
    // The compression the document's TIFF save settings ask for.
    int (*tiff_compression)(const CImageDoc* doc);
    // The document's save settings for a request: matte, quality, interlace, the marker
    // option and the comment.
    void (*fill_save_request)(const CImageDoc* doc, ImageSaveRequest& request);
};

// Installs the document's sink; the last one installed is called.
void InstallImageDocumentSink(const ImageDocumentSink& sink);
// The installed sink: to be called only with a document.
const ImageDocumentSink& image_document_sink();
