#pragma once
// Saving a document (ImageDocSave.cpp, SaveFormats.cpp): how its file type maps to the
// export formats and to the entries of the Save As filter list, the export modes and
// preparation steps, and the Save As file chooser the application installs (the document
// side shows no windows).

#include <optional>
#include <string>
#include <vector>

#include "platform/win_types.h"

class CDibImage;
class CImageDoc;

// Bits of an export mode.
inline constexpr int kExportTrueColour = 1;
inline constexpr int kExportPalette = 4;
inline constexpr int kExportKeepsTransparency = 8;

// Preparation steps of an export, in the order decided.
enum ExportAction : int {
    kExportFlatten = 0,
    kExportMergeVisible = 3,
    kExportAskPalette = 4,
    kExportApplyMasks = 5,
    kExportFlattenKeepingTransparency = 6,
    kExportCopyOnly = 7,
};

// The SaveFormat of a file type; BMP files by their extension ("dib" 1, "rle" 2, else 0);
// 11 for types without an export writer.
int FormatIndexFromType(const std::string& path, int fileType);
// The zero-based entry of the Save As filter list that shows a file of this type.
int SaveFilterIndexFromType(const std::string& path, int fileType);
// The SaveFormat of a Save As filter entry counted from 1.
int FormatFromFilterIndex(int filterIndex);
// The file type a SaveFormat writes; 0 for none.
int FileTypeFromFormat(int saveFormat);
// The extension a path without one gets for the SaveFormat ("zjw" for none).
const char* SaveExtensionOfFormat(int saveFormat);
// The export mode of a SaveFormat for a document of the colour depth.
int ExportModeOf(int saveFormat, int colourDepth);

// The current SaveFormat of the program (the pending export's format).
int GetCurrentSaveFormat();
void SetCurrentSaveFormat(int saveFormat);

// The Save As dialog's answer: the chosen path and filter entry (counted from 1).
struct SaveAsChoice {
    std::string path;
    int filterIndex = 1;
};
// Shows the Save As dialog for the document, starting at the filter entry (counted from 1)
// in the folder; nothing when cancelled.
using SaveAsChooser = std::optional<SaveAsChoice> (*)(CImageDoc& doc, int filterIndex,
                                                      const std::string& folder);
// Installs the chooser and returns the one installed before; without one Save As does nothing.
SaveAsChooser SetSaveAsChooser(SaveAsChooser chooser);

// The options an export format asks for before it is written (the GIF, JPEG, PNG and TIFF
// options dialogs); the asker edits them and answers FALSE for Cancel.
struct SaveOptionsRequest {
    int saveFormat = 0;
    BOOL interlace = FALSE;   // GIF, PNG
    BOOL progressive = FALSE; // JPEG
    int quality = 75;         // JPEG, 0..100
    BOOL hasSound = FALSE;    // JPEG: the document has a sound block
    BOOL saveSound = TRUE;    // JPEG: keep that block (the document's choice so far)
    int compression = 0;      // TIFF choice: 0 none, 1 LZW, 2 PackBits, 3 Deflate, 4 JPEG
    std::string comment;      // GIF, JPEG, TIFF
};
using SaveOptionsAsker = BOOL (*)(SaveOptionsRequest& request);
// Installs the asker and returns the one installed before; without one the options stand as
// prepared, as when the caller asks for no dialog.
SaveOptionsAsker SetSaveOptionsAsker(SaveOptionsAsker asker);
// The Save Image preview of an export that needs one: shows the flattened image as it will
// be written and lets the user choose the matte and whether transparency is kept. The asker
// fills `work` with the image to write, or answers FALSE for Cancel.
struct SaveImageRequest {
    CImageDoc* doc = nullptr;
    const CDibImage* source = nullptr;
    BOOL reduceColors = FALSE; // the export asks for a palette image
    std::string text;          // shown above the preview
    COLORREF matte = COLORREF(-1);
    BOOL transparency = FALSE;
    CDibImage* work = nullptr;
};
using SaveImageAsker = BOOL (*)(SaveImageRequest& request);
// Installs the asker and returns the one installed before; without one the image is built
// from the stored choice, as when the caller asks for no dialog.
SaveImageAsker SetSaveImageAsker(SaveImageAsker asker);

// The TIFF compression number of a TIFF options choice (1 for a choice out of range).
int TiffCompressionOfChoice(int choice);

// The preparation steps an export of the document in the mode needs (ExportAction values,
// empty when the one visible layer can be written as it is); nothing when no layer is
// visible.
std::optional<std::vector<int>> DecideExportSteps(const CImageDoc& doc, int mode);
