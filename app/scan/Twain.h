#pragma once
// One connection to the scanner library: choosing a source, opening it, and acquiring its
// pages, each as a packed DIB handed to OnScannedImage. The main frame keeps one for the run.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/scan/ScanBackend.h"
#include "platform/global_memory.h"

// The mode and resolution a scan runs with.
struct ScanSettings {
    std::string mode = "Color";
    int resolution = 150;
    std::string source; // empty: the device's own choice
};

class CTwain {
public:
    explicit CTwain(std::unique_ptr<ScanBackend> backend);
    virtual ~CTwain();
    CTwain(const CTwain&) = delete;
    CTwain& operator=(const CTwain&) = delete;

    // Starts the library; FALSE when it cannot start (the commands stay off).
    BOOL InitSourceManager();
    void ReleaseSourceManager();
    BOOL IsDriverLoaded() const { return m_loaded; }
    BOOL IsSourceOpen() const { return m_sourceOpen; }
    BOOL IsSourceSelected() const { return m_sourceSelected; }

    // Lets the user pick one of the devices (OnNoScanner when there is none); TRUE once a
    // source is selected.
    BOOL ChooseSource();
    BOOL OpenDataSource();
    // Asks for the mode and resolution, then reads pages until the feeder is empty (one
    // page without a feeder, or `count` pages when that is not -1).
    BOOL AcquireImages(int count);
    void CloseDataSource();

    // How the user picks: an index into the devices, or -1 when cancelled.
    std::function<int(const std::vector<std::string>& devices)> chooseSource;
    // The user's scan settings; FALSE when cancelled.
    std::function<bool(ScanSettings& settings)> askSettings;

protected:
    // Each page that arrived; the handle stays the caller's.
    virtual void OnScannedImage(HGLOBAL dib) = 0;
    // A page whose frame cannot become an image.
    virtual void OnUnsupportedFrame() = 0;
    // The user asked to choose a source and the library found no scanner.
    virtual void OnNoScanner() = 0;

private:
    // Reads one page into a new packed DIB; null for a frame that cannot become one.
    // `failed` is set when the scanner failed, which ends the run.
    HGLOBAL TransferNativeImage(bool& failed);

    std::unique_ptr<ScanBackend> m_backend;
    std::string m_source;
    BOOL m_loaded = FALSE;
    BOOL m_sourceSelected = FALSE;
    BOOL m_sourceOpen = FALSE;
};

// A scanned frame as a packed DIB: 1-bit and grey frames with a grey table, RGB as 24
// bits; 16-bit samples keep their high byte. Null when the parameters do not describe a
// frame of that kind, or its size is out of bounds.
HGLOBAL ScanFrameToDib(const ScanParameters& parameters, const std::vector<BYTE>& data);
// Whether a frame's parameters are sound and its size within bounds, before any allocation.
bool ScanFrameIsSupported(const ScanParameters& parameters);
