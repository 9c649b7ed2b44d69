/*
 * Feeds the sliders and the channel list of the base dialog into a hue-saturation state that the
 * dialog owns. The constructor creates the state, Start begins the adjustment on it, OnOK commits
 * or OnCancel cancels it, and the destructor frees it.
 */
#include "spare/HueDlg.h"

#include "adjust/hue_saturation.h"
#include "platform/string_table.h"
#include "res/adjust_strings.h"

namespace {
AdjustSliderLayout MakeLayout()
{
    // The channel names must have consecutive string ids from IDS_HUE_MASTER, in channel order,
    // because ApplyCombo passes the list index on as the channel.
    std::vector<std::string> channels;
    for (int i = 0; i < kHueChannels; ++i)
        channels.push_back(LoadResString(IDS_HUE_MASTER + i));
    return {"Hue/Saturation",
            "&Type:",
            channels,
            {{"Hue:", -180, 180}, {"Saturation:", -180, 180}, {"Lightness:", -180, 180}},
            nullptr};
}
} // namespace

CHueDlg::CHueDlg(ToolView* view, CImageDoc* doc, CDibImage* image)
    : CAdjustSliderDlg(MakeLayout()), m_pState(hue_saturation_state_new(this))
{
    CHueDlg::Start(view, doc, image);
}

void CHueDlg::Start(ToolView* view, CImageDoc* doc, CDibImage* image)
{
    hue_saturation_start(m_pState, view, doc, image, IDS_UNDO_HUE_SATURATION);
}

CHueDlg::~CHueDlg()
{
    hue_saturation_state_free(m_pState);
}

void CHueDlg::ApplyValue(int row, int value)
{
    // The rows follow the slider order in MakeLayout, so both must change together.
    if (row == 0)
        hue_saturation_set_hue(value, m_pState);
    else if (row == 1)
        hue_saturation_set_saturation(value, m_pState);
    else
        hue_saturation_set_lightness(value, m_pState);
}

void CHueDlg::ApplyCombo(int index)
{
    hue_saturation_set_channel(index, m_pState);
}

void CHueDlg::OnOK()
{
    hue_saturation_commit(m_pState, FALSE);
}

void CHueDlg::OnCancel()
{
    hue_saturation_cancel(m_pState);
}
