#pragma once
// The options dialogs of the export formats, shown just before the file is written: GIF,
// JPEG, PNG and TIFF. Each holds its values and exchanges them with its window
// (SaveOptionDlgViews.cpp); AskFormatSaveOptions is the document's options asker.

#include <string>

#include "dialogs/DataExchange.h"
#include "document/ImageDocSave.h"

class CGifSaveDlg {
public:
    int DoModal();
    void DoDataExchange(CDataExchange& dx);

    int m_bInterlace = 0;
    std::string m_strComment;
};

class CJpegSaveDlg {
public:
    int DoModal();
    // Quality must be a whole number from 0 to 100.
    void DoDataExchange(CDataExchange& dx);

    int m_bProgressive = 0;
    std::string m_strComment;
    int m_nQuality = 0;
    int m_bSaveSound = 1;
    BOOL m_bHasSound = FALSE; // "Save sound" is offered only then
};

class CPngSaveDlg {
public:
    int DoModal();
    void DoDataExchange(CDataExchange& dx);

    int m_bInterlace = 0;
};

class CTiffSaveDlg {
public:
    int DoModal();
    void DoDataExchange(CDataExchange& dx);

    std::string m_strComment;
    int m_nCompression = -1; // 0 None, 1 LZW, 2 Pack Bits, 3 Deflate, 4 JPEG; -1 none chosen
};

// Shows the options dialog of the request's format filled from it; OK writes the values
// back and answers TRUE, Cancel leaves the request alone and answers FALSE. Formats without
// options answer TRUE.
BOOL AskFormatSaveOptions(SaveOptionsRequest& request);
