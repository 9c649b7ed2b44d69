#pragma once
// The undo step of an image snapshot (undo kind 40): what CDibImage::SaveUndo records.

#include "platform/win_types.h"

class CDibImage;
class CImageDoc;

struct DibUndoSnapshot {
    CDibImage* image;     // not owned
    CDibImage* savedCopy; // owned: the whole image, or the area's pixels and alpha
    RECT area;            // image pixels; empty: the whole image
    BOOL copyPixels;      // FALSE only with an empty area: alpha and placement only
};

// Exchanges the image's current state with the snapshot; undo and redo alike. Returns 1.
int SwapDibUndoSnapshot(CImageDoc* doc, int mode, int kind, void* snapshot);
// Deletes the saved copy and the record.
int FreeDibUndoSnapshot(CImageDoc* doc, int mode, int kind, void* snapshot);
