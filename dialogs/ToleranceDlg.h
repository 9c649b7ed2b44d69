#pragma once
// The Tolerance dialog: edits the program-wide colour tolerance (0 to 256) that the colour
// to transparency dialog starts from. The value lives until the program ends; it is not
// written to the settings. The window itself is ToleranceDlgView.

#include <optional>
#include <string>

#include "dialogs/DataExchange.h"
#include "platform/window_messages.h"

class CToleranceDlg {
public:
    static constexpr int IDC_TOLERANCE_EDIT = 101;
    static constexpr int IDC_TOLERANCE_SLIDER = 1460;
    static constexpr int kMaxTolerance = 256;

    // The value starts as the program's tolerance.
    explicit CToleranceDlg(HWND parent = nullptr);

    // IDOK once the tolerance was taken, else IDCANCEL. Defined with the window.
    int DoModal();

    // Shows the value in the edit.
    void OnInitDialog(DataExchangeControls& controls);
    // Typing moves the slider: its position for `text`, none while the text is no value of
    // the range (the check and its message wait for OK).
    std::optional<int> SliderPosForText(const std::string& text) const;
    // The slider let go at `pos`: the value, shown in the edit.
    void OnSliderReleased(DataExchangeControls& controls, int pos);
    // OK: a value outside 0 to 256 brings the range message and keeps the dialog (FALSE);
    // otherwise it becomes the program's tolerance.
    BOOL OnOK(DataExchangeControls& controls);

    HWND GetParent() const { return m_pParent; }

    int m_nValue;

private:
    HWND m_pParent;
};
