/*
 * Puts three slider dialogs behind the common SpareAdjustDialog interface and hands their makers
 * to the tool side. A maker builds the concrete dialog and wraps it in a SpareToolDialog, whose
 * constructor shows the window at once. Begin then serves further rounds on the same dialog, and
 * Cancel passes on to the dialog's own handler.
 */
#include "spare/SpareToolDialogs.h"

#include "spare/BrightDlg.h"
#include "spare/ColorBalanceDlg.h"
#include "spare/HueDlg.h"
#include "tools/tool_registry.h"
#include "tools/tool_view.h"

namespace {
template <class Dialog> SpareAdjustDialog* make_dialog(ToolView* view, CDibImage* image)
{
    return new SpareToolDialog(std::make_unique<Dialog>(view, view->GetImageDoc(), image));
}
} // namespace

SpareToolDialog::SpareToolDialog(std::unique_ptr<CAdjustSliderDlg> dialog)
    : m_window(std::move(dialog))
{
    m_window.show();
}

void SpareToolDialog::Begin(ToolView* view, CDibImage* image)
{
    // Reset comes before Start, so a new round does not begin with the values left by the last
    // one.
    m_window.Dialog().ResetValues();
    m_window.Dialog().Start(view, view->GetImageDoc(), image);
    m_window.show();
}

void SpareToolDialog::Cancel()
{
    m_window.Dialog().OnCancel();
}

void RegisterSpareToolDialogs()
{
    SetSpareAdjustDialogMaker(TOOL_TYPE_COLOR_BALANCE, make_dialog<CColorBalanceDlg>);
    SetSpareAdjustDialogMaker(TOOL_TYPE_BRIGHTNESS_CONTRAST, make_dialog<CBrightDlg>);
    SetSpareAdjustDialogMaker(TOOL_TYPE_HUE_SATURATION, make_dialog<CHueDlg>);
}

void UnregisterSpareToolDialogs()
{
    // These types must match the ones in RegisterSpareToolDialogs; one added there needs an entry
    // here too.
    for (int type :
         {TOOL_TYPE_COLOR_BALANCE, TOOL_TYPE_BRIGHTNESS_CONTRAST, TOOL_TYPE_HUE_SATURATION})
        SetSpareAdjustDialogMaker(type, nullptr);
}
