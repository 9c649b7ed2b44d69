#pragma once
// Printing an image with the print options of the program state: placement on the sheet,
// the header line, copies, and sending a composed page.

#include <string>

#include "platform/global_memory.h"
#include "platform/win_types.h"

class PrinterDC;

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

// Prints a composed page (32-bit, top-down) at (x, y, cx, cy) of the printer, all copies in
// one job. 0, or the string id of "Error printing file".
UINT PrintPageBitmap(const char* name, const BYTE* pixels, int width, int height, int stride,
                     int x, int y, int cx, int cy);

// The copies to print: the program state's count, at least 1 and at most 32767.
int PrintCopies();
