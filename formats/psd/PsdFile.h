#pragma once
// Layered PSD files, read only: layers with masks, blend modes, opacity and offsets, the
// merged image of files without layers, extra channels and a few image resources.

struct ImportImage;

// A new import image of the file, or null when it is missing, damaged or of a colour mode
// other than bitmap, greyscale, indexed, RGB and duotone. The caller frees it with
// import_image_free.
ImportImage* ReadPsdFile(const char* path);

// Registers the reader for file type 210.
void RegisterPsdFormat();
