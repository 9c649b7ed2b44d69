/*
 * Collects the layout of a collage, has the document make it from its layers, and hands the
 * finished bitmap to an opener as a new document. Control changes pass through UpdateData into the
 * fields and then to UpdatePreview, which saves the settings and makes the collage if previews are
 * on. OnOK reuses that collage when it still fits the fields and makes a new one otherwise. The
 * stale flag, the made flag and the remembered parameters together decide which of the two
 * happens.
 */
#include "dialogs/CollageDlg.h"

#include "base/settings/profile.h"
#include "controls/ProgressLayout.h"
#include "dialogs/DialogPosition.h"
#include "dialogs/ProgressMessages.h"
#include "document/ImageDoc.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "res/effect_dialogs.h"

namespace {

constexpr char kSection[] = "collage";

// Shared by the constructor and OnReset, so a first start and a reset give the same layout.
struct CollageDefaults {
    static constexpr int columns = 4, rows = 2, cellSize = 200, featured = 1, align = 0,
                         frame = 40;
    static constexpr COLORREF colour = RGB(49, 49, 49);
};

} // namespace

CCollageDlg::CCollageDlg(HWND /*parent*/, CImageDoc* doc, CollageDocumentOpener openDocument)
    : m_nColumns(GetProfileInt(kSection, "column", CollageDefaults::columns)),
      m_nRows(GetProfileInt(kSection, "row", CollageDefaults::rows)),
      m_nCellSize(GetProfileInt(kSection, "dimension", CollageDefaults::cellSize)),
      m_bFeatured(GetProfileInt(kSection, "center", CollageDefaults::featured)),
      m_nAlign(GetProfileInt(kSection, "align", CollageDefaults::align)),
      m_nFrame(GetProfileInt(kSection, "frame", CollageDefaults::frame)),
      m_crColor(static_cast<COLORREF>(GetProfileInt(kSection, "color", CollageDefaults::colour))),
      m_pDoc(doc), m_openDocument(std::move(openDocument))
{
}

CCollageDlg::~CCollageDlg()
{
    OnDestroy();
}

BOOL CCollageDlg::OnInitDialog(CollageDlgWindow& window)
{
    // Set before UpdateData, which does nothing without a window.
    m_pWindow = &window;
    UpdateData(FALSE);
    const SavedDialogPoint saved = SavedDialogPosition();
    m_pWindow->SetProgressStyle(PROGRESS_SOLID | PROGRESS_OWNER_TEXT);
    m_pWindow->SetSpinRange(IDC_COLLAGE_COLUMNS, 1, 256);
    m_pWindow->SetSpinRange(IDC_COLLAGE_ROWS, 1, 256);
    m_pWindow->SetSpinRange(IDC_COLLAGE_CELL_SIZE, 1, 4096);
    // The spin starts at 1 while a typed 0 is taken.
    m_pWindow->SetSpinRange(IDC_COLLAGE_FRAME, 1, 4096);
    if (saved.onScreen)
        m_pWindow->MoveTo(saved.point.x, saved.point.y);
    // Until this is set, UpdatePreview returns at once unless forced, so filling the controls
    // above cannot start a collage.
    m_bInitialised = TRUE;
    m_hold.Open(this);
    return TRUE;
}

void CCollageDlg::OnDestroy()
{
    // The destructor calls this as well; the answer of Release decides whether the window pointer
    // still has to be dropped.
    if (!m_hold.Release())
        return;
    m_pWindow = nullptr;
}

LRESULT CCollageDlg::WindowProc(UINT message, WPARAM wParam, LPARAM /*lParam*/)
{
    LRESULT result = 0;
    HandleEffectDialogMessage(*this, m_pWindow, message, wParam, &result);
    return result;
}

// Serves both directions: the save flag given to CDataExchange decides whether controls fill the
// fields or fields fill the controls. The colour is not among them, which is why its changes need
// a Repaint.
void CCollageDlg::DoDataExchange(CDataExchange& dx)
{
    dx.Int(IDC_COLLAGE_COLUMNS, m_nColumns, 1, 256);
    dx.Int(IDC_COLLAGE_ROWS, m_nRows, 1, 256);
    dx.Int(IDC_COLLAGE_CELL_SIZE, m_nCellSize, 1, 4096);
    dx.Int(IDC_COLLAGE_FRAME, m_nFrame, 0, 4096);
    dx.Radio(IDC_COLLAGE_ALIGN, m_nAlign);
    dx.Check(IDC_COLLAGE_FEATURED, m_bFeatured);
    dx.Check(IDC_EFFECT_PREVIEW, m_bPreview);
}

BOOL CCollageDlg::UpdateData(BOOL save)
{
    // Without a window the result is FALSE, which OnOK treats like a refused number.
    if (!m_pWindow)
        return FALSE;
    CDataExchange dx(*m_pWindow, save);
    DoDataExchange(dx);
    return dx.Succeeded();
}

void CCollageDlg::WriteSettings()
{
    WriteProfileInt(kSection, "dimension", m_nCellSize);
    WriteProfileInt(kSection, "row", m_nRows);
    WriteProfileInt(kSection, "column", m_nColumns);
    WriteProfileInt(kSection, "center", m_bFeatured);
    WriteProfileInt(kSection, "align", m_nAlign);
    WriteProfileInt(kSection, "frame", m_nFrame);
    WriteProfileInt(kSection, "color", static_cast<int>(m_crColor));
}

void CCollageDlg::EnableControls(BOOL enable)
{
    if (m_pWindow)
        m_pWindow->EnableAll(enable);
}

const char* CCollageDlg::RefusalText() const
{
    // The exchange demands at least 1, but the fields may also come straight from the settings,
    // where a 0 is possible.
    if (m_nColumns == 0 || m_nRows == 0)
        return "Can not have zero column or row!";
    if (m_nCellSize == 0)
        return "Can not have zero cell size!";
    // The featured photo needs a layer of its own: 4 columns by 2 rows with it take 9 layers,
    // without it 8.
    const int photos = m_nColumns * m_nRows + (m_bFeatured ? 1 : 0);
    if (photos > m_pDoc->GetLayerList().GetCount())
        return "Do not have enough layers for the collage!";
    // A single cell without a featured photo is refused; with one it makes 2 photos and passes.
    if (photos < 2)
        return "Do not have enough photos for the collage!";
    return nullptr;
}

// A forced run comes from OnOK: it works with previews switched off and does not show its result,
// as the window is about to close.
void CCollageDlg::UpdatePreview(BOOL force)
{
    if (!m_bInitialised && !force)
        return;
    // Set ahead of the early returns, so that a change made with previews off, or one that is
    // refused, still tells OnOK that the held collage is out of date.
    m_bStale = TRUE;
    WriteSettings();
    if (!m_bPreview && !force)
        return;
    // These stop before anything is thrown away: a collage made earlier stays.
    if (const char* refusal = RefusalText()) {
        AfxMessageBox(refusal, MB_OK);
        return;
    }
    // Keeps the user from changing the layout while the collage is being made from it.
    EnableControls(FALSE);
    // Freed first so that the old and the new bitmap are not held at the same time; the next reset
    // alone would free the old one only after the new one was made.
    m_pCollage.reset();
    m_pCollage.reset(m_pDoc->MakeCollage(this, m_pWindow ? m_pWindow->Progress() : nullptr));
    m_madeWith = Parameters();
    m_bMade = TRUE;
    EnableControls(TRUE);
    // Cleared even when no collage came back, so OnOK has to test the pointer as well as this
    // flag.
    m_bStale = FALSE;
    if (!m_pCollage) {
        AfxMessageBox("Failed to make a collage", MB_OK);
        return;
    }
    if (!force && m_pWindow) {
        m_pWindow->ShowCollage(*m_pCollage);
        m_pWindow->PreviewShown();
    }
}

void CCollageDlg::OnLayoutChange()
{
    if (!m_pWindow)
        return;
    UpdateData(TRUE);
    UpdatePreview(FALSE);
}

void CCollageDlg::OnPreviewCheck()
{
    if (!m_pWindow)
        return;
    UpdateData(TRUE);
    // Switching the preview off leaves the last collage on show; switching it on makes one from
    // the current numbers.
    if (m_bPreview)
        UpdatePreview(FALSE);
}

void CCollageDlg::OnColorButton()
{
    if (!m_pWindow)
        return;
    // The chooser gets a copy, so cancelling it leaves the colour alone.
    COLORREF colour = m_crColor;
    if (!m_pWindow->ChooseColor(colour))
        return;
    m_crColor = colour;
    m_pWindow->Repaint();
    // The numbers last taken, not the ones typed since.
    UpdatePreview(FALSE);
}

void CCollageDlg::OnReset()
{
    m_crColor = CollageDefaults::colour;
    m_nColumns = CollageDefaults::columns;
    m_nRows = CollageDefaults::rows;
    m_bFeatured = CollageDefaults::featured;
    m_nAlign = CollageDefaults::align;
    m_nFrame = CollageDefaults::frame;
    m_nCellSize = CollageDefaults::cellSize;
    // Must come after the assignments above, as it copies the fields to the controls. The preview
    // check box keeps its state.
    UpdateData(FALSE);
    if (m_pWindow)
        m_pWindow->Repaint();
    UpdatePreview(FALSE);
}

void CCollageDlg::OnMoved(int x, int y)
{
    SaveDialogPosition(x, y);
}

void CCollageDlg::OnOK()
{
    // A refused number keeps the dialog open with its message, so that it can be mended.
    if (m_hold.IsReleased() || !UpdateData(TRUE))
        return;
    // Enter in a number edit previews with the typed numbers and keeps the dialog open.
    if (m_pWindow && m_pWindow->FocusInNumberEdit()) {
        UpdatePreview(FALSE);
        return;
    }
    // Numbers typed since the last collage was made count as a change, so that OK never
    // opens a collage that differs from what the dialog shows.
    if (m_bStale || !m_bMade || !m_pCollage || Parameters() != m_madeWith) {
        UpdatePreview(TRUE);
        // A refused or failed run has said why; the dialog stays open to be mended rather
        // than opening a collage made earlier from other numbers, or nothing.
        if (m_bStale || !m_pCollage)
            return;
    }
    OpenAsDocument();
    if (m_pWindow)
        m_pWindow->DestroyWindow();
}

// Everything that shapes the collage, for comparison with m_madeWith. With 4 columns made and 5
// typed since, the arrays differ and OnOK makes a new one. The preview flag is left out because it
// does not alter the picture.
std::array<int, 7> CCollageDlg::Parameters() const
{
    return {m_nColumns, m_nRows, m_nCellSize, m_bFeatured, m_nAlign, m_nFrame,
            static_cast<int>(m_crColor)};
}

void CCollageDlg::OpenAsDocument()
{
    // The size is read first, because Detach takes the bitmap out of the object and the reset then
    // deletes it.
    const int width = m_pCollage->GetWidth(), height = m_pCollage->GetHeight();
    HGLOBAL dib = m_pCollage->Detach();
    m_pCollage.reset();
    if (!dib)
        return;
    // The opener receives the memory handle; with no opener set, it is freed here so that it does
    // not leak.
    if (m_openDocument)
        m_openDocument(dib, width, height);
    else
        GlobalFree(dib);
}

void CCollageDlg::OnCancel()
{
    // Settings already written by UpdatePreview stay written; cancelling only closes the window.
    if (m_hold.IsReleased())
        return;
    if (m_pWindow)
        m_pWindow->DestroyWindow();
}
