#pragma once
// A printer device for tests: a sheet of fixed metrics that records jobs, pages and what was
// drawn, installed as the program's printer for as long as the object lives.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/print/PrinterDC.h"

struct RecordedPrinting {
    struct Job {
        std::string name;
        int pages = 0;
        bool ended = false;
        bool aborted = false;
    };
    struct Stretch {
        RECT dest;
        int srcX, srcY, srcWidth, srcHeight;
    };
    std::vector<Job> jobs;
    std::vector<Stretch> stretches;
    std::vector<RECT> blits;
    // The pixels of the last page copied (0x00RRGGBB, rows from the top).
    std::vector<uint32_t> page;
    // Needed to index page: pixel (x, y) is page[y * pageWidth + x].
    int pageWidth = 0;
    std::vector<std::pair<std::string, UINT>> texts;
    int lines = 0;
    bool refuseJobs = false;
};

struct PrinterMetrics {
    int dpi = 600;
    int paperWidth = 5100; // letter at 600 dpi
    int paperHeight = 6600;
    int offsetX = 100;
    int offsetY = 120;
    int orientation = kOrientationPortrait;
};

class RecordingPrinterDC : public PrinterDC {
public:
    RecordingPrinterDC(RecordedPrinting& log, const PrinterMetrics& metrics)
        : m_log(log), m_m(metrics) {}

    int GetDeviceCaps(int index) const override
    {
        switch (index) {
        case LOGPIXELSX:
        case LOGPIXELSY: return m_m.dpi;
        case PHYSICALWIDTH: return m_m.paperWidth;
        case PHYSICALHEIGHT: return m_m.paperHeight;
        case PHYSICALOFFSETX: return m_m.offsetX;
        case PHYSICALOFFSETY: return m_m.offsetY;
        // The margin counts on both sides: with the defaults 5100 - 2 * 100 = 4900 dots across,
        // and 6600 - 2 * 120 = 6360 down.
        case HORZRES: return m_m.paperWidth - 2 * m_m.offsetX;
        case VERTRES: return m_m.paperHeight - 2 * m_m.offsetY;
        default: return 0;
        }
    }
    int GetOrientation() const override { return m_m.orientation; }
    std::string DeviceName() const override { return "Recorder"; }
    std::string PortName() const override { return "FILE:"; }
    BOOL StartDoc(const std::string& name) override
    {
        // A refused job leaves no entry, so jobs lists the started ones only.
        if (m_log.refuseJobs)
            return FALSE;
        m_log.jobs.push_back({name});
        return TRUE;
    }
    BOOL StartPage() override
    {
        // Needs a job in the list, since back() on an empty vector is undefined.
        ++m_log.jobs.back().pages;
        return TRUE;
    }
    BOOL EndPage() override { return TRUE; }
    BOOL EndDoc() override
    {
        m_log.jobs.back().ended = true;
        return TRUE;
    }
    void AbortDoc() override { m_log.jobs.back().aborted = true; }
    void StretchDIBits(const RECT& dest, int x, int y, int w, int h, const BITMAPINFO*,
                       const void*) override
    {
        m_log.stretches.push_back({dest, x, y, w, h});
    }
    void BitBlt(const RECT& dest, const BYTE* pixels, int width, int height, int stride) override
    {
        m_log.blits.push_back(dest);
        m_log.pageWidth = width;
        m_log.page.resize(std::size_t(width) * height);
        for (int y = 0; y < height; ++y) {
            // Rows are read as 32-bit pixels while stride counts bytes; the mask below drops the
            // top byte, so pages compare by colour alone.
            const auto* row = reinterpret_cast<const uint32_t*>(pixels + std::size_t(y) * stride);
            for (int x = 0; x < width; ++x)
                m_log.page[std::size_t(y) * width + x] = row[x] & 0xFFFFFF;
        }
    }
    void DrawText(const std::string& text, const RECT&, UINT format) override
    {
        m_log.texts.emplace_back(text, format);
    }
    void DrawLine(int, int, int, int) override { ++m_log.lines; }

private:
    // Held by reference: the log must outlive the context.
    RecordedPrinting& m_log;
    PrinterMetrics m_m;
};

class RecordingPrinter {
public:
    explicit RecordingPrinter(PrinterMetrics metrics = {}) : metrics(metrics)
    {
        // The factory captures this, which is why the object can't be copied and why the
        // destructor uninstalls the factory.
        SetPrinterDCFactory([this]() -> std::unique_ptr<PrinterDC> {
            if (absent)
                return nullptr;
            // The constructor's parameter hides the member of the same name; this-> picks the
            // member, which tests may change later.
            return std::make_unique<RecordingPrinterDC>(log, this->metrics);
        });
    }
    ~RecordingPrinter() { SetPrinterDCFactory(nullptr); }
    RecordingPrinter(const RecordingPrinter&) = delete;
    RecordingPrinter& operator=(const RecordingPrinter&) = delete;

    RecordedPrinting log;
    PrinterMetrics metrics;
    bool absent = false;
};
