/*
 * Turns the Curves window's events into calls on the shared CurvesState, then asks for the
 * affected parts to be redrawn and, where the curve changed, for a new preview. Refresh and
 * FillChannels run the other way, from the tool to the window, and tolerate having no window. A
 * graph drag is a press, any number of motions and a release; m_bDrag ties them together.
 */
#include "dialogs/CurveDlg.h"

#include <cstdio>

#include "adjust/curves_file.h"
#include "base/files/DataFolders.h"

namespace {

// A new channel also changes the histogram and the Y bar, which a reset leaves alone.
constexpr int kChannelRedraw = CURVES_UPDATE_GRAPH | CURVES_UPDATE_XRANGE_TOP |
                               CURVES_UPDATE_YRANGE | CURVES_UPDATE_DRAW |
                               CURVES_UPDATE_HISTOGRAM;

} // namespace

// Called here because in the base destructor this class's overrides, FreeState among them, could
// no longer be reached.
CCurveDlg::~CCurveDlg()
{
    OnDestroy();
}

void CCurveDlg::OnInitDialog(CurveDlgWindow& window)
{
    // Set before the base class initialises, so that a Refresh or FillChannels during it already
    // reaches the window.
    m_pCurveWindow = &window;
    CAdjustToolDlg::OnInitDialog(window);
}

void CCurveDlg::FreeState()
{
    m_pCurveWindow = nullptr;
    // Both members are cleared before the tool is told, so a call coming back in finds neither a
    // state nor a window.
    CurvesState* state = m_state;
    m_state = nullptr;
    curves_tool_dialog_destroyed(state);
}

void CCurveDlg::Refresh(int flags)
{
    if (m_pCurveWindow)
        m_pCurveWindow->Refresh(flags);
}

void CCurveDlg::FillChannels(bool alpha, int index)
{
    if (m_pCurveWindow)
        m_pCurveWindow->FillChannels(alpha, index);
    // Called directly, so the state takes the channel even with no window or when filling the list
    // signals no change.
    OnChannelChange(index);
}

void CCurveDlg::OnChannelChange(int index)
{
    // A combo box without a selection reports -1, which is dropped here.
    if (!Live() || index < 0 || index >= kCurvesChannels)
        return;
    m_nChannel = index;
    m_state->channel = index;
    curves_update(m_state, kChannelRedraw);
}

void CCurveDlg::OnReset()
{
    if (!Live())
        return;
    curves_reset_channel(m_state);
    curves_update(m_state, CURVES_UPDATE_GRAPH | CURVES_UPDATE_XRANGE_TOP | CURVES_UPDATE_DRAW);
    UpdatePreview(FALSE);
}

void CCurveDlg::OnLoad()
{
    if (LoadOrSave(true, "curves", GetCurvesFolder(), kCurvesFileExtension, m_state,
                   curves_load_save_file)) {
        curves_update(m_state, CURVES_UPDATE_ALL);
        UpdatePreview(FALSE);
    }
}

void CCurveDlg::OnSave()
{
    LoadOrSave(false, "curves", GetCurvesFolder(), kCurvesFileExtension, m_state,
               curves_load_save_file);
}

void CCurveDlg::OnGraphPress(int x, int y)
{
    if (!Live())
        return;
    m_bDrag = true;
    curves_graph_press(m_state, x, y);
}

void CCurveDlg::OnGraphMotion(int x, int y)
{
    if (!m_bDrag || !Live())
        return;
    curves_graph_motion(m_state, x, y);
    // The plot starts 2 pixels in and its output grows upward: x = 130, y = 100 gives level 128
    // and output 157. In the border the text stays empty.
    const int level = x - 2, output = 255 - (y - 2);
    m_positionText.clear();
    if (level >= 0 && level <= 255 && output >= 0 && output <= 255) {
        char text[32];
        std::snprintf(text, sizeof text, "x:%d y:%d", level, output);
        m_positionText = text;
    }
}

void CCurveDlg::OnGraphRelease(bool inside)
{
    // A release without a press on the graph before it is ignored.
    if (!m_bDrag || !Live())
        return;
    m_bDrag = false;
    m_positionText.clear();
    if (curves_graph_release(m_state, inside))
        UpdatePreview(FALSE);
}
