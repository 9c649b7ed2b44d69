/*
 * Connects the range combo, three sliders and check box to the colour balance adjustment. The
 * constructor creates the state and starts the adjustment; the Apply methods pass control changes
 * to it until OnOK or OnCancel ends it.
 */
#include "spare/ColorBalanceDlg.h"

#include "adjust/color_balance.h"
#include "document/ImageDoc.h"
#include "platform/string_table.h"
#include "res/adjust_strings.h"

namespace {
AdjustSliderLayout MakeLayout()
{
    return {"Color Balance",
            "&Type:",
            {LoadResString(IDS_RANGE_SHADOWS), LoadResString(IDS_RANGE_MIDTONES),
             LoadResString(IDS_RANGE_HIGHLIGHTS)},
            {{"Cyan/Red", -100, 100}, {"Magenta/Green", -100, 100}, {"Yellow/Blue", -100, 100}},
            "Preserve Luminosity"};
}
} // namespace

CColorBalanceDlg::CColorBalanceDlg(ToolView* view, CImageDoc* doc, CDibImage* image)
    : CAdjustSliderDlg(MakeLayout()), m_pState(color_balance_state_new(this))
{
    CColorBalanceDlg::Start(view, doc, image);
}

void CColorBalanceDlg::Start(ToolView* view, CImageDoc* doc, CDibImage* image)
{
    // The document must not be null when no image is given. The range is set only if the
    // adjustment started.
    if (color_balance_start(m_pState, view, doc, image ? image : doc->GetActiveImage()))
        color_balance_set_range(0, m_pState); // the combo starts at its first item
}

CColorBalanceDlg::~CColorBalanceDlg()
{
    color_balance_state_free(m_pState);
}

void CColorBalanceDlg::ApplyValue(int row, int value)
{
    // Row numbers follow the order of the rows in MakeLayout.
    if (row == 0)
        color_balance_set_cyan_red(value, m_pState);
    else if (row == 1)
        color_balance_set_magenta_green(value, m_pState);
    else
        color_balance_set_yellow_blue(value, m_pState);
}

void CColorBalanceDlg::ApplyCombo(int index)
{
    // The index is handed on unchanged, so the order of the combo's items in MakeLayout must match
    // the range numbers: 0 shadows, 1 midtones, 2 highlights.
    color_balance_set_range(index, m_pState);
}

void CColorBalanceDlg::ApplyCheck(bool on)
{
    color_balance_set_preserve_luminosity(on ? 1 : 0, m_pState);
}

void CColorBalanceDlg::OnOK()
{
    color_balance_commit(m_pState, FALSE);
}

void CColorBalanceDlg::OnCancel()
{
    color_balance_cancel(m_pState);
}
