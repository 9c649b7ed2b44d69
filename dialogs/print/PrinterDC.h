#pragma once
// The printer device that printing draws on: its metrics, its jobs and pages, and the few
// drawing calls printing needs. The program's device prints through the desktop's print
// system (QtPrinterDC.cpp); tests install a device that records what it was given.

#include <functional>
#include <memory>
#include <string>

#include "platform/win_types.h"

// Metrics of GetDeviceCaps, in device pixels or dots per inch.
inline constexpr int HORZRES = 8; // printable width
inline constexpr int VERTRES = 10;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int PHYSICALWIDTH = 110; // the whole sheet
inline constexpr int PHYSICALHEIGHT = 111;
inline constexpr int PHYSICALOFFSETX = 112; // printable area from the sheet's edge
inline constexpr int PHYSICALOFFSETY = 113;

// Text placement of DrawText.
inline constexpr UINT DT_LEFT = 0x0;
inline constexpr UINT DT_CENTER = 0x1;
inline constexpr UINT DT_RIGHT = 0x2;
inline constexpr UINT DT_VCENTER = 0x4;

// Paper orientation of a printer set-up.
inline constexpr int kOrientationPortrait = 1;
inline constexpr int kOrientationLandscape = 2;

// One printer device; coordinates are device pixels from the printable area's top-left.
class PrinterDC {
public:
    virtual ~PrinterDC() = default;

    virtual int GetDeviceCaps(int index) const = 0;
    // 1 portrait, 2 landscape.
    virtual int GetOrientation() const = 0;
    virtual std::string DeviceName() const = 0;
    virtual std::string PortName() const = 0;

    // A print job; FALSE when the print system refuses it.
    virtual BOOL StartDoc(const std::string& documentName) = 0;
    virtual BOOL StartPage() = 0;
    virtual BOOL EndPage() = 0;
    virtual BOOL EndDoc() = 0;
    // Ends the job without printing what was not yet sent.
    virtual void AbortDoc() = 0;

    // Draws the source rectangle of a packed DIB's pixels stretched into `dest`. The source
    // y counts from the bottom row, as in the bottom-up DIB.
    virtual void StretchDIBits(const RECT& dest, int srcX, int srcY, int srcWidth,
                               int srcHeight, const BITMAPINFO* info, const void* bits) = 0;
    // Copies a composed page (32-bit, top-down, `stride` bytes a row) into `dest`.
    virtual void BitBlt(const RECT& dest, const BYTE* pixels, int width, int height,
                        int stride) = 0;
    // One line of black text in the band, placed by DT_* flags.
    virtual void DrawText(const std::string& text, const RECT& band, UINT format) = 0;
    // A black line one device pixel wide.
    virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
};

// How printer devices are made: the user's chosen printer, else the default one; null when
// there is no printer.
using PrinterDCFactory = std::function<std::unique_ptr<PrinterDC>()>;
void SetPrinterDCFactory(PrinterDCFactory factory);
std::unique_ptr<PrinterDC> CreatePrinterDC();

// The printer setup dialog: TRUE when the user chose a printer.
using PrinterSetupHandler = std::function<BOOL()>;
void SetPrinterSetupHandler(PrinterSetupHandler handler);
BOOL PrinterSetup();
