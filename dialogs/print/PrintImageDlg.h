#pragma once
// "Photo Print": open images printed as photo layouts (one a page, two 4 x 6 inch, four
// 3.5 x 5 inch, or a contact sheet of 42), each cropped or scaled to its place, with a
// preview of the page on the current printer. The plain logic; the window is
// PrintImageDlgView.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <cairo.h>

#include "platform/win_types.h"

class CImageDoc;
class PrinterDC;

// Layouts of the radio group 980.
inline constexpr int kPhotoFullPage = 0;
inline constexpr int kPhoto4x6 = 1;
inline constexpr int kPhoto3x5 = 2;
inline constexpr int kPhotoContactSheet = 3;
// Fit modes of the radio group 8759.
inline constexpr int kPhotoCropToFit = 0;
inline constexpr int kPhotoScaleToFit = 1;

// The sheet as the printer reports it.
struct PhotoSheet {
    int width = 0; // PHYSICALWIDTH
    int height = 0;
    int dpiX = 0;
    int dpiY = 0;
    int offsetX = 0; // PHYSICALOFFSETX
    int offsetY = 0;
    bool portrait = true;
};

// Pictures a page of the layout holds: 1, 2, 4 or 42.
int PhotoPicturesPerPage(int layout);
// The place of the page's k-th picture in device pixels of the sheet. `preview` lays the
// full page and the contact sheet out in the printable area instead of the whole sheet.
RECT PhotoPlace(int layout, int k, const PhotoSheet& sheet, bool preview = false);
// Where the image goes in its place and which part of it: crop-to-fit takes a centred strip
// of the place's size from an image larger than the place; otherwise the whole image is
// fitted to the place's aspect.
struct PhotoPicture {
    RECT dest;
    RECT source;
};
PhotoPicture FitPhoto(const RECT& place, int imageWidth, int imageHeight, int fitMode);

class CPrintImageDlg {
public:
    explicit CPrintImageDlg(std::vector<CImageDoc*> documents);

    // Printer texts and sheet from the printer; nothing changes without one.
    void UpdatePrinterInfo();
    void CountPages();
    void UpdateFirstImage();
    // Draws the shown page into the preview image of the given size.
    void DrawPreview(int width, int height);
    // Composes the page from `firstImage` at printer resolution and prints it as a job of its
    // own; 0, or the string id of the message to show.
    UINT PrintPage(int firstImage);
    // "Print All": every page in order, in one job, while m_bPrinting stays set (Cancel
    // clears it, and the run stops after the page being sent). A cancel in the "Printing"
    // dialog ends the job unprinted and clears m_bPrinting. 0, or the string id of the
    // message to show.
    UINT PrintAllPages();

    void OnLayout(int layout);
    void OnFitMode(int fitMode);
    void OnNextPage();
    void OnPreviousPage();
    // "Print": the page shown; 0 or a string id.
    UINT OnPrint();
    // Stores the layout, fit mode and copies as "Print" and "Print All" do; FALSE with no
    // pages.
    BOOL TakeSettings();
    // A document closed while the dialog is open leaves its list.
    void DocumentClosing(CImageDoc* doc);

    // "Page n of m".
    std::string PageText() const;
    const std::vector<CImageDoc*>& Documents() const { return m_documents; }
    cairo_surface_t* Preview() const { return m_preview.get(); }

    int m_nCopies = 1;
    int m_nLayout = 0;
    int m_nFitMode = 1;
    BOOL m_bHeader = FALSE;
    std::string m_strOrientation;
    std::string m_strPaperSize;
    std::string m_strResolution;
    int m_nFirstImage = 0;
    int m_nPageCount = 0;
    int m_nCurrentPage = 0;
    BOOL m_bPrinting = FALSE;
    PhotoSheet m_sheet;

private:
    struct SurfaceFree {
        void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
    };
    using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;
    // Draws the pictures of the page from `firstImage` onto `cr`, each place mapped by
    // `toTarget` (the sheet itself, or the preview's scaled sheet).
    void DrawPictures(cairo_t* cr, int firstImage, bool preview, double scale, double left,
                      double top);
    // The page from `firstImage` on a white sheet at printer resolution; null when the sheet
    // is more than a drawing surface can hold.
    Surface ComposePage(int firstImage);
    // The pages from the given first images, in order, in one job; before each page after
    // the first, `goOn` may end the run.
    UINT PrintPages(const std::vector<int>& firstImages, const std::function<bool()>& goOn);

    std::vector<CImageDoc*> m_documents;
    Surface m_preview;
};
