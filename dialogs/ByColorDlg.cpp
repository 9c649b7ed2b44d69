/*
 * Turns a colour, a tolerance, a feather and a mode into the document's selection. The handlers
 * store what the window reports, bring its controls up to date where another control must follow,
 * and end in UpdatePreview when the change should show at once; RunPreview then does the
 * selecting. Both the window pointer and the view have to be set before a handler runs, since they
 * are used without a test. Revert works from the copy of the selection taken in OnInitDialog.
 */
#include "dialogs/ByColorDlg.h"

#include <algorithm>

#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "view/ImageObjectView.h"

namespace {

constexpr char kSection[] = "by color";
constexpr int kMaxTolerance = 255;
constexpr int kMaxFeather = 100;

// The mode buttons' selection operations.
constexpr ChannelOp kModeOps[] = {CHANNEL_OP_REPLACE, CHANNEL_OP_ADD, CHANNEL_OP_SUBTRACT,
                                  CHANNEL_OP_INTERSECT};

} // namespace

CByColorDlg::CByColorDlg(CImageObjectView* view) : m_pView(view) {}

CByColorDlg::~CByColorDlg()
{
    // Called here because virtual calls made from the base destructor would no longer reach this
    // class's FreeState and OnClosing.
    OnDestroy();
}

void CByColorDlg::OnInitDialog(ByColorDlgWindow& window)
{
    m_pColorWindow = &window;
    // Without a selection there is no copy, and Revert then has nothing to load back.
    if (CChannel* selection = m_pView->GetImageDoc()->GetSelection())
        m_savedSelection.reset(selection->Duplicate());
    m_crColor = static_cast<COLORREF>(GetProfileInt(kSection, "color", 0));
    // Stored settings may hold any number, so they are forced into range: 300 becomes 255 and -5
    // becomes 0.
    m_nTolerance = std::clamp(GetProfileInt(kSection, "fuzziness", 15), 0, kMaxTolerance);
    m_nFeather = std::clamp(GetProfileInt(kSection, "feather", 0), 0, kMaxFeather);
    m_bAntialias = GetProfileInt(kSection, "antialias", 0) != 0;
    window.ShowValues();
    // No point has been picked yet from which a connected region could grow.
    OfferContiguous(false);
    CAdjustToolDlg::OnInitDialog(window);
    UpdatePreview(FALSE);
}

void CByColorDlg::WriteSettings() const
{
    WriteProfileInt(kSection, "color", static_cast<int>(m_crColor));
    WriteProfileInt(kSection, "mode", m_nMode);
    WriteProfileInt(kSection, "fuzziness", m_nTolerance);
    WriteProfileInt(kSection, "feather", m_nFeather);
    WriteProfileInt(kSection, "antialias", m_bAntialias);
    WriteProfileInt(kSection, "preview", IsPreviewOn());
}

void CByColorDlg::RunPreview()
{
    CImageDoc* doc = m_pView->GetImageDoc();
    // The last preview has to go before the new one begins. With "add", going from tolerance 60
    // back to 15 would otherwise keep the pixels that 60 had added.
    m_preview.TakeBack(*doc, FALSE);
    WriteSettings();
    const ChannelOp op = kModeOps[std::clamp(m_nMode, 0, 3)];
    m_preview.Begin(*doc);
    // The check box may still be on after another colour source was chosen, so the flag counts
    // only together with a picked point.
    if (m_nColorSource == BY_COLOR_PICKED && m_bContiguous) {
        m_pView->MagicWandSelect(m_ptPicked.x, m_ptPicked.y, op, TRUE, m_bAntialias, m_nTolerance,
                                 m_nFeather);
    } else {
        // A COLORREF has red in its lowest byte, while this array starts with blue: RGB(200, 100,
        // 50) becomes {50, 100, 200, 255}.
        const BYTE colour[4] = {GetBValue(m_crColor), GetGValue(m_crColor), GetRValue(m_crColor),
                                255};
        m_pView->SelectByColor(colour, m_nTolerance, op, m_bAntialias, m_nFeather != 0, m_nFeather);
    }
    m_preview.End(*doc);
    m_pView->RefreshSelectionOutline();
    doc->RefreshViews(FALSE);
}

void CByColorDlg::Revert()
{
    CImageDoc* doc = m_pView->GetImageDoc();
    // Loading needs both the copy and a selection in the document to receive it; the copy is
    // dropped in either case.
    if (m_savedSelection && doc->GetSelection()) {
        m_savedSelection->LoadInto(doc->GetSelection(), TRUE);
        doc->InvalidateSelectionOutline();
    }
    m_savedSelection.reset();
    m_pView->RefreshSelectionOutline();
    doc->RefreshViews(FALSE);
}

void CByColorDlg::FreeState()
{
    // A null view makes HasState answer false from here on.
    m_pView = nullptr;
    m_savedSelection.reset();
}

void CByColorDlg::OnClosing()
{
    m_pView->EndPointPick();
}

void CByColorDlg::OfferContiguous(bool offer)
{
    m_bContiguousOffered = offer;
    m_pColorWindow->EnableContiguous(offer);
}

void CByColorDlg::OnColorSource(int index)
{
    m_nColorSource = index;
    // "Pick a color" changes only the source; the colour stays until a click in the picture
    // arrives through OnColorPicked.
    if (index == BY_COLOR_FOREGROUND || index == BY_COLOR_BACKGROUND) {
        m_crColor = index == BY_COLOR_FOREGROUND ? g_foregroundColor : g_backgroundColor;
        OfferContiguous(false);
        m_pColorWindow->ShowValues();
    }
    UpdatePreview(FALSE);
}

void CByColorDlg::OnColorChosen(COLORREF colour)
{
    m_crColor = colour;
    m_nColorSource = BY_COLOR_CHOSEN;
    OfferContiguous(false);
    m_pColorWindow->ShowValues();
    UpdatePreview(FALSE);
}

void CByColorDlg::OnColorPicked(COLORREF colour, POINT client)
{
    m_nColorSource = BY_COLOR_PICKED;
    m_crColor = colour;
    // Kept in the image's own pixels rather than window coordinates, because later previews start
    // the region from this point again.
    m_ptPicked =
        m_pView->ClientToLayer(client.x, client.y, m_pView->GetImageDoc()->GetActiveImage());
    OfferContiguous(true);
    m_pColorWindow->ShowValues();
    UpdatePreview(FALSE);
}

void CByColorDlg::OnMode(int mode)
{
    m_nMode = std::clamp(mode, 0, 3);
    UpdatePreview(FALSE);
}

void CByColorDlg::OnToleranceEdit(int tolerance)
{
    m_nTolerance = std::clamp(tolerance, 0, kMaxTolerance);
}

void CByColorDlg::OnFeatherEdit(int feather)
{
    m_nFeather = std::clamp(feather, 0, kMaxFeather);
}

void CByColorDlg::OnToleranceReleased(int tolerance)
{
    // Goes through the edit's handler for its clamping; ShowValues then brings the number edit in
    // line with the slider.
    OnToleranceEdit(tolerance);
    m_pColorWindow->ShowValues();
    UpdatePreview(FALSE);
}

void CByColorDlg::OnFeatherReleased(int feather)
{
    OnFeatherEdit(feather);
    m_pColorWindow->ShowValues();
    UpdatePreview(FALSE);
}
