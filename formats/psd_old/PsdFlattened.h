#pragma once
// The older PSD reader: a file of layers, masks and extra channels read into one flattened
// image. It keeps its own file walk and blend-key table; nothing but the import image model
// is shared with the layered PSD import.

class CDibImage;
class CImageDoc;

// The file's visible layers composited into one image (or its composite image when it has no
// layers); the caller owns the result. Null when the file is missing, damaged or of a mode or
// depth the reader does not take. When `doc` is given and the read succeeds, the document takes
// the file's resolution and its extra channels as hidden alpha channels; a failed read leaves
// the document untouched.
CDibImage* psd_load_flattened(const char* path, CImageDoc* doc);
