/*
 * Calls the registration function of each built-in format in turn, from BMP to TIFF. It keeps no
 * state of its own: what gets registered, and where, is up to the called functions.
 */
#include "formats/BuiltInImageFormats.h"

#include "formats/bmp/BmpFile.h"
#include "formats/gif/GifFile.h"
#include "formats/jpeg/JpegFile.h"
#include "formats/pcx/PcxFile.h"
#include "formats/photocd/PhotoCdFile.h"
#include "formats/png/PngFile.h"
#include "formats/psd/PsdFile.h"
#include "formats/raw/RawFormat.h"
#include "formats/tga/TgaFile.h"
#include "formats/tiff/TiffFile.h"

// Each new format adds its line.
void RegisterBuiltInImageFormats()
{
    RegisterBmpFormat();
    RegisterGifFormat();
    RegisterJpegFormat();
    RegisterPcxFormat();
    RegisterPhotoCdFormat();
    RegisterPngFormat();
    RegisterPsdFormat();
    RegisterRawFormat();
    RegisterTgaFormat();
    RegisterTiffFormat();
}
