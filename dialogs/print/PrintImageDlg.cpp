/*
 * Arranges the pictures of the documents on photo sheets, previews a sheet and prints one or all
 * of them. PhotoPlace gives the place on the sheet, FitPhoto the part of the image that goes
 * there, and DrawPictures joins them for preview and printer alike. Everything rests on m_sheet
 * and m_nPageCount, which the constructor does not fill: UpdatePrinterInfo has to read the printer
 * and CountPages or OnLayout has to count before printing. PrintPages then composes each sheet in
 * memory and sends it through one PageBitmapJob.
 */
#include "dialogs/print/PrintImageDlg.h"

#include <algorithm>
#include <cstdio>

#include "base/settings/profile.h"
#include "base/state/program_state.h"
#include "dialogs/print/PrintCore.h"
#include "dialogs/print/PrinterDC.h"
#include "document/ImageDoc.h"
#include "document/PaperComposite.h"
#include "image/DibImage.h"
#include "platform/string_table.h"
#include "res/print_strings.h"

namespace {

constexpr char kDefaultSection[] = "Default";
constexpr char kLayoutKey[] = "photo print layout";
constexpr char kFitKey[] = "photo print scale";

std::string Formatted(UINT id, double a, double b)
{
    char text[128];
    // The string resource must take exactly two doubles; longer text is cut at 127 characters.
    std::snprintf(text, sizeof text, LoadResString(id).c_str(), a, b);
    return text;
}

// Draws the image's source rectangle into the destination rectangle.
void DrawPicture(cairo_t* cr, const CDibImage& image, const RECT& dest, const RECT& source)
{
    image.Draw(cr, &dest, &source);
}

} // namespace

// The counts must agree with the places PhotoPlace knows: 42 is its contact grid of 6 x 7. They
// also set the step from one page's first image to the next.
int PhotoPicturesPerPage(int layout)
{
    switch (layout) {
    case kPhoto4x6: return 2;
    case kPhoto3x5: return 4;
    case kPhotoContactSheet: return 42;
    default: return 1;
    }
}

// Returns the place of picture k, counted from 0 within the page, in device pixels of the sheet.
// The layouts with fixed sizes centre on the sheet and do not shrink when the paper is too small.
RECT PhotoPlace(int layout, int k, const PhotoSheet& s, bool preview)
{
    const int W = s.width;
    const int H = s.height;
    // A tenth of an inch, taken from the horizontal resolution for both directions: 30 pixels at
    // 300 dpi.
    const int g = int(s.dpiX * 0.1);
    switch (layout) {
    case kPhoto4x6: {
        // On a portrait sheet the two pictures lie 6 inches wide, one above the other; on a
        // landscape sheet they stand side by side. For 2550 x 3300 at 300 dpi a picture is 1800 x
        // 1200 with left at 375, and the tops are 1650 - 30 - 1200 = 420 and 1650 + 30 = 1680.
        const int N = s.portrait ? 6 * s.dpiX : 4 * s.dpiX;
        const int M = s.portrait ? 4 * s.dpiY : 6 * s.dpiY;
        if (s.portrait) {
            const int left = (W - N) / 2;
            const int top = k == 0 ? H / 2 - g - M : H / 2 + g;
            return {left, top, left + N, top + M};
        }
        const int top = (H - M) / 2;
        const int left = k == 0 ? W / 2 - g - N : W / 2 + g;
        return {left, top, left + N, top + M};
    }
    case kPhoto3x5: {
        const int N = s.portrait ? int(3.5 * s.dpiX) : 5 * s.dpiX;
        const int M = s.portrait ? 5 * s.dpiY : int(3.5 * s.dpiY);
        // Odd k goes to the right column and k from 2 up to the lower row, so the order is left to
        // right, then down.
        const int left = k % 2 == 0 ? W / 2 - N - g : W / 2 + g;
        const int top = k < 2 ? H / 2 - g - M : H / 2 + g;
        return {left, top, left + N, top + M};
    }
    case kPhotoContactSheet: {
        const int columns = s.portrait ? 6 : 7;
        const int rows = s.portrait ? 7 : 6;
        // The preview shows the whole paper and insets the grid by the printer's offsets; the
        // printed page takes the full sheet size.
        const int areaW = preview ? W - 2 * s.offsetX : W;
        const int areaH = preview ? H - 2 * s.offsetY : H;
        const int cellW = areaW / columns - g;
        const int cellH = areaH / rows - g;
        // Cells run row by row. On a printed portrait sheet 2550 wide at 300 dpi a cell is 2550 /
        // 6 - 30 = 395 wide; picture 8 falls in column 2, row 1, and starts at 2 * 425 = 850.
        const int left = (preview ? s.offsetX : 0) + (k % columns) * (cellW + g);
        const int top = (preview ? s.offsetY : 0) + (k / columns) * (cellH + g);
        return {left, top, left + cellW, top + cellH};
    }
    default:
        if (preview)
            return {s.offsetX, s.offsetY, W - s.offsetX, H - s.offsetY};
        return {0, 0, W, H};
    }
}

PhotoPicture FitPhoto(const RECT& place, int imageWidth, int imageHeight, int fitMode)
{
    const int placeW = place.right - place.left;
    const int placeH = place.bottom - place.top;
    if (fitMode == kPhotoCropToFit) {
        // Cropping takes the middle of the image at one image pixel per device pixel. An image of
        // 3000 x 2000 in a place of 1800 x 1200 gives x = 600 and y = 400, so the source is 600 to
        // 2400 by 400 to 1600. An excess of a single pixel halves to 0 and does not count.
        const int x = imageWidth > placeW ? (imageWidth - placeW) / 2 : 0;
        const int y = imageHeight > placeH ? (imageHeight - placeH) / 2 : 0;
        if (x != 0 || y != 0) {
            const int w = imageWidth > placeW ? placeW : imageWidth;
            const int h = imageHeight > placeH ? placeH : imageHeight;
            return {place, {x, y, x + w, y + h}};
        }
    }
    // Reached when fitting was chosen or there is nothing to crop: the whole image, centred in its
    // place.
    return {FitRectToAspect(place, imageWidth, imageHeight), {0, 0, imageWidth, imageHeight}};
}

CPrintImageDlg::CPrintImageDlg(std::vector<CImageDoc*> documents)
    : m_documents(std::move(documents))
{
    // Stored numbers are clamped because they may lie outside the known layouts and fit modes.
    // Without stored values the dialog starts with layout 0 and fit mode 1.
    m_nLayout = std::clamp(GetProfileInt(kDefaultSection, kLayoutKey, 0), 0, 3);
    m_nFitMode = std::clamp(GetProfileInt(kDefaultSection, kFitKey, 1), 0, 1);
    m_bHeader = g_pProgramState ? g_pProgramState->printHeader : FALSE;
}

void CPrintImageDlg::UpdatePrinterInfo()
{
    std::unique_ptr<PrinterDC> dc = CreatePrinterDC();
    // Without a printer the values read earlier stay as they are.
    if (!dc)
        return;
    m_sheet.width = dc->GetDeviceCaps(PHYSICALWIDTH);
    m_sheet.height = dc->GetDeviceCaps(PHYSICALHEIGHT);
    m_sheet.dpiX = dc->GetDeviceCaps(LOGPIXELSX);
    m_sheet.dpiY = dc->GetDeviceCaps(LOGPIXELSY);
    m_sheet.offsetX = dc->GetDeviceCaps(PHYSICALOFFSETX);
    m_sheet.offsetY = dc->GetDeviceCaps(PHYSICALOFFSETY);
    const int orientation = dc->GetOrientation();
    m_sheet.portrait = orientation == kOrientationPortrait;
    if (g_pProgramState)
        g_pProgramState->printOrientation = orientation;
    char dpi[64];
    std::snprintf(dpi, sizeof dpi, LoadResString(IDS_PRINTER_DPI).c_str(), unsigned(m_sheet.dpiX));
    m_strResolution = dpi;
    // Pixels divided by dpi give inches: 2550 / 300 = 8.5. The check prevents a division by zero.
    if (m_sheet.dpiX > 0 && m_sheet.dpiY > 0)
        m_strPaperSize = Formatted(IDS_PAPER_SIZE, double(m_sheet.width) / m_sheet.dpiX,
                                   double(m_sheet.height) / m_sheet.dpiY);
    m_strOrientation = LoadResString(m_sheet.portrait ? IDS_PORTRAIT : IDS_LANDSCAPE);
}

void CPrintImageDlg::CountPages()
{
    const int per = PhotoPicturesPerPage(m_nLayout);
    // Rounds up, so a partly filled page counts: 5 pictures at 4 per page give (5 + 3) / 4 = 2. No
    // documents give 0.
    m_nPageCount = (int(m_documents.size()) + per - 1) / per;
}

void CPrintImageDlg::UpdateFirstImage()
{
    m_nFirstImage = m_nCurrentPage * PhotoPicturesPerPage(m_nLayout);
}

std::string CPrintImageDlg::PageText() const
{
    char text[64];
    std::snprintf(text, sizeof text, LoadResString(IDS_PAGE_OF).c_str(), m_nCurrentPage + 1,
                  m_nPageCount);
    return text;
}

// For the preview, scale is the number of sheet pixels per preview pixel, and left and top are the
// sheet's corner in the preview. Printing draws in sheet pixels directly and ignores all three.
void CPrintImageDlg::DrawPictures(cairo_t* cr, int firstImage, bool preview, double scale,
                                  double left, double top)
{
    const int per = PhotoPicturesPerPage(m_nLayout);
    // The last page may have fewer pictures than places; a first image past the end makes the
    // count negative and draws nothing.
    const int count = std::min<int>(per, int(m_documents.size()) - firstImage);
    int drawn = 0;
    for (int k = 0; k < count; ++k) {
        CImageDoc* doc = m_documents[std::size_t(firstImage + k)];
        const PaperImage image = CompositeOnPaper(*doc);
        if (!image)
            continue;
        // The contact sheet leaves no hole for a document without a picture.
        const int place = m_nLayout == kPhotoContactSheet ? drawn : k;
        const PhotoPicture picture =
            FitPhoto(PhotoPlace(m_nLayout, place, m_sheet, preview), image->GetWidth(),
                     image->GetHeight(), m_nFitMode);
        RECT dest = picture.dest;
        if (preview) {
            // With scale 10, a sheet corner at 37 and a picture at 420, the preview position is 37
            // + 42 = 79.
            const LONG l = LONG(left + dest.left / scale);
            const LONG t = LONG(top + dest.top / scale);
            dest = {l, t, LONG(l + (picture.dest.right - picture.dest.left) / scale),
                    LONG(t + (picture.dest.bottom - picture.dest.top) / scale)};
        }
        DrawPicture(cr, *image, dest, picture.source);
        ++drawn;
    }
}

void CPrintImageDlg::DrawPreview(int width, int height)
{
    if (!m_preview || cairo_image_surface_get_width(m_preview.get()) != width ||
        cairo_image_surface_get_height(m_preview.get()) != height)
        m_preview.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(width, 1),
                                                   std::max(height, 1)));
    cairo_t* cr = cairo_create(m_preview.get());
    cairo_set_source_rgb(cr, 240 / 255.0, 240 / 255.0, 240 / 255.0);
    cairo_paint(cr);
    // Without a printer or a known sheet size the preview stays plain grey.
    if (CreatePrinterDC() && m_sheet.width > 0 && m_sheet.height > 0) {
        const RECT sheet = FitRectToAspect({0, 0, width, height}, m_sheet.width, m_sheet.height);
        // A sheet of 2550 x 3300 in a view of 330 x 330 is fitted to 255 x 330, so the scale is
        // 2550 / 255 = 10.
        const double scale = double(m_sheet.width) / (sheet.right - sheet.left);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, sheet.left, sheet.top, sheet.right - sheet.left,
                        sheet.bottom - sheet.top);
        cairo_fill(cr);
        if (m_nPageCount > 0)
            DrawPictures(cr, m_nFirstImage, true, scale, sheet.left, sheet.top);
    }
    cairo_destroy(cr);
    cairo_surface_flush(m_preview.get());
}

// Draws one sheet at full printer resolution on white. Null means it could not be composed, either
// because the sheet has no size or because the surface could not be made.
CPrintImageDlg::Surface CPrintImageDlg::ComposePage(int firstImage)
{
    if (m_sheet.width <= 0 || m_sheet.height <= 0)
        return nullptr;
    Surface page(cairo_image_surface_create(CAIRO_FORMAT_RGB24, m_sheet.width, m_sheet.height));
    if (cairo_surface_status(page.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_t* cr = cairo_create(page.get());
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    DrawPictures(cr, firstImage, false, 1, 0, 0);
    cairo_destroy(cr);
    // PrintPages reads the pixels directly, so pending drawing has to be flushed first.
    cairo_surface_flush(page.get());
    return page;
}

UINT CPrintImageDlg::PrintPages(const std::vector<int>& firstImages,
                                const std::function<bool()>& goOn)
{
    if (!CreatePrinterDC())
        return IDS_NO_PRINTER;
    std::string name;
    if (m_nLayout == kPhoto4x6)
        name = LoadResString(IDS_PAGE_4X6);
    else if (m_nLayout == kPhoto3x5)
        name = LoadResString(IDS_PAGE_3X5);
    else if (m_nLayout == kPhotoContactSheet)
        name = LoadResString(IDS_PAGE_CONTACT_SHEET);
    // The job starts with the first page composed, so a sheet that cannot be composed sends
    // nothing; the pages sent before a failure still print.
    std::unique_ptr<PageBitmapJob> job;
    for (const int firstImage : firstImages) {
        // goOn is asked only between pages, never before the first, and a null one does not stop
        // the run.
        if (job && goOn && !goOn())
            break;
        const Surface page = ComposePage(firstImage);
        if (!page)
            return IDS_ERROR_PRINTING;
        if (!job) {
            job = std::make_unique<PageBitmapJob>(name.c_str());
            if (const UINT failure = job->Failure())
                return failure;
        }
        // A cancel in the "Printing" dialog ends the run as the dialog's own Cancel does.
        if (!job->SendPage(cairo_image_surface_get_data(page.get()), m_sheet.width,
                           m_sheet.height, cairo_image_surface_get_stride(page.get()), 0, 0,
                           m_sheet.width, m_sheet.height) ||
            !job->Continue()) {
            m_bPrinting = FALSE;
            break;
        }
    }
    // A cancelled run returns 0 as well; only failures give a string id. The job's destructor ends
    // the document.
    return 0;
}

UINT CPrintImageDlg::PrintPage(int firstImage)
{
    return PrintPages({firstImage}, nullptr);
}

UINT CPrintImageDlg::PrintAllPages()
{
    const int per = PhotoPicturesPerPage(m_nLayout);
    std::vector<int> firstImages;
    for (int page = 0; page < m_nPageCount; ++page)
        firstImages.push_back(page * per);
    // m_bPrinting has to be TRUE before this call. If it is FALSE, the run stops after the first
    // page.
    return PrintPages(firstImages, [this] { return m_bPrinting != FALSE; });
}

void CPrintImageDlg::OnLayout(int layout)
{
    m_nLayout = std::clamp(layout, 0, 3);
    // The same page number means other pictures in another layout, so the view goes back to the
    // first page.
    m_nFirstImage = 0;
    m_nCurrentPage = 0;
    CountPages();
    UpdateFirstImage();
}

void CPrintImageDlg::OnFitMode(int fitMode)
{
    m_nFitMode = std::clamp(fitMode, 0, 1);
}

void CPrintImageDlg::OnNextPage()
{
    if (m_nCurrentPage + 1 < m_nPageCount) {
        ++m_nCurrentPage;
        UpdateFirstImage();
    }
}

void CPrintImageDlg::OnPreviousPage()
{
    if (m_nCurrentPage > 0) {
        --m_nCurrentPage;
        UpdateFirstImage();
    }
}

BOOL CPrintImageDlg::TakeSettings()
{
    // With no pages, neither the settings nor the copy count are stored.
    if (m_nPageCount == 0)
        return FALSE;
    WriteProfileInt(kDefaultSection, kLayoutKey, m_nLayout);
    WriteProfileInt(kDefaultSection, kFitKey, m_nFitMode);
    // PageBitmapJob takes its copies from the program state through PrintCopies, so the count must
    // be there before printing starts.
    if (g_pProgramState)
        g_pProgramState->printCopies = WORD(std::clamp(m_nCopies, 1, 32767));
    return TRUE;
}

UINT CPrintImageDlg::OnPrint()
{
    // With nothing to print the result is 0, the same as success.
    if (!TakeSettings())
        return 0;
    return PrintPage(m_nFirstImage);
}

// Must run while doc is still alive, since DrawPictures follows the stored pointers. A document
// not in the list changes nothing.
void CPrintImageDlg::DocumentClosing(CImageDoc* doc)
{
    if (std::erase(m_documents, doc) == 0)
        return;
    CountPages();
    // Steps back when the current page has vanished: with 5 pictures at 4 per page, closing one
    // while on page index 1 leaves one page and index 0. With no pages left the index is 0 too.
    m_nCurrentPage = std::min(m_nCurrentPage, std::max(m_nPageCount - 1, 0));
    UpdateFirstImage();
}
