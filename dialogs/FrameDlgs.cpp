/*
 * Describes the frame and bevel dialogs as tables of parameters handed to CEffectDlg together with
 * the routine that does the work. The bevel dialog needs nothing more. The frame dialog adds rules
 * between its values: the outer and inner sizes are enabled only for the frame type, and width and
 * height are raised to hold both edges. Its methods work on the base's values by key, with
 * UpdateData(TRUE) fetching them from the window and UpdateData(FALSE) showing them.
 */
#include "dialogs/FrameDlgs.h"

#include <algorithm>

#include "base/state/frame_globals.h"
#include "platform/string_table.h"
#include "res/framing_dialogs.h"
#include "res/framing_strings.h"
#include "res/help_topics.h"

namespace {
using C = EffectControl;

// Position of "Add Frame" in the type list of CFrameDlg; "Add Border" is 1. Reordering those texts
// would turn the type rules round.
constexpr int kFrameType = 0;
constexpr int kEdgeMax = 100;
// OnButton compares the menu's result with these two, so they must follow the order of the strings
// it passes: foreground first, background second.
constexpr int kMenuForeground = 1;
constexpr int kMenuBackground = 2;

// A number edit with its up-down, which goes down to 0 whatever the edit accepts.
EffectParam Pixels(const char* key, int defaultValue, int min, int id, int spinId,
                   const char* label, bool previewOnEdit = false)
{
    // The edit's range and the arrows' range are set apart. For the frame width the edit takes 1
    // to 100, while the arrows run from 0 to 100.
    EffectParam p{key, defaultValue, min, kEdgeMax, C::Number, id, 0, label, nullptr, {}};
    p.previewOnEdit = previewOnEdit;
    p.spinId = spinId;
    p.spinMin = 0;
    p.spinMax = kEdgeMax;
    return p;
}

EffectDlgBehaviour FrameBehaviour()
{
    EffectDlgBehaviour b;
    b.processingText = "Create frame";
    b.helpTopic = kHelpTopicFrames;
    return b;
}

EffectDlgBehaviour BevelBehaviour()
{
    EffectDlgBehaviour b;
    b.processingText = "Create bevel frame";
    b.defaultX = -1;
    b.enterOnRadioPreviews = true;
    b.helpTopic = kHelpTopicFrames;
    return b;
}
} // namespace

CFrameDlg::CFrameDlg(HWND parent, CImageDoc* doc, EffectRoutine routine)
    : CEffectDlg(parent, doc, kSection,
                 {{"type", kFrameType, 0, 1, C::Choice, IDC_FRAME_TYPE, 0, "&Type:", nullptr,
                   {"Add Frame", "Add Border"}},
                  Pixels("width", 6, 1, IDC_FRAME_WIDTH, IDC_FRAME_WIDTH_SPIN,
                         "Frame &width (pixels):"),
                  Pixels("height", 6, 1, IDC_FRAME_HEIGHT, IDC_FRAME_HEIGHT_SPIN,
                         "Frame &height (pixels):"),
                  Pixels("outer", 3, 0, IDC_FRAME_OUTER, IDC_FRAME_OUTER_SPIN,
                         "&Outer size (pixels):"),
                  Pixels("inner", 3, 0, IDC_FRAME_INNER, IDC_FRAME_INNER_SPIN,
                         "&Inner size (pixels):"),
                  {"color", 0x808080, 0, 0xFFFFFF, C::Color, IDC_FRAME_COLOR, 0, "Matte color:",
                   nullptr, {}},
                  {nullptr, 0, 0, 0, C::Button, IDC_FRAME_COLOR_MENU, 0, ">", nullptr, {}}},
                 std::move(routine), FrameBehaviour())
{
}

BOOL CFrameDlg::OnInitDialog(EffectDlgWindow& window)
{
    const BOOL result = CEffectDlg::OnInitDialog(window);
    // Runs after the base has set up the window, because the type value and the items to enable
    // are needed by then.
    UpdateTypeControls();
    return result;
}

void CFrameDlg::UpdateTypeControls()
{
    const int type = Value("type");
    // Before there is a window, or with a type other than 0 or 1, the controls keep their state.
    if (!Window() || (type != 0 && type != 1))
        return;
    for (const int id : {IDC_FRAME_OUTER, IDC_FRAME_OUTER_SPIN, IDC_FRAME_INNER, IDC_FRAME_INNER_SPIN})
        Window()->EnableItem(id, type == kFrameType);
}

void CFrameDlg::OnChoiceChange(int /*comboId*/)
{
    // The new type must be fetched first, since UpdateTypeControls reads the stored value and not
    // the combo box.
    UpdateData(TRUE);
    UpdateTypeControls();
    UpdatePreview(FALSE);
}

void CFrameDlg::BeforeWrite()
{
    if (Value("type") != kFrameType)
        return;
    // Held within the edits' own range, so that no later exchange refuses the raised value;
    // the routine refuses a frame its edges do not fit.
    const int edges = std::min(Value("inner") + Value("outer"), kEdgeMax);
    bool raised = false;
    for (const char* key : {"width", "height"}) {
        if (Value(key) < edges) {
            SetValue(key, edges);
            raised = true;
        }
    }
    // The window is refreshed only if a value was raised, so that the edits show the sizes that
    // are actually used.
    if (raised)
        UpdateData(FALSE);
}

void CFrameDlg::OnButton(int buttonId)
{
    if (buttonId != IDC_FRAME_COLOR_MENU || !Window())
        return;
    const int chosen = Window()->PopupMenuAtButton(
        buttonId, {LoadResString(IDS_USE_FOREGROUND_COLOR), LoadResString(IDS_USE_BACKGROUND_COLOR)});
    // Any other result, such as a menu closed without a choice, leaves the colour and the preview
    // alone.
    if (chosen != kMenuForeground && chosen != kMenuBackground)
        return;
    // The colour is copied at this moment; a later change of the program's foreground or
    // background colour does not alter it.
    SetValue("color", int(chosen == kMenuForeground ? g_foregroundColor : g_backgroundColor));
    Window()->Repaint();
    UpdatePreview(FALSE);
}

void CFrameDlg::OnReset()
{
    CEffectDlg::OnReset();
    // A reset can change the type, so the outer and inner controls are brought into line with it
    // again.
    UpdateTypeControls();
}

void CFrameDlg::EnableControls(BOOL enable)
{
    CEffectDlg::EnableControls(enable);
    // Done only when enabling: with the frame type, UpdateTypeControls would switch the outer and
    // inner controls back on just after the base had disabled everything. When enabling, it has to
    // come after the base, so that the border type keeps them disabled.
    if (enable)
        UpdateTypeControls();
}

// Width and height ask for a preview on each edit, which the frame dialog's sizes do not. There
// are no edge sizes here, so none of the frame dialog's overrides are needed.
CBevelDlg::CBevelDlg(HWND parent, CImageDoc* doc, EffectRoutine routine)
    : CEffectDlg(parent, doc, kSection,
                 {{"up", 0, 0, 1, C::Radio, IDC_BEVEL_FRAME_UP, 0, "Type:", nullptr,
                   {"&Up", "&Down"}},
                  Pixels("width", 6, 1, IDC_BEVEL_FRAME_WIDTH, IDC_BEVEL_FRAME_WIDTH_SPIN,
                         "Frame &width (pixels):", true),
                  Pixels("height", 6, 1, IDC_BEVEL_FRAME_HEIGHT, IDC_BEVEL_FRAME_HEIGHT_SPIN,
                         "Frame &height (pixels):", true)},
                 std::move(routine), BevelBehaviour())
{
}
