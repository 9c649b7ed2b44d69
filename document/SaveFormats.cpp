// The mappings between file types, save formats, Save As filter entries, extensions and
// export modes, and the program's current save format.

#include <strings.h>

#include "base/state/program_state.h"
#include "base/text/path_parts.h"
#include "document/ImageDocSave.h"
#include "image/ImageFormatRegistry.h"
#include "res/file_type_codes.h"

namespace {

// Ignores case, so DIB matches dib; `extension` is given without a dot.
bool has_extension(const std::string& path, const char* extension)
{
    return strcasecmp(GetFileExtension(path).c_str(), extension) == 0;
}

// Save format 11 when the program state is missing (tests without one, shutdown).
int g_saveFormatWithoutState = kSaveFormatNone;

} // namespace

// The path matters only for bitmaps, where one file type covers three save formats told apart by
// extension. A type without a case, such as FILETYPE_ZJW, gives kSaveFormatNone.
int FormatIndexFromType(const std::string& path, int fileType)
{
    switch (fileType) {
    case FILETYPE_BMP:
        return has_extension(path, "dib")   ? kSaveFormatDib
               : has_extension(path, "rle") ? kSaveFormatRle
                                            : kSaveFormatBmp;
    case FILETYPE_GIF:
        return kSaveFormatGif;
    case FILETYPE_JPEG:
        return kSaveFormatJpeg;
    case FILETYPE_PCX:
        return kSaveFormatPcx;
    case FILETYPE_TGA:
        return kSaveFormatTga;
    case FILETYPE_TIFF:
        return kSaveFormatTiff;
    case FILETYPE_PNG:
        return kSaveFormatPng;
    default:
        return kSaveFormatNone;
    }
}

// Bitmaps take entries 1 to 3 by extension, so a path ending in .rle gives 3. Types without an
// entry of their own give 10.
int SaveFilterIndexFromType(const std::string& path, int fileType)
{
    switch (fileType) {
    case FILETYPE_ZJW:
        return 0;
    case FILETYPE_BMP:
        return has_extension(path, "dib") ? 2 : has_extension(path, "rle") ? 3 : 1;
    case FILETYPE_JPEG:
        return 4;
    case FILETYPE_PCX:
        return 5;
    case FILETYPE_TGA:
        return 6;
    case FILETYPE_TIFF:
        return 7;
    case FILETYPE_PNG:
        return 8;
    case FILETYPE_GIF:
        return 9;
    default:
        return 10;
    }
}

// Counts entries one higher than SaveFilterIndexFromType does: JPEG is 4 there and 5 here. An
// index from that function must not be passed in unchanged.
int FormatFromFilterIndex(int filterIndex)
{
    // Covers zero and negative indexes too.
    if (filterIndex <= 4)
        return kSaveFormatBmp;
    switch (filterIndex) {
    case 5:
        return kSaveFormatJpeg;
    case 6:
        return kSaveFormatPcx;
    case 7:
        return kSaveFormatTga;
    case 8:
        return kSaveFormatTiff;
    case 9:
        return kSaveFormatPng;
    case 10:
        return kSaveFormatGif;
    default:
        return kSaveFormatNone;
    }
}

// Going to a file type and back through FormatIndexFromType keeps DIB or RLE only if the path has
// the matching extension, because all three bitmap formats share one type.
int FileTypeFromFormat(int saveFormat)
{
    switch (saveFormat) {
    case kSaveFormatBmp:
    case kSaveFormatDib:
    case kSaveFormatRle:
        return FILETYPE_BMP;
    case kSaveFormatGif:
        return FILETYPE_GIF;
    case kSaveFormatJpeg:
        return FILETYPE_JPEG;
    case kSaveFormatPcx:
        return FILETYPE_PCX;
    case kSaveFormatTga:
        return FILETYPE_TGA;
    case kSaveFormatTiff:
        return FILETYPE_TIFF;
    case kSaveFormatPng:
        return FILETYPE_PNG;
    default:
        return 0;
    }
}

// Returns string literals, without a dot, which the caller must not free.
const char* SaveExtensionOfFormat(int saveFormat)
{
    switch (saveFormat) {
    case kSaveFormatBmp:
        return "bmp";
    case kSaveFormatGif:
        return "gif";
    case kSaveFormatJpeg:
        return "jpg";
    case kSaveFormatPcx:
        return "pcx";
    case kSaveFormatTga:
        return "tga";
    case kSaveFormatTiff:
        return "tif";
    case kSaveFormatPng:
        return "png";
    default:
        return "zjw";
    }
}

// Combines a colour flag with an optional transparency flag. PNG at depth 24 gives true colour
// with transparency, and at depth 8 a palette with transparency. JPEG and GIF ignore the depth:
// JPEG is true colour without transparency, GIF a palette with it.
int ExportModeOf(int saveFormat, int colourDepth)
{
    switch (saveFormat) {
    case kSaveFormatJpeg:
        return kExportTrueColour;
    case kSaveFormatGif:
        return kExportPalette | kExportKeepsTransparency;
    case kSaveFormatTiff:
    case kSaveFormatPng:
    case kSaveFormatTga: // in 32-bit files
        return colourDepth > 8 ? kExportTrueColour | kExportKeepsTransparency
                               : kExportPalette | kExportKeepsTransparency;
    // Bitmaps and PCX end here: the depth picks the colour flag, and transparency is not kept.
    default:
        return colourDepth <= 8 ? kExportPalette : kExportTrueColour;
    }
}

// Reads the same store that SetCurrentSaveFormat writes as long as the program state neither
// appears nor goes away in between. BuildSaveImage takes its format from here, so the format must
// be set before an image is built.
int GetCurrentSaveFormat()
{
    return g_pProgramState ? g_pProgramState->exportFormat : g_saveFormatWithoutState;
}

void SetCurrentSaveFormat(int saveFormat)
{
    if (g_pProgramState)
        g_pProgramState->exportFormat = saveFormat;
    else
        g_saveFormatWithoutState = saveFormat;
}
