#pragma once
// The image on the desktop clipboard: the program's private format (the image record with its
// alpha plane, offset and palette) for pastes inside the program, and PNG and BMP pictures
// for other programs.

class CDibImage;
class CImageDoc;
class QMimeData;

// The MIME type of the private format.
inline constexpr char kPrivateImageMimeType[] = "application/x-velmora-object";

// Puts the image on the clipboard in all formats. The pictures for other programs are the
// image itself when it has no alpha plane or at most 8 bits per pixel, else a 24-bit copy
// flattened over the background colour. FALSE when the image record could not be written.
bool CopyImageToClipboard(CDibImage* image);
// The image of the private format (the caller owns it), made for `doc`; null when `data`
// does not offer the format or its bytes are not a whole, valid image record.
CDibImage* ReadClipboardImage(const QMimeData* data, CImageDoc* doc);
// ReadClipboardImage on the desktop clipboard as it is now; the document side reads the
// private format through it (SetOwnClipboardImageReader).
CDibImage* ReadDesktopClipboardImage(CImageDoc* doc);
// Whether the clipboard offers the private format.
bool ClipboardHasPrivateImage();
