#pragma once
// "Select Source..." and "Acquire..." of the main frame over one scanner connection that
// lives as long as the frame; each scanned page becomes a new untitled image.

#include <QObject>

#include "app/scan/Twain.h"

class CMainFrame;

class FrameScanner : public QObject, public CTwain {
    Q_OBJECT

public:
    FrameScanner(CMainFrame* frame, std::unique_ptr<ScanBackend> backend);

protected:
    void OnScannedImage(HGLOBAL dib) override;
    void OnUnsupportedFrame() override;
    void OnNoScanner() override;
};

// Makes the frame's scanner over SANE, opens the library and adds the two commands.
void InstallScanCommands(CMainFrame* frame);
// The frame's scanner; null before InstallScanCommands.
FrameScanner* ScannerOf(CMainFrame* frame);
