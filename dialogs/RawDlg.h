#pragma once
// The "Raw Format" dialog: the program's camera-raw decoding settings, which the decoder
// reads each time one is made. The window is in RawDlgView.cpp. While the dialog exists the
// document commands are locked.

#include <array>
#include <string>

#include "dialogs/DataExchange.h"

class CRawDlg {
public:
    // Starts from the program's settings; keeps the file the settings are for.
    explicit CRawDlg(std::string path);
    ~CRawDlg();
    CRawDlg(const CRawDlg&) = delete;
    CRawDlg& operator=(const CRawDlg&) = delete;

    // IDOK once the settings were stored, else IDCANCEL. A ModalScript answers in tests.
    int DoModal();
    void DoDataExchange(CDataExchange& dx);

    // The values of the Reset button: AHD, clipped highlights, the camera's colour space and
    // white balance, no automatic exposure, every factor 1.0.
    void Reset();
    // Copies the values to the program's settings.
    void OnOK();

    const std::string& GetPath() const { return m_strPath; }

    int m_nQuality = 0;      // 0 bilinear, 1 VNG, 2 PPG, 3 AHD
    int m_nHighlight = 0;    // 0 clip, 1 no clip, 2 soft clip, 3 restore
    int m_nWhiteBalance = 0; // 0 camera, 1 auto, 2 manual, 3 none
    int m_bCameraMatrix = 0;
    int m_bAutoExposure = 0;
    // Shown only: the white-balance factors and the exposure compensation.
    std::array<double, 3> m_multipliers{1.0, 1.0, 1.0};
    double m_dExposure = 1.0;
    int m_bPreview = 0;

private:
    std::string m_strPath;
};
