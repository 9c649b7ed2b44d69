/*
 * Holds the choices made before an image export and builds the image to be written from them. Each
 * accepted change of matte or transparency goes through RebuildPreview, which starts again from
 * the source, so earlier choices leave no trace in the result. A flag records whether the last
 * build succeeded, and OK depends on it. AskSaveImage wraps the whole dialog for the document.
 */
#include "dialogs/SaveImageDlg.h"

#include "base/state/frame_globals.h"
#include "document/ImageDoc.h"
#include "document/ImageDocSave.h"
#include "document/OptimizeDlg.h"
#include "platform/message_box.h"
#include "res/save_dialogs.h"

// The source is kept as a pointer and read on every rebuild, so it must outlive the dialog.
CSaveImageDlg::CSaveImageDlg(CImageDoc* doc, const CDibImage* image, BOOL reduceColors)
    : m_pDoc(doc), m_pSource(image), m_bReduceColors(reduceColors)
{
}

void CSaveImageDlg::OnInitDialog()
{
    const COptimizeDlg* settings = m_pDoc->GetOptimizeDlg();
    m_crMatte = settings->m_crTransparent;
    m_bTransparencyEnabled = SaveFormatKeepsTransparency(GetCurrentSaveFormat());
    m_bTransparency = StartsWithTransparency(*settings, *m_pSource, GetCurrentSaveFormat());
    RebuildPreview();
}

void CSaveImageDlg::RebuildPreview()
{
    // Cleared first, so each early return below leaves CanAccept() false and an incomplete work
    // image cannot be accepted.
    m_bBuilt = false;
    switch (BuildSaveImage(m_pDoc, *m_pSource, m_bReduceColors, m_crMatte, m_bTransparency,
                           m_work)) {
    case SaveImageBuild::PaletteFailed:
        AfxMessageBox(IDS_FAILED_TO_CREATE_PALETTE);
        return;
    case SaveImageBuild::ConversionFailed:
        AfxMessageBox(IDS_FAILED_TO_PREVIEW);
        return;
    case SaveImageBuild::Built:
        break;
    }
    if (!MakeSaveImagePreview(m_work, m_preview)) {
        AfxMessageBox(IDS_FAILED_TO_PREVIEW);
        return;
    }
    m_bBuilt = true;
}

void CSaveImageDlg::OnMatteCommand(int command,
                                   const std::function<bool(COLORREF&)>& chooseColor)
{
    switch (command) {
    case kMatteForeground:
        m_crMatte = g_foregroundColor;
        break;
    case kMatteBackground:
        m_crMatte = g_backgroundColor;
        break;
    case kMatteNone:
        m_crMatte = kNoMatte;
        break;
    case kMatteUpperLeft:
        // The export's source is the 24-bit composite, whose pixel value is the colour.
        m_crMatte = m_pSource->GetTopLeftPixel();
        break;
    case kMatteOther: {
        // "No matte" is not a colour to start from, so the chooser then opens on white. It edits a
        // local copy: if the user declines, the matte stays and nothing is rebuilt.
        COLORREF colour = m_crMatte == kNoMatte ? 0xFFFFFF : m_crMatte;
        if (!chooseColor || !chooseColor(colour))
            return;
        m_crMatte = colour;
        break;
    }
    default:
        return;
    }
    RebuildPreview();
}

void CSaveImageDlg::OnTransparency(BOOL on)
{
    if (!m_bTransparencyEnabled)
        return;
    m_bTransparency = on;
    RebuildPreview();
}

BOOL AskSaveImage(SaveImageRequest& request)
{
    CSaveImageDlg dlg(request.doc, request.source, request.reduceColors);
    dlg.m_strText = request.text;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    // The request is changed only after OK. The work image is handed over here because the
    // dialog's own goes away on return.
    request.matte = dlg.m_crMatte;
    request.transparency = dlg.m_bTransparency;
    request.work->Assign(dlg.m_work);
    return TRUE;
}
