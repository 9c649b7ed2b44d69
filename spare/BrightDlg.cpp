/*
 * Connects the two slider rows to the brightness and contrast adjustment. The constructor creates
 * the state and starts the adjustment on it; ApplyValue feeds it, and OnOK or OnCancel ends it.
 */
#include "spare/BrightDlg.h"

#include "adjust/brightness_contrast.h"
#include "res/adjust_strings.h"

namespace {
AdjustSliderLayout MakeLayout()
{
    return {"Brightness/Contrast",
            nullptr,
            {},
            {{"Brightness:", -127, 127}, {"Contrast:", -127, 127}},
            nullptr};
}
} // namespace

CBrightDlg::CBrightDlg(ToolView* view, CImageDoc* doc, CDibImage* image)
    : CAdjustSliderDlg(MakeLayout()), m_pState(brightness_contrast_state_new(this))
{
    CBrightDlg::Start(view, doc, image);
}

void CBrightDlg::Start(ToolView* view, CImageDoc* doc, CDibImage* image)
{
    brightness_contrast_start(m_pState, view, doc, image, IDS_UNDO_BRIGHTNESS_CONTRAST);
}

CBrightDlg::~CBrightDlg()
{
    brightness_contrast_state_free(m_pState);
}

void CBrightDlg::ApplyValue(int row, int value)
{
    // Rows are numbered in the order of MakeLayout: 0 is brightness, 1 contrast. Reordering them
    // there means changing this test.
    if (row == 0)
        brightness_contrast_set_brightness(value, m_pState);
    else
        brightness_contrast_set_contrast(value, m_pState);
}

void CBrightDlg::OnOK()
{
    brightness_contrast_commit(m_pState, FALSE);
}

void CBrightDlg::OnCancel()
{
    brightness_contrast_cancel(m_pState);
}
