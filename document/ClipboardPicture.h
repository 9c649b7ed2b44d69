#pragma once
// The clipboard's picture as a new image, for the commands below the window side. Only the
// window side reaches the program's own clipboard format (the image record with its alpha
// plane, offset, palette and depth): it installs the reader at start-up. Pictures of other
// programs come through the image clipboard of `platform/`. Metafiles never reach this
// system's clipboard, so after the bitmap there is nothing more to take.

class CDibImage;
class CImageDoc;

// Reads the program's own format as a new image made for `doc` (the caller owns it); null
// when the clipboard does not offer it or its record cannot be read.
using OwnClipboardImageReader = CDibImage* (*)(CImageDoc* doc);

// Installs the reader (null: none; then only pictures of other programs are read).
void SetOwnClipboardImageReader(OwnClipboardImageReader reader);

// The picture for a new document or layer (the caller owns it): the program's own copy with
// its alpha plane, palette and depth, its offset cleared; else the clipboard's bitmap as it
// is. Null when the clipboard holds neither.
CDibImage* ReadClipboardForNewImage(CImageDoc* doc);
// Whatever picture the clipboard holds (the caller owns it): the program's own copy as it
// was copied; else the clipboard's bitmap with an opaque alpha plane. Null when it holds
// neither.
CDibImage* ReadClipboardAsImage(CImageDoc* doc);
