// Loading an image from a file of another format than the work file, and pasting one from
// the clipboard.

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "base/state/program_state.h"
#include "image/DibImage.h"
#include "image/ImageFormatRegistry.h"
#include "image/bmp_headers.h"
#include "image/dib.h"
#include "image/dib_bitmap_forms.h"
#include "image/dib_surface.h"
#include "image/dib_unpack.h"
#include "image/file_sniff.h"
#include "image/image_document_sink.h"
#include "image/picture_loader.h"
#include "platform/clipboard.h"
#include "platform/message_box.h"
#include "res/image_strings.h"

namespace {

bool is_loadable_type(WORD fileType)
{
    return fileType >= FILETYPE_BMP && fileType <= FILETYPE_RAW && fileType != FILETYPE_PIC;
}

// Accepts uncompressed 1, 4, 8 and 24-bit blocks. Others, such as 16 or 32 bits, go through
// ConvertDibToPlain before they are attached.
bool is_plain_dib(HGLOBAL dib)
{
    BITMAPINFOHEADER header;
    if (!dib_get_info_header(dib, &header))
        return false;
    const WORD bits = header.biBitCount;
    return header.biCompression == BI_RGB && (bits == 1 || bits == 4 || bits == 8 || bits == 24);
}

// The types whose failed reads the picture loader takes over.
bool has_picture_fallback(WORD fileType)
{
    return fileType == FILETYPE_JPEG || fileType == FILETYPE_TIFF;
}

// The flag is cleared as it is used, so it affects a single load.
void take_one_shot_raw_request(WORD& fileType)
{
    if (g_pProgramState && g_pProgramState->openAsCameraRaw) {
        fileType = FILETYPE_RAW;
        g_pProgramState->openAsCameraRaw = false;
    }
}

// Must run before ConvertTo24Bit, after which the file's own depth can no longer be read from the
// image.
void record_loaded_depth(CDibImage& image, int bitCount)
{
    image.m_nOrigBitCount = bitCount;
    if (CImageDoc* doc = image.GetDocument())
        image_document_sink().set_bit_depth(doc, bitCount);
}

} // namespace

// Tries the reader for the given type, then at most one more chosen from the file's content, then
// the picture loader for JPEG and TIFF names. Once a reader hands over a DIB or an image, the
// result of attaching it is final, even a failure.
LRESULT CDibImage::LoadFile(const char* path, WORD fileType, int /*unused*/)
{
    take_one_shot_raw_request(fileType);
    // Kept because `fileType` may change below while the fallback depends on the type first asked
    // for. It is taken after the raw request, so a forced raw load has no picture fallback.
    const WORD namedType = fileType;
    bool retried = false;
    // A name the file-type table does not know leaves the type to the file's content.
    if (fileType == 0) {
        FileTypeCode sniffed = 0;
        if (SniffFileType(path, &sniffed))
            fileType = sniffed;
        // Set even when sniffing failed, since looking at the same content again would bring
        // nothing new.
        retried = true;
    }
    while (is_loadable_type(fileType)) {
        ImageReadResult result;
        if (ImageFileReader reader = FindImageReader(fileType))
            result = reader(path, *this);
        if (result.finished)
            return result.finished;
        if (result.dib)
            return AttachLoadedDib(result.dib);
        if (result.image)
            return AdoptImage(result.image);
        FileTypeCode sniffed = 0;
        // A file named as JPEG that holds another format gets here after the JPEG reader returns
        // nothing; the sniffed type then has one pass. The flag stops the loop from repeating when
        // that fails too.
        if (retried || !SniffFileType(path, &sniffed))
            break;
        retried = true;
        fileType = sniffed;
    }
    // What the JPEG or TIFF reader could not read, the picture loader reads by its content;
    // only after the sniffed reader, which keeps a GIF's transparency or a JPEG's markers
    // that a plain picture loses.
    if (has_picture_fallback(namedType))
        if (HGLOBAL dib = LoadPictureAsDib(path))
            return AttachLoadedDib(dib);
    return 0;
}

// Takes ownership of `dib`: it ends up in this image or is freed, so callers must not touch it
// afterwards. A true result means that the pixels are attached and ConvertTo24Bit has been called
// on them.
BOOL CDibImage::AttachLoadedDib(HGLOBAL dib)
{
    if (!dib)
        return FALSE;
    {
        // A trial lock in its own scope, so it is released before the block is converted or
        // attached.
        GlobalLockGuard lock(dib);
        if (!lock) {
            AfxMessageBox(IDS_IMAGE_LOW_MEMORY);
            GlobalFree(dib);
            return FALSE;
        }
    }
    if (!is_plain_dib(dib)) {
        // A depth that cannot be widened fails the load: the image must never hold pixels
        // the rest of the program cannot address.
        HGLOBAL plain = ConvertDibToPlain(dib);
        GlobalFree(dib);
        if (!plain)
            return FALSE;
        dib = plain;
    }
    if (!Attach(dib)) {
        GlobalFree(dib);
        return FALSE;
    }
    record_loaded_depth(*this, m_nBitCount);
    ConvertTo24Bit();
    return TRUE;
}

// Moves the pixels and alpha of `image` into this one and deletes `image` whether or not that
// works. The caller's pointer is dead afterwards.
BOOL CDibImage::AdoptImage(CDibImage* image)
{
    if (!image)
        return FALSE;
    record_loaded_depth(*this, image->m_nBitCount);
    // Detaching first keeps the block from going away with `image`. If it cannot be attached here,
    // nobody else holds it and it is freed below.
    HGLOBAL dib = image->Detach();
    const BOOL attached = Attach(dib);
    if (attached) {
        ConvertTo24Bit();
        TakeAlpha(image);
        image->ReleaseAlpha();
    } else {
        GlobalFree(dib);
    }
    delete image;
    return attached;
}

// The bitmap form is tried when the DIB form is absent and also when it is present but cannot be
// attached.
BOOL CDibImage::PasteFromClipboard()
{
    return PasteDibFromClipboard() || PasteBitmapFromClipboard();
}

BOOL CDibImage::PasteDibFromClipboard()
{
    ImageClipboard* clipboard = GetImageClipboard();
    HGLOBAL dib = clipboard ? clipboard->GetDib() : nullptr;
    return dib && AttachLoadedDib(dib);
}

BOOL CDibImage::PasteBitmapFromClipboard()
{
    ImageClipboard* clipboard = GetImageClipboard();
    cairo_surface_t* bitmap = clipboard ? clipboard->GetBitmap() : nullptr;
    if (!bitmap)
        return FALSE;
    HGLOBAL dib = dib_from_bitmap(bitmap);
    // The surface is released whether or not the conversion worked, since the DIB is what gets
    // attached.
    cairo_surface_destroy(bitmap);
    return dib && AttachLoadedDib(dib);
}

// Calls Attach directly, without the depth recording and the conversion to 24 bits that
// AttachLoadedDib performs.
BOOL CDibImage::AttachBmpMemory(HGLOBAL bmp)
{
    HGLOBAL dib = dib_from_bmp_memory(bmp);
    if (dib && Attach(dib))
        return TRUE;
    GlobalFree(dib);
    return FALSE;
}

HGLOBAL CDibImage::ToBmpMemory() const
{
    return dib_to_bmp_memory(m_hDIB);
}

BOOL CDibImage::CaptureWindow(HWND window, const RECT* rect)
{
    HGLOBAL dib = dib_capture_window(window, rect);
    if (dib && Attach(dib))
        return TRUE;
    GlobalFree(dib);
    return FALSE;
}

BOOL IsImageOnClipboard()
{
    ImageClipboard* clipboard = GetImageClipboard();
    return clipboard && clipboard->HasImage();
}

CDibImage* CreateImageFromBitmap(cairo_surface_t* bitmap)
{
    HGLOBAL dib = dib_from_bitmap(bitmap);
    // The unique_ptr deletes the image on the failure path; release() hands it to the caller on
    // success.
    auto image = std::make_unique<CDibImage>();
    if (!dib || !image->Attach(dib)) {
        GlobalFree(dib);
        return nullptr;
    }
    return image.release();
}

CDibImage* GdiplusBitmapToDib(cairo_surface_t* bitmap)
{
    if (!bitmap || cairo_surface_status(bitmap) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    std::unique_ptr<CDibImage> image(CreateImageFromBitmap(bitmap));
    if (!image || !image->CreateAlpha(255))
        return nullptr;
    // Of cairo's formats handled here, just ARGB32 goes on to the alpha step; others are returned
    // with the opaque plane made above.
    if (cairo_image_surface_get_format(bitmap) != CAIRO_FORMAT_ARGB32)
        return image.release();
    BYTE* bits = image->GetBits();
    if (!bits)
        return nullptr;
    // Cairo keeps colours premultiplied by alpha; the image keeps them apart.
    cairo_surface_flush(bitmap);
    const unsigned char* data = cairo_image_surface_get_data(bitmap);
    const int stride = cairo_image_surface_get_stride(bitmap);
    for (int y = 0; y < image->GetHeight(); ++y) {
        // An ARGB32 pixel is a native-endian 32-bit value with alpha in the top byte, so it is
        // read as a whole and shifted.
        const auto* src = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
        BYTE* pixel = image->GetPixelPtr(0, y, bits);
        BYTE* alpha = image->GetAlphaPtr(0, y);
        for (int x = 0; x < image->GetWidth(); ++x, pixel += 3) {
            const int a = int(src[x] >> 24);
            alpha[x] = BYTE(a);
            // Adding a / 2 rounds to nearest: a stored 64 at alpha 128 becomes (16320 + 64) / 128
            // = 128. Alpha 0 gives black and avoids a division by zero, and the cap at 255 covers
            // a channel larger than its alpha.
            for (int c = 0; c < 3; ++c)
                pixel[c] = BYTE(a ? std::min(255, (pixel[c] * 255 + a / 2) / a) : 0);
        }
    }
    GlobalUnlock(image->GetHandle());
    return image.release();
}
