/*
 * Holds the settings of the colour-to-transparency change and applies them as previews that can be
 * taken back. The handlers store a value, bring the window up to date where needed and, for some
 * of them, ask the base for a preview. RunPreview removes the previous result, saves the settings
 * and makes the change again inside one undo group. The colour's source decides whether m_ptPicked
 * counts, and with it whether the change can be limited to a contiguous region.
 */
#include "dialogs/ColorAlphaDlg.h"

#include <algorithm>

#include "base/settings/app_settings.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "platform/message_box.h"
#include "platform/status.h"
#include "res/channel_strings.h"
#include "view/ImageObjectView.h"

namespace {
constexpr char kSection[] = "create transparency";
// The view gives its spin box and slider the same range, 0 to 256, so the two places have to
// change together.
constexpr int kMaxTolerance = 256;
} // namespace

CColorAlphaDlg::~CColorAlphaDlg()
{
    // Called here rather than left to the base destructor, since virtual calls still reach this
    // class's overrides only while this destructor runs.
    OnDestroy();
}

void CColorAlphaDlg::OnInitDialog(ColorAlphaDlgWindow& window)
{
    // Set first, because OfferContiguous and the handlers use the pointer without a null check.
    m_pColorWindow = &window;
    // Stored numbers are forced into range: a mode of 7 becomes 1, a tolerance of -5 becomes 0.
    m_nMode = std::clamp(GetProfileInt(kSection, "mode", 0), 0, 1);
    m_nTolerance =
        std::clamp(GetProfileInt(kSection, "tolerance", g_appSettings.transparencyTolerance), 0,
                   kMaxTolerance);
    m_bAntialias = GetProfileInt(kSection, "antialias", 1) != 0;
    m_crColor = static_cast<COLORREF>(GetProfileInt(kSection, "color", 0));
    window.ShowValues();
    window.EnableToleranceControls(m_nMode == 0);
    // No point of the image has given the colour yet, so there is no region to offer.
    OfferContiguous(false);
    CAdjustToolDlg::OnInitDialog(window);
}

// Called from RunPreview, so a value changed without a preview is stored with the next one.
void CColorAlphaDlg::WriteSettings() const
{
    WriteProfileInt(kSection, "mode", m_nMode);
    WriteProfileInt(kSection, "tolerance", m_nTolerance);
    WriteProfileInt(kSection, "color", static_cast<int>(m_crColor));
    WriteProfileInt(kSection, "antialias", m_bAntialias);
    WriteProfileInt(kSection, "contiguous", m_bContiguous);
    WriteProfileInt(kSection, "preview", IsPreviewOn());
}

void CColorAlphaDlg::RunPreview()
{
    CImageDoc* doc = m_pView->GetImageDoc();
    // The old preview goes first, so that the new values work on the pixels from before it and the
    // effects do not pile up.
    m_preview.TakeBack(*doc, TRUE);
    CWaitCursor wait;
    WriteSettings();
    m_preview.Begin(*doc);
    doc->BeginUndoGroup(IDS_UNDO_CREATE_TRANSPARENCY_BY_COLOR);
    // m_bContiguous can stay set after the source changes. With a point picked at (40, 25) and the
    // box ticked, switching to the foreground colour must ignore that old point and treat the
    // layer as a whole.
    const bool fromPoint =
        m_nColorSource == COLOR_ALPHA_PICKED || m_nColorSource == COLOR_ALPHA_CORNER;
    if (fromPoint && m_bContiguous) {
        // The region around the point becomes the selection the change works through.
        m_pView->MagicWandSelect(m_ptPicked.x, m_ptPicked.y, CHANNEL_OP_REPLACE, TRUE, m_bAntialias,
                                 m_nTolerance, 0);
        doc->CreateTransparencyByColor(m_crColor, m_nMode == 1, m_nTolerance, m_bAntialias);
        // The region was only a means to limit the change, so it is dropped again before the undo
        // group ends.
        m_pView->DeselectAll(TRUE);
    } else {
        doc->CreateTransparencyByColor(m_crColor, m_nMode == 1, m_nTolerance, m_bAntialias);
    }
    doc->EndUndoGroup(IDS_UNDO_CREATE_TRANSPARENCY_BY_COLOR);
    m_preview.End(*doc);
    doc->RefreshViews(FALSE);
}

void CColorAlphaDlg::Revert()
{
    m_preview.TakeBack(*m_pView->GetImageDoc(), TRUE);
}

void CColorAlphaDlg::OnClosing()
{
    // Needs m_pView, so it has to run before FreeState clears that pointer.
    m_pView->EndPointPick();
}

void CColorAlphaDlg::OfferContiguous(bool offer)
{
    // The flag is remembered because the view consults it when it enables all its controls again.
    // The tick itself, m_bContiguous, is left alone.
    m_bContiguousOffered = offer;
    m_pColorWindow->EnableContiguous(offer);
}

void CColorAlphaDlg::OnColorSource(int index)
{
    m_nColorSource = index;
    switch (index) {
    case COLOR_ALPHA_CORNER: {
        int corner = 0;
        if (!m_pView->GetImageDoc()->GetCornerColor(&corner)) {
            AfxMessageBox("Failed to get color", MB_OK);
            return;
        }
        m_crColor = static_cast<COLORREF>(corner);
        // The corner is the image's pixel (0, 0), which becomes the starting point of a contiguous
        // selection.
        m_ptPicked = POINT{0, 0};
        OfferContiguous(true);
        break;
    }
    case COLOR_ALPHA_FOREGROUND:
    case COLOR_ALPHA_BACKGROUND:
        m_crColor = index == COLOR_ALPHA_FOREGROUND ? g_foregroundColor : g_backgroundColor;
        OfferContiguous(false);
        break;
    // "Pick a Color" ends here: only the source is noted, and the colour and preview follow when
    // OnColorPicked runs.
    default:
        return;
    }
    m_pColorWindow->ShowValues();
    UpdatePreview(FALSE);
}

void CColorAlphaDlg::OnColorChosen(COLORREF colour)
{
    m_crColor = colour;
    // This value, 5, lies beyond the list's four entries, so ShowValues leaves the list without a
    // selection.
    m_nColorSource = COLOR_ALPHA_CHOSEN;
    m_pColorWindow->ShowValues();
}

void CColorAlphaDlg::OnColorPicked(COLORREF colour, POINT client)
{
    m_nColorSource = COLOR_ALPHA_PICKED;
    m_crColor = colour;
    // The selection starts from a layer pixel, so the click is converted from view coordinates
    // before it is kept.
    m_ptPicked =
        m_pView->ClientToLayer(client.x, client.y, m_pView->GetImageDoc()->GetActiveImage());
    OfferContiguous(true);
    m_pColorWindow->ShowValues();
    UpdatePreview(FALSE);
}

void CColorAlphaDlg::OnMode(int mode)
{
    m_nMode = mode;
    m_pColorWindow->EnableToleranceControls(mode == 0);
}

void CColorAlphaDlg::OnPartialTransparency(BOOL on)
{
    // The one flag smooths both the contiguous selection and the transparency change.
    m_bAntialias = on;
    UpdatePreview(FALSE);
}

void CColorAlphaDlg::OnContiguous(BOOL on)
{
    m_bContiguous = on;
    UpdatePreview(FALSE);
}

void CColorAlphaDlg::OnToleranceEdit(int tolerance)
{
    m_nTolerance = std::clamp(tolerance, 0, kMaxTolerance);
}

void CColorAlphaDlg::OnToleranceReleased(int tolerance)
{
    m_nTolerance = std::clamp(tolerance, 0, kMaxTolerance);
    // Brings the spin box to the slider's position, which the view does not do during a drag.
    m_pColorWindow->ShowValues();
    UpdatePreview(FALSE);
}
