#pragma once
// Inverting an image's colours through lookup tables.

#include "platform/win_types.h"

class CDibImage;
class CImageDoc;

// Inverts the colours (never alpha) of the image inside the bounding rectangle of the
// document's selection (the whole image without one), recording an undo step named by
// `undoNameId` first unless it is 0; nothing changes when that step cannot be recorded.
void image_invert_selection_area(CDibImage* image, CImageDoc* doc, UINT undoNameId);
