#pragma once
// The image an export writes after the Save Image preview: the flattened image, reduced to a
// palette when the export needs one, its transparent areas laid on the matte colour, with or
// without its alpha plane. The dialog shows it; a save without dialogs writes it unseen.

#include "platform/win_types.h"

class CDibImage;
class CImageDoc;
class COptimizeDlg;

// The matte "None": white, with hard edges.
inline constexpr COLORREF kNoMatte = COLORREF(-1);

enum class SaveImageBuild { Built, PaletteFailed, ConversionFailed };

// Whether a file of the save format can hold true colour (every one but GIF).
bool SaveFormatHoldsTrueColour(int saveFormat);

// Whether the save format can keep transparency (GIF, TIFF, PNG and TGA).
bool SaveFormatKeepsTransparency(int saveFormat);

// Whether the Save Image step starts with Transparency on, for a save format that can keep
// it: the user's choice once made for the document, before that whether the image has
// transparent pixels, whatever type the document was opened from.
bool StartsWithTransparency(const COptimizeDlg& settings, const CDibImage& image, int saveFormat);

// Whether the image, written as it is in the save format, would keep transparency that the
// user refused for the document: it then has to go through the Save Image step.
bool KeepsRefusedTransparency(const COptimizeDlg& settings, const CDibImage& image,
                              int saveFormat);

// Makes `work` anew from `source` for the matte and the transparency choice. Pixels that
// show the matte are laid over it first; a reduced image then keeps exactly the colours that
// show, the matte taking an entry only where a pixel shows it. Where they do not fit in 256
// entries (beside the entry a file keeps for transparent pixels), a format that holds true
// colour gets true colour, a GIF keeps the opaque colours and the nearest of them for the
// rest, and only an image of more colours than a GIF holds is quantised with dithering. The
// palette made goes into the program palette too. Without transparency the result has no
// alpha plane. On failure `work` holds a copy of the source or less.
SaveImageBuild BuildSaveImage(CImageDoc* doc, const CDibImage& source, BOOL reduceColors,
                              COLORREF matte, BOOL transparency, CDibImage& work);

// What the preview shows of a built image: a 24-bit copy, over the transparency
// checkerboard when the work image keeps an alpha plane. FALSE when memory is short.
BOOL MakeSaveImagePreview(const CDibImage& work, CDibImage& preview);
