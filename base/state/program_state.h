#pragma once
// The program-wide state block. Every subsystem reads and writes its fields directly through
// g_pProgramState. It is also the channel for opening a file or creating an image: the
// caller fills the file or new-image fields, then calls the opening or creating operation,
// and the document reads the same fields while it opens or creates itself. Those fields
// are scratch values that nothing relies on afterwards.

#include <string>

#include "platform/gdi_palette.h"
#include "platform/global_memory.h"
#include "platform/win_types.h"
#include "platform/window_messages.h"

// Print modes of ImageParams::printMode.
constexpr int kPrintBestFit = 3701;
constexpr int kPrintStretch = 3702;
constexpr int kPrintWithinMargins = 3703;
constexpr int kPrintScaled = 3704;

// openFilterIndex of a new image taken from the clipboard or a scanner.
constexpr WORD kOpenFromClipboardOrScanner = 99;

// Parameters of printing and of the next new document. The document's save options, the
// JPEG codec and the view's paste scaling add members of their own here; the creating
// commands reset the new-image members before each new document.
struct ImageParams {
    int printMode = 0;        // kPrintBestFit ... kPrintScaled ("print option")
    float printScaleX = 0.0f; // scale factors of kPrintScaled
    float printScaleY = 0.0f;
    void* printObject = nullptr;         // a drawing object kept for printing
    HGLOBAL newImageSource = nullptr;    // a packed DIB handed over by a scan, else null
    int newImageBitsPerPixel = 0;        // 24
    int newImageBackground = 0;          // COLORREF, or -1 for none
    int newImageResolution = 0;          // pixels per inch
    void* newImageSaveOptions = nullptr; // save settings handed to the new document
    int newImageTransparent = 0;         // 1: the new layer starts fully transparent
};

struct ProgramState {
    WORD exportBitsPerPixel = 0; // colour depth of the image about to be exported
    int printOrientation = 0;    // 1 portrait, 2 landscape
    int printHeader = 0;         // 1 prints date, file name and page number above the image
    int newImageWidth = 0;       // size in pixels of the next new document
    int newImageHeight = 0;
    HWND printingDialog = nullptr;  // the "Printing" dialog while a job runs
    int printAbort = 0;             // 1 once the user cancels printing
    HGLOBAL printDevMode = nullptr; // the printer set-up the user chose
    HGLOBAL printDevNames = nullptr;
    int screenDpiX = 0; // pixels per logical inch of the screen
    int screenDpiY = 0;
    float printMarginTop = 0.0f; // print margins in inches
    float printMarginBottom = 0.0f;
    float printMarginLeft = 0.0f;
    float printMarginRight = 0.0f;
    HWND mainFrameWindow = nullptr;
    int paletteSize = 0;                    // entries of the custom palette: 256
    HPALETTE customPaletteHandle = nullptr; // built from customPalette on first use
    LOGPALETTE* customPalette = nullptr;    // locked block with room for 256 entries
    int displayHasPalette = 0;              // 1 on a palette device
    WORD printCopies = 0;
    // Where the file being opened or the image being created comes from: the open dialog's
    // filter index (1 work file ... 11 all image files, 12 all files), or for a new image 0,
    // 1, 2 (white, foreground, background) or kOpenFromClipboardOrScanner.
    WORD openFilterIndex = 0;
    // Set by Open with RAW Options: the next file loaded is read as camera raw, whatever its
    // name says. Kept apart from the filter index, whose 11 means "all image files".
    bool openAsCameraRaw = false;
    WORD currentFileType = 0; // FileTypeCode of the file being opened; 0 = detect by name
    int exportFormat = 0;     // SaveFormat index of the pending export
    // The open, drop and hand-over paths write the same name into both; after a shortcut is
    // resolved, secondFileName holds its target.
    std::string secondFileName;
    // Full path of the file being opened; for a new document its title.
    std::string currentFileName;
    ImageParams imageParams;
    LOGFONT textLogFont{}; // the text tool's default font
};

// The block, from CreateProgramState until DestroyProgramState; null outside that time.
extern ProgramState* g_pProgramState;

// Allocates the block (all fields zero or empty) and loads the start-up settings into it
// and the program-wide settings (LoadSettings). FALSE, without a message, when memory is
// short; start-up then ends.
BOOL CreateProgramState();
// Frees the block at exit.
void DestroyProgramState();
