#pragma once
// Printing an image with the print options of the program state: placement on the sheet,
// the header line, copies, and sending a composed page.

#include <memory>
#include <string>

#include "platform/global_memory.h"
#include "platform/win_types.h"

class PrinterDC;
class PrintingDlg;

// Modes of PrintDib.
inline constexpr WORD kPrintDibBestFit = 1;
inline constexpr WORD kPrintDibStretch = 2;
inline constexpr WORD kPrintDibScale = 3;
inline constexpr WORD kPrintDibMargins = 4;

// The largest rectangle of the image's aspect ratio centred in `area`.
RECT FitRectToAspect(const RECT& area, int width, int height);

// On entry `rect` holds scale x in left, scale y in top and the header height in bottom; on
// return the image's place in device pixels of the printable area.
void ComputePrintRect(const PrinterDC& dc, RECT* rect, WORD mode, int width, int height);

// Draws the part of the image (info and bits of a packed DIB) placed at `dest` that falls
// into `band`.
void StretchDibIntoRect(PrinterDC& dc, const RECT* dest, const RECT* band,
                        const BITMAPINFO* info, const void* bits);

// The header line: the date, the file name of `path` and "Page: n", underlined.
void DrawPrintHeader(PrinterDC& dc, int page, const char* path);

// Prints the packed DIB with the current print options (one job per copy); a null DIB or no
// printer prints nothing.
void PrintImage(HGLOBAL dib, const char* path);
void PrintDib(HGLOBAL dib, WORD mode, WORD scaleX, WORD scaleY, const char* path);

// One print job of composed pages (32-bit, top-down) with the "Printing" dialog shown while
// it is open. Every page is sent as many times as the copies say, all in this one job, so a
// file receives every page and a printer takes them together.
class PageBitmapJob {
public:
    // Starts the job on the printer; Failure() tells whether it could.
    explicit PageBitmapJob(const char* name);
    // Ends the job, so that the pages sent print; a cancelled job prints nothing.
    ~PageBitmapJob();
    PageBitmapJob(const PageBitmapJob&) = delete;
    PageBitmapJob& operator=(const PageBitmapJob&) = delete;

    // 0 once the job started, else the string id of "Error printing file".
    UINT Failure() const;
    // Sends the page at (x, y, cx, cy) of the printer once for every copy. FALSE once the
    // user cancelled in the "Printing" dialog, which ends the job unprinted.
    BOOL SendPage(const BYTE* pixels, int width, int height, int stride, int x, int y, int cx,
                  int cy);
    // Lets waiting events through between pages; FALSE as SendPage.
    BOOL Continue();

private:
    std::unique_ptr<PrinterDC> m_dc;
    std::unique_ptr<PrintingDlg> m_status;
    bool m_aborted = false;
};

// The copies to print: the program state's count, at least 1 and at most 32767.
int PrintCopies();
