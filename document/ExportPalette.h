#pragma once
// The matte colour in an export palette: the colour transparent areas take, and the colours
// of the edges blended over it.

#include "platform/win_types.h"

class CDibImage;
class CImageDoc;

// Adds the matte (-1: white) to `palette`, limited to `limit` entries (at most 256): a
// palette with room gets it (unless an entry already has it), then the semi-transparent
// colours of the document's composite blended over it in the room left; a full palette
// without it gives its last entry to it.
void AddMatteToPalette(CImageDoc* doc, COLORREF matte, int limit, LOGPALETTE* palette);

// Whether the image has an alpha plane with a pixel that is not fully opaque.
bool ShowsTransparency(const CDibImage& image);

// Whether the document's composite lets anything show through (the composite always carries
// an alpha plane; this asks whether a pixel of it is not fully opaque).
bool CompositeShowsTransparency(CImageDoc* doc);
