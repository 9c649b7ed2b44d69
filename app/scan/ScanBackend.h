#pragma once
// What scanning needs of a scanner library: devices, their mode and resolution, and pages
// read frame by frame. The program's backend is SANE (SaneBackend.cpp); tests give a fake.

#include <memory>
#include <string>
#include <vector>

#include "platform/win_types.h"

enum class ScanFrameFormat { Gray, Rgb, Other };

struct ScanParameters {
    ScanFrameFormat format = ScanFrameFormat::Other;
    bool lastFrame = true;
    int bytesPerLine = 0;
    int pixelsPerLine = 0;
    int lines = 0; // -1 when not known in advance
    int depth = 0; // bits per sample: 1, 8 or 16
};

enum class ScanStatus { Good, Eof, NoDocuments, Failed };

class ScanBackend {
public:
    virtual ~ScanBackend() = default;

    // The library, once per run; FALSE when it cannot start.
    virtual bool Init() = 0;
    virtual void Exit() = 0;
    virtual std::vector<std::string> Devices() = 0;
    virtual bool Open(const std::string& device) = 0;
    virtual void Close() = 0;
    // The open device's scan mode ("Color", "Gray", "Lineart") and resolution (dpi); FALSE
    // when the device has no such setting.
    virtual bool SetMode(const std::string& mode) = 0;
    virtual bool SetResolution(int dpi) = 0;
    // The paper source by its name ("Flatbed", "Automatic Document Feeder").
    virtual bool SetSource(const std::string& source) = 0;
    // True when the device takes pages from a feeder, so a scan goes on until it is empty.
    virtual bool UsesFeeder() = 0;
    // Starts the next page.
    virtual ScanStatus Start() = 0;
    virtual bool GetParameters(ScanParameters& parameters) = 0;
    // Up to `size` bytes of the page into `data`; Eof at its end.
    virtual ScanStatus Read(BYTE* data, int size, int* length) = 0;
    // Ends the scan of the current batch.
    virtual void Cancel() = 0;
};

std::unique_ptr<ScanBackend> NewSaneBackend();
