#pragma once
// Save Image: before an export that needs it, shows the image exactly as it will be written
// (reduced to a palette when the format takes one, the matte on its transparent areas, with
// or without transparency) and lets the user choose the matte and the transparency. Every
// change rebuilds the work image from the source, so what is shown is what is written.
// The window is SaveImageDlgView; this class holds the values and the rebuilding.

#include <functional>
#include <string>

#include "document/SaveImageWork.h"
#include "image/DibImage.h"

class CImageDoc;
struct SaveImageRequest;

// The matte menu's commands.
enum MatteCommand : int {
    kMatteForeground = 1,
    kMatteBackground = 2,
    kMatteNone = 3,
    kMatteOther = 4,
    kMatteUpperLeft = 5,
};

class CSaveImageDlg {
public:
    CSaveImageDlg(CImageDoc* doc, const CDibImage* image, BOOL reduceColors);

    // IDOK or IDCANCEL; on OK the members hold the choice and m_work the image to write.
    int DoModal();

    // The matte from the document's save settings, Transparency as the user last chose it
    // for the document (before that, on where the image has some) where the format keeps
    // it, then the first preview.
    void OnInitDialog();
    // Rebuilds the work image and the preview from the source (messages on failure).
    void RebuildPreview();
    // A matte menu command; Other asks `chooseColor`, which edits the colour and answers
    // whether the user took it.
    void OnMatteCommand(int command, const std::function<bool(COLORREF&)>& chooseColor);
    void OnTransparency(BOOL on);

    // Transparency can be chosen only for formats that keep it.
    BOOL TransparencyEnabled() const { return m_bTransparencyEnabled; }
    // OK writes the image shown, so it waits for a preview that was built.
    bool CanAccept() const { return m_bBuilt; }
    const CDibImage& Preview() const { return m_preview; }

    std::string m_strText;
    BOOL m_bTransparency = FALSE;
    COLORREF m_crMatte = kNoMatte;
    CDibImage m_work;

private:
    CImageDoc* m_pDoc;
    const CDibImage* m_pSource;
    BOOL m_bReduceColors;
    BOOL m_bTransparencyEnabled = FALSE;
    bool m_bBuilt = false;
    CDibImage m_preview;
};

// The document's Save Image asker: runs the dialog for the request and on OK hands back the
// choice and the work image.
BOOL AskSaveImage(SaveImageRequest& request);
