// Printing and scanning at 6000 x 4000: PrintDib of the photo to a PDF printer, a Photo
// Print page of four such photos composed at 300 dpi, and a scanned RGB frame made into a
// DIB.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include <QGuiApplication>

#include "app/scan/Twain.h"
#include "base/state/program_state.h"
#include "bench/bench_document.h"
#include "bench/bench_images.h"
#include "bench/copy_baseline.h"
#include "dialogs/print/PrintCore.h"
#include "dialogs/print/PrintImageDlg.h"
#include "dialogs/print/PrinterDC.h"
#include "dialogs/print/QtPrinterDC.h"

namespace {

// Times three paths: a DIB printed through the desktop printing to a PDF file, a photo page
// composed for a printer that discards its output, and a raw scan buffer turned into a DIB. The
// two print benchmarks need the program state, made here if it does not exist yet, with the copy
// count set to one. Each installs its own printer source before the loop and takes it away
// afterwards, so that the next benchmark does not inherit it.
void EnsureState()
{
    if (!g_pProgramState)
        CreateProgramState();
    g_pProgramState->printCopies = 1;
}

// Qt keeps references to argc and argv for the application's whole life, so they are static. The
// application is made on the first call and never deleted, which keeps its teardown out of program
// exit. The platform is set before the constructor, which reads it; the final 0 leaves a value
// already in the environment alone.
QGuiApplication& GuiApp()
{
    static int argc = 1;
    static char name[] = "velmora-bench";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    return *app;
}

// A 300-dpi letter sheet that takes pages and draws nothing: the page's composition alone.
class SheetDC : public PrinterDC {
public:
    int GetDeviceCaps(int index) const override
    {
        // At 300 dpi, 2550 x 3300 dots are 8.5 x 11 inches, and the offset of 75 is a quarter
        // inch. The default of 2400 is the width less both side margins: 2550 - 2 * 75.
        switch (index) {
        case LOGPIXELSX:
        case LOGPIXELSY: return 300;
        case PHYSICALWIDTH: return 2550;
        case PHYSICALHEIGHT: return 3300;
        case PHYSICALOFFSETX:
        case PHYSICALOFFSETY: return 75;
        default: return 2400;
        }
    }
    int GetOrientation() const override { return kOrientationPortrait; }
    std::string DeviceName() const override { return "sheet"; }
    std::string PortName() const override { return {}; }
    // Every job call reports success, so that a caller checking the results goes on to compose the
    // whole page.
    BOOL StartDoc(const std::string&) override { return TRUE; }
    BOOL StartPage() override { return TRUE; }
    BOOL EndPage() override { return TRUE; }
    BOOL EndDoc() override { return TRUE; }
    void AbortDoc() override {}
    void StretchDIBits(const RECT&, int, int, int, int, const BITMAPINFO*, const void*) override {}
    void BitBlt(const RECT&, const BYTE* pixels, int, int, int) override
    {
        // Marks the pixel pointer as used, although nothing is drawn.
        benchmark::DoNotOptimize(pixels);
    }
    void DrawText(const std::string&, const RECT&, UINT) override {}
    void DrawLine(int, int, int, int) override {}
};

void BM_PrintDibToPdf(benchmark::State& state)
{
    EnsureState();
    // The application must exist before Qt's printing is used.
    GuiApp();
    InstallDesktopPrinting();
    const std::string pdf = (std::filesystem::temp_directory_path() / "velmora-bench.pdf").string();
    SetPrintToFile(pdf);
    // Every pass prints to the same file, which is removed only after the loop.
    for (auto _ : state)
        PrintDib(BenchPhotoDib(), kPrintDibBestFit, 0, 0, "photo.bmp");
    ReportCopyRatio(state);
    RemoveDesktopPrinting();
    std::filesystem::remove(pdf);
}

void BM_PhotoPrintFourUpPage(benchmark::State& state)
{
    EnsureState();
    // Each call hands out a new sheet, owned by the caller. The factory is set before the dialog
    // exists, so the dialog's printer queries can already reach it.
    SetPrinterDCFactory([] { return std::make_unique<SheetDC>(); });
    // documents holds raw pointers into these objects. Keeping each on the heap leaves its address
    // unchanged when the vector grows, and declaring the vector before the dialog makes the photos
    // outlive it.
    std::vector<std::unique_ptr<PhotoDocument>> photos;
    std::vector<CImageDoc*> documents;
    for (int i = 0; i < 4; ++i) {
        photos.push_back(std::make_unique<PhotoDocument>());
        documents.push_back(&photos.back()->doc);
    }
    CPrintImageDlg dlg(documents);
    dlg.UpdatePrinterInfo();
    dlg.OnLayout(kPhoto3x5);
    dlg.OnFitMode(kPhotoScaleToFit);
    for (auto _ : state)
        benchmark::DoNotOptimize(dlg.PrintPage(0));
    ReportCopyRatio(state);
    SetPrinterDCFactory(nullptr);
}

void BM_ScanFrameToDib(benchmark::State& state)
{
    // A row takes 3 * 6000 = 18000 bytes, so the buffer below must hold 18000 * 4000 = 72,000,000
    // bytes to match the frame.
    const ScanParameters frame{ScanFrameFormat::Rgb, true, 3 * 6000, 6000, 4000, 8};
    const std::vector<BYTE> data(std::size_t(3 * 6000) * 4000, 0x80);
    for (auto _ : state)
        GlobalFree(ScanFrameToDib(frame, data));
    ReportCopyRatio(state);
}

} // namespace

// The count is fixed at two passes, so the library does not repeat the print job to reach its
// minimum time.
BENCHMARK(BM_PrintDibToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PhotoPrintFourUpPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanFrameToDib)->Unit(benchmark::kMillisecond);
