/*
 * Places an image on the printer's page and sends it, either as a packed DIB or as a page composed
 * elsewhere. PrintImage picks the mode from the program state and calls PrintDib, which checks the
 * block, lets ComputePrintRect find the place and draws through StretchDibIntoRect, one job per
 * copy. PageBitmapJob instead keeps a single job open across pages and copies. Both paths poll
 * PrintingDlg and abort the job when it reports a cancel.
 */
#include "dialogs/print/PrintCore.h"

#include <algorithm>
#include <ctime>
#include <memory>

#include "base/state/program_state.h"
#include "base/text/locale_dates.h"
#include "base/text/path_utils.h"
#include "dialogs/print/PrinterDC.h"
#include "dialogs/print/PrintingDlg.h"
#include "image/dib.h"
#include "platform/global_memory.h"
#include "platform/string_table.h"
#include "res/print_strings.h"

namespace {

constexpr int kMaxCopies = 32767;

// Saturates at the 32-bit limits, so an oversized placement ends at the edge of the range and does
// not wrap to the other sign.
LONG Clamped(long long v)
{
    return LONG(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

// Today's date in the user's short date picture.
std::string TodayText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%m/%d/%Y %H:%M", &local);
    std::string text;
    if (!FormatFileDateTime(stamp, text))
        return {};
    // Keeps what stands before the first space, which drops the time. Without a space, find gives
    // npos and the limit of 40 characters applies.
    return text.substr(0, std::min<std::size_t>(text.find(' '), 40));
}

// Holds the lock on a global memory block for the object's lifetime. Bytes() is null when the lock
// failed, and then nothing is unlocked. The pointer must not be used after the object is gone.
class LockedDib {
public:
    explicit LockedDib(HGLOBAL dib) : m_dib(dib), m_bytes(static_cast<BYTE*>(GlobalLock(dib))) {}
    ~LockedDib()
    {
        if (m_bytes)
            GlobalUnlock(m_dib);
    }
    LockedDib(const LockedDib&) = delete;
    LockedDib& operator=(const LockedDib&) = delete;

    BYTE* Bytes() const { return m_bytes; }

private:
    HGLOBAL m_dib;
    BYTE* m_bytes;
};

// The header, colour table and rows of an uncompressed DIB all lie inside its block.
bool DibFitsItsBlock(const BYTE* dib, std::size_t size)
{
    // The size has to be checked before the header's fields are read.
    if (size < sizeof(BITMAPINFOHEADER))
        return false;
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
    if (header->biSize < sizeof(BITMAPINFOHEADER) || header->biSize > size ||
        header->biWidth <= 0 || header->biHeight == 0 ||
        (header->biCompression != BI_RGB && header->biCompression != BI_BITFIELDS))
        return false;
    // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 * 4 = 32
    // bytes. The 64-bit type keeps a large width times the bit count from overflowing.
    const unsigned long long stride =
        ((unsigned long long)header->biWidth * header->biBitCount + 31) / 32 * 4;
    // A negative height marks a top-down image; only its magnitude counts for the size.
    const unsigned long long rows = std::llabs((long long)header->biHeight);
    return header->biSize + dib_info_palette_size(dib) + stride * rows <= size;
}

} // namespace

int PrintCopies()
{
    const int copies = g_pProgramState ? g_pProgramState->printCopies : 1;
    return std::clamp(copies, 1, kMaxCopies);
}

// Keeps the side that limits the image and centres the other. For an area of 800 x 600 and an
// image of 400 x 400 the area is the wider one, so the new width is 400 * 600 / 400 = 600 and the
// result runs from 100 to 700. An empty area or image, or equal ratios, returns the area
// unchanged.
RECT FitRectToAspect(const RECT& area, int width, int height)
{
    RECT fitted = area;
    const double W = double(area.right) - area.left;
    const double H = double(area.bottom) - area.top;
    if (width <= 0 || height <= 0 || W <= 0 || H <= 0)
        return fitted;
    const double areaRatio = W / H;
    const double imageRatio = double(width) / height;
    if (areaRatio < imageRatio) {
        const LONG newHeight = Clamped((long long)(height * W / width));
        fitted.top = Clamped(area.top + ((long long)H - newHeight) / 2);
        fitted.bottom = Clamped((long long)fitted.top + newHeight);
    } else if (areaRatio > imageRatio) {
        const LONG newWidth = Clamped((long long)(width * H / height));
        fitted.left = Clamped(area.left + ((long long)W - newWidth) / 2);
        fitted.right = Clamped((long long)fitted.left + newWidth);
    }
    return fitted;
}

void ComputePrintRect(const PrinterDC& dc, RECT* rect, WORD mode, int width, int height)
{
    const int dpiX = dc.GetDeviceCaps(LOGPIXELSX);
    const int dpiY = dc.GetDeviceCaps(LOGPIXELSY);
    const int offX = dc.GetDeviceCaps(PHYSICALOFFSETX);
    const int offY = dc.GetDeviceCaps(PHYSICALOFFSETY);
    const int paperW = dc.GetDeviceCaps(PHYSICALWIDTH);
    const int paperH = dc.GetDeviceCaps(PHYSICALHEIGHT);
    // The rectangle is input and output at once, so its scales and header height must be taken out
    // before a mode writes the result.
    const long long scaleX = rect->left;
    const long long scaleY = rect->top;
    const int header = rect->bottom;
    // The unprintable border is taken off on both sides: 2550 wide with an offset of 75 leaves
    // 2400. The header strip comes off the height.
    const LONG printW = paperW - 2 * offX;
    const LONG printH = paperH - 2 * offY - header;
    const RECT page = {0, header, printW, header + printH};
    switch (mode) {
    case kPrintDibStretch:
        *rect = page;
        break;
    // Each image pixel becomes scaleX by scaleY device pixels, starting at the left edge below the
    // header. The result is not fitted to the page.
    case kPrintDibScale:
        *rect = {0, header, Clamped(scaleX * width), Clamped(header + scaleY * height)};
        break;
    case kPrintDibMargins: {
        const ProgramState* state = g_pProgramState;
        const double top = state ? state->printMarginTop : 0;
        const double bottom = state ? state->printMarginBottom : 0;
        const double left = state ? state->printMarginLeft : 0;
        const double right = state ? state->printMarginRight : 0;
        RECT area;
        // Margins count in inches from the paper's edge, while device coordinates start at the
        // printable corner, hence the offset is subtracted. At 300 dpi a left margin of 0.5 with
        // an offset of 75 gives 150 - 75 = 75. A margin smaller than the border would go negative
        // and is held at 0.
        area.top = std::max<LONG>(0, Clamped(header + (long long)(dpiY * top) - offY));
        area.left = std::max<LONG>(0, Clamped((long long)(dpiX * left) - offX));
        area.right = Clamped((long long)(paperW - dpiX * right - offX));
        area.bottom = Clamped((long long)(paperH - dpiY * bottom - offY));
        *rect = FitRectToAspect(area, width, height);
        break;
    }
    // Best fit, and also the fallback for an unknown mode.
    default:
        *rect = FitRectToAspect(page, width, height);
        break;
    }
}

void StretchDibIntoRect(PrinterDC& dc, const RECT* dest, const RECT* band,
                        const BITMAPINFO* info, const void* bits)
{
    const int width = info->bmiHeader.biWidth;
    const int height = std::abs(info->bmiHeader.biHeight);
    const double destW = double(dest->right) - dest->left;
    const double destH = double(dest->bottom) - dest->top;
    if (width <= 0 || height <= 0 || destW <= 0 || destH <= 0)
        return;
    const double sx = destW / width;
    const double sy = destH / height;
    // Only the overlap of image and band is drawn; the source part is then derived from this
    // overlap by dividing by the scale.
    const RECT part = {std::max(dest->left, band->left), std::max(dest->top, band->top),
                       std::min(dest->right, band->right), std::min(dest->bottom, band->bottom)};
    if (part.left >= part.right || part.top >= part.bottom)
        return;
    // Adding 0.5 and truncating rounds correctly only from zero up, which holds here because the
    // overlap never starts before dest.
    const auto round = [](double v) { return int(v + 0.5); };
    const int w = part.right - part.left;
    const int h = part.bottom - part.top;
    const int srcX = round((part.left - dest->left) / sx);
    const int b = round((part.top - dest->top) / sy);
    const int srcH = round(b + h / sy) - b;
    const int srcW = round(srcX + w / sx) - srcX;
    // The source row counts from the bottom of the image, while b counts from the top. The top 4
    // rows of a 10-row image therefore start at 10 - 0 - 4 = 6.
    dc.StretchDIBits(part, srcX, height - b - srcH, srcW, srcH, info, bits);
}

void DrawPrintHeader(PrinterDC& dc, int page, const char* path)
{
    const int dpiX = dc.GetDeviceCaps(LOGPIXELSX);
    const int dpiY = dc.GetDeviceCaps(LOGPIXELSY);
    RECT band;
    // The band leaves half an inch free on either side and runs from a quarter to half an inch
    // down. At 300 dpi that is 75 to 150, inside the inch that PrintDib reserves. The three texts
    // share it, told apart by their alignment.
    band.left = dpiX / 2;
    band.right = dc.GetDeviceCaps(HORZRES) + dpiX / 2 - dpiX;
    band.bottom = dpiY / 2;
    band.top = band.bottom - dpiY / 4;
    dc.DrawText(LoadResString(IDS_PRINT_DATE) + TodayText(), band, DT_VCENTER);
    dc.DrawText(std::string(FindNameAfterSeparator(path ? path : "")), band,
                DT_VCENTER | DT_CENTER);
    char pageText[64];
    std::snprintf(pageText, sizeof pageText, LoadResString(IDS_PRINT_PAGE).c_str(), page);
    dc.DrawText(pageText, band, DT_VCENTER | DT_RIGHT);
    dc.DrawLine(band.left, band.bottom, band.right, band.bottom);
}

void PrintImage(HGLOBAL dib, const char* path)
{
    if (!dib || !g_pProgramState)
        return;
    const ImageParams& params = g_pProgramState->imageParams;
    // A scale that truncates to nothing (or is not a number) prints one device pixel per
    // image pixel.
    const auto scale = [](float v) {
        // Fractions are cut, so 2.7 prints as 2. Values of 65536 and more also become 1.
        return WORD(v >= 1 && v < 65536 ? std::clamp(int(v), 1, 65535) : 1);
    };
    switch (params.printMode) {
    case kPrintStretch: PrintDib(dib, kPrintDibStretch, 0, 0, path); break;
    case kPrintWithinMargins: PrintDib(dib, kPrintDibMargins, 0, 0, path); break;
    case kPrintScaled:
        PrintDib(dib, kPrintDibScale, scale(params.printScaleX), scale(params.printScaleY), path);
        break;
    default: PrintDib(dib, kPrintDibBestFit, 0, 0, path); break;
    }
}

void PrintDib(HGLOBAL dib, WORD mode, WORD scaleX, WORD scaleY, const char* path)
{
    const LockedDib locked(dib);
    BYTE* bytes = locked.Bytes();
    if (!bytes || !DibFitsItsBlock(bytes, GlobalSize(dib)))
        return;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(bytes);
    const void* bits = dib_info_bits(bytes);
    std::unique_ptr<PrinterDC> dc = CreatePrinterDC();
    if (!dc)
        return;
    const BOOL header = g_pProgramState && g_pProgramState->printHeader;
    // Packs the inputs of ComputePrintRect: the scales in left and top, and a header height of one
    // inch in bottom.
    RECT rect = {scaleX, scaleY, 0, header ? dc->GetDeviceCaps(LOGPIXELSY) : 0};
    ComputePrintRect(*dc, &rect, mode, dib_width(bytes), std::abs(dib_height(bytes)));

    const std::string documentName =
        LoadResString(IDS_PRINTING) + std::string(FindNameAfterSeparator(path ? path : ""));
    PrintingDlg status(documentName, *dc);
    const int copies = PrintCopies();
    // The dialog is asked before each copy and again after drawing, so a cancel during the drawing
    // aborts the job before EndDoc would release it.
    for (int copy = 0; copy < copies && status.Continue(); ++copy) {
        if (!dc->StartDoc(documentName))
            break;
        dc->StartPage();
        if (header)
            DrawPrintHeader(*dc, 1, path);
        // The band is the whole destination, so the image goes out in one piece.
        StretchDibIntoRect(*dc, &rect, &rect, info, bits);
        if (!status.Continue()) {
            dc->AbortDoc();
            break;
        }
        dc->EndPage();
        dc->EndDoc();
    }
}

PageBitmapJob::PageBitmapJob(const char* name) : m_dc(CreatePrinterDC())
{
    if (!m_dc)
        return;
    std::string documentName =
        LoadResString(IDS_PRINTING) + std::string(FindNameAfterSeparator(name ? name : ""));
    // A name containing the temporary extension is replaced by a general title.
    if (documentName.find(LoadResString(IDS_TMP_EXTENSION)) != std::string::npos)
        documentName = LoadResString(IDS_GRAPHICS);
    if (!m_dc->StartDoc(documentName)) {
        // Dropping the device context is how a failed start is recorded: Failure, Continue and the
        // destructor all test m_dc. The status dialog is made only after a successful start, so
        // m_status exists whenever m_dc does.
        m_dc.reset();
        return;
    }
    m_status = std::make_unique<PrintingDlg>(documentName, *m_dc);
}

PageBitmapJob::~PageBitmapJob()
{
    // A cancelled job was already ended by AbortDoc, so EndDoc is left out.
    if (m_dc && !m_aborted)
        m_dc->EndDoc();
}

UINT PageBitmapJob::Failure() const
{
    return m_dc ? 0 : IDS_ERROR_PRINTING;
}

BOOL PageBitmapJob::Continue()
{
    if (!m_dc || m_aborted)
        return FALSE;
    if (!m_status->Continue()) {
        // The flag stays set, so AbortDoc runs once and later calls return FALSE at the top.
        m_aborted = true;
        m_dc->AbortDoc();
    }
    return !m_aborted;
}

BOOL PageBitmapJob::SendPage(const BYTE* pixels, int width, int height, int stride, int x,
                             int y, int cx, int cy)
{
    const RECT dest = {x, y, x + cx, y + cy};
    const int copies = PrintCopies();
    // Copies of a page follow each other directly: two pages at three copies come out as 1, 1, 1,
    // 2, 2, 2.
    for (int copy = 0; copy < copies; ++copy) {
        if (!Continue())
            return FALSE;
        m_dc->StartPage();
        m_dc->BitBlt(dest, pixels, width, height, stride);
        m_dc->EndPage();
    }
    return TRUE;
}
